// Messaging rules on automatic gain control System objects: the legacy
// option LegacyMode and the five legacy properties of comm.AGC.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/IdKey.hpp"
#include "messagegen/FunctionMessages.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/RuleReporting.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messageids/MessageIds.hpp"
#include "rulesystem/RuleSystem.hpp"

namespace ca::messagegen {
namespace {

using ca::core::IdKey;
using ca::core::TreeNode;
using ca::messaging::MSG_OUT;
using ca::rulesystem::Expression;
using ca::rulesystem::Filter;
using ca::rulesystem::FunctionCall;
using ca::rulesystem::VariableLastDot;
using ca::usedef::SetterStyle;

// Gives the key path of comm.AGC, package first and class second, in the order the name is
// written. Each call builds a new vector, so no rule shares it with another.
std::vector<IdKey> commAGC() { return {IdKey::K_comm, IdKey::K_AGC}; }

// The name argument of each name-value pair of a call of the dotted name
// whose name is the text and whose value is the integer or a call of the
// function (a bare true is one).
template <class Value>
std::shared_ptr<Expression> createDottedCallParameterWithValue(const std::vector<IdKey>& dottedName,
                                                               const std::u16string& parameter, Value value) {
    // The value keeps its own type on the way through, so the IdKey and int instantiations each
    // select the matching form of getParameterNameWithValue: a key for a call such as true, an int
    // for a number.
    return std::make_shared<ca::rulesystem::FunctionCallWithDottedIdKey>(dottedName)
        ->getParameterNameWithValue(parameter, value);
}

// The same pair in calls of the function whose first argument is, or is set
// from, a call of the dotted name.
template <class Value>
std::shared_ptr<Expression> createParameterWithValueAndDottedCallValue(IdKey function, const std::u16string& parameter,
                                                                       Value value,
                                                                       const std::vector<IdKey>& dottedName) {
    // Two separate conditions must hold for one and the same call. Both branches therefore start
    // from one splitter, which And receives again below; two independent matchers could each be
    // satisfied by a different call.
    auto const splitter = std::make_shared<ca::rulesystem::FunctionCallWithIdKey>(function)->split();
    std::shared_ptr<Expression> const first = splitter->getPrimary()->getParameterNameWithValue(parameter, value);
    // In set(agc, 'LegacyMode', true) the object is argument 1. The setter style lets agc be a
    // variable that was assigned from comm.AGC(...) earlier, not just the constructor call written
    // in place.
    std::shared_ptr<FunctionCall> const second =
        splitter->getSecondary()->getInputArgument(1)->isDottedFunctionCall(dottedName, SetterStyle::AnyIgnorePartial);
    // The pair comes first because callers register the result as the filter to report on, and
    // their callback reads the node as the name argument of the pair.
    return std::make_shared<ca::rulesystem::And<Expression, FunctionCall, FunctionCall>>(first, second, splitter);
}

// (test, reference): the references variable.field assigned the value, and
// their variables when set from a call of the dotted name.
template <class Value>
std::pair<std::shared_ptr<FunctionCall>, std::shared_ptr<VariableLastDot>>
createDotFieldValueOfDottedCallResult(IdKey field, Value value, const std::vector<IdKey>& dottedName) {
    // The value is tested on the reference itself, so agc.LegacyMode = false is already out before
    // the variable is looked at.
    std::shared_ptr<VariableLastDot> const reference =
        std::make_shared<ca::rulesystem::VariableDotField>(field)->isValueAssignedToField(value);
    // This starts from the narrowed reference, not from a new matcher, so it judges the variables
    // of the matching assignments alone.
    std::shared_ptr<FunctionCall> const test =
        reference->getVariable()->isDottedFunctionCall(dottedName, SetterStyle::AnyIgnorePartial);
    // Test first and reference second, the order in which registry.add takes them. The test ends
    // on the variable, while the message needs the whole variable.field reference, so both are
    // handed back.
    return {test, reference};
}

// LEGACYMD over the value given to LegacyMode.
void messageOnLegacyModeValue(MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* node) {
    // The node is a name argument in the call and set rules but a variable.field reference in the
    // assignment rule. getParameterValueNode has to reach the value from either form, so a new
    // caller must pass one of these two.
    reportMessageOverNode(out, dictionary, ca::ids::msg::LEGACYMD(), getParameterValueNode(node));
}

// The message over the parameter name's own text.
void messageOnParameterName(MSG_OUT& out, const ca::astapi::StringId& id, const MessageDictionary& dictionary,
                            const TreeNode* node) {
    reportMessageOverNode(out, dictionary, id, node);
}

// Covers the constructor form, as in comm.AGC('LegacyMode', true). One query serves as test and as
// report filter, so the callback receives the name argument that passed the test.
template <class Value>
void ruleFunCommAGCLegacyMode(Value value, MessagingRuleRegistry& registry) {
    std::shared_ptr<Filter> const query = createDottedCallParameterWithValue(commAGC(), u"LegacyMode", value);
    registry.add(query, query, messageOnLegacyModeValue);
}

// Covers set(agc, 'LegacyMode', 1), where the pair stands in a call of set and the object has to
// be recognised from the first argument.
template <class Value>
void ruleFunSetObjCommAGCLegacyMode(Value value, MessagingRuleRegistry& registry) {
    std::shared_ptr<Filter> const query =
        createParameterWithValueAndDottedCallValue(IdKey::K_set, u"LegacyMode", value, commAGC());
    registry.add(query, query, messageOnLegacyModeValue);
}

// Covers the assignment agc.LegacyMode = true. Here the test and the node to report differ, so the
// two filters are registered separately.
template <class Value>
void ruleObjCommAGCLegacyMode(Value value, MessagingRuleRegistry& registry) {
    auto const [test, reference] = createDotFieldValueOfDottedCallResult(IdKey::K_LegacyMode, value, commAGC());
    // The two halves of the pair have different static types; both are converted to the common
    // base Filter that the registry takes.
    registry.add(std::shared_ptr<Filter>(test), std::shared_ptr<Filter>(reference), messageOnLegacyModeValue);
}

// Covers comm.AGC('StepSize', x) with no test on x: for these properties the use of the name is
// enough for a message, unlike LegacyMode, which needs a particular value.
void ruleFunCommAGCParam(const std::u16string& parameter, ca::astapi::StringId id, MessagingRuleRegistry& registry) {
    std::shared_ptr<Filter> const query = ca::rulesystem::createDottedCallParameter(commAGC(), parameter);
    // The id is captured by copy because it is a parameter of this function, while the registered
    // callback runs later, when a tree is checked.
    registry.add(query, query, [id](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* node) {
        messageOnParameterName(out, id, dictionary, node);
    });
}

// The same message for set(agc, 'StepSize', x), with the object recognised from the first argument
// of set.
void ruleFunSetObjCommAGCParam(const std::u16string& parameter, ca::astapi::StringId id,
                               MessagingRuleRegistry& registry) {
    std::shared_ptr<Filter> const query =
        ca::rulesystem::createParameterWithDottedCallValue(IdKey::K_set, parameter, commAGC());
    registry.add(query, query, [id](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* node) {
        messageOnParameterName(out, id, dictionary, node);
    });
}

// Covers agc.StepSize. The field is matched as a key and not as text, which is why this rule has
// its own table in registerAGCRules.
void ruleObjCommAGCProperty(IdKey field, ca::astapi::StringId id, MessagingRuleRegistry& registry) {
    auto const [test, reference] = ca::rulesystem::createDotFieldOfDottedCallResult(field, commAGC());
    registry.add(std::shared_ptr<Filter>(test), std::shared_ptr<Filter>(reference),
                 [id](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* node) {
                     // The matched node is the whole agc.StepSize; its right child is the field,
                     // so the variable name stays unmarked.
                     reportMessageOverNode(out, dictionary, id, node->getRight());
                 });
}

}  // namespace

void registerAGCRules(MessagingRuleRegistry& registry) {
    // Each LegacyMode rule tests a single value, so true and 1 are registered apart: two values in
    // three forms make six rules.
    ruleObjCommAGCLegacyMode(IdKey::K_true, registry);
    ruleObjCommAGCLegacyMode(1, registry);
    ruleFunCommAGCLegacyMode(IdKey::K_true, registry);
    ruleFunCommAGCLegacyMode(1, registry);
    ruleFunSetObjCommAGCLegacyMode(IdKey::K_true, registry);
    ruleFunSetObjCommAGCLegacyMode(1, registry);

    // Parameters in the code-unit order of their texts, properties in key
    // order.
    std::map<std::u16string, ca::astapi::StringId> const parameters{
        {u"DetectorMethod", ca::ids::msg::LEGACYTRD()}, {u"LoopMethod", ca::ids::msg::LEGACYTRL()},
        {u"UpdatePeriod", ca::ids::msg::LEGACYTRU()},   {u"StepSize", ca::ids::msg::LEGACYTRS()},
        {u"GainOutputPort", ca::ids::msg::LEGACYTRG()},
    };
    // The same five messages under keys instead of texts. A property added to one table needs its
    // entry in the other, or it will be reported in some forms and not in the rest.
    std::map<IdKey, ca::astapi::StringId> const properties{
        {IdKey::K_DetectorMethod, ca::ids::msg::LEGACYTRD()}, {IdKey::K_LoopMethod, ca::ids::msg::LEGACYTRL()},
        {IdKey::K_UpdatePeriod, ca::ids::msg::LEGACYTRU()},   {IdKey::K_StepSize, ca::ids::msg::LEGACYTRS()},
        {IdKey::K_GainOutputPort, ca::ids::msg::LEGACYTRG()},
    };
    // Each name gets its constructor rule and its set rule together, ten rules in all, running
    // from DetectorMethod to UpdatePeriod in map order.
    for (auto const& [parameter, id] : parameters) {
        ruleFunCommAGCParam(parameter, id, registry);
        ruleFunSetObjCommAGCParam(parameter, id, registry);
    }
    for (auto const& [field, id] : properties) ruleObjCommAGCProperty(field, id, registry);
}

}  // namespace ca::messagegen
