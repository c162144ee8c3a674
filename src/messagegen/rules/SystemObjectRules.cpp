// Messaging rules on System-object classes.
#include <memory>
#include <string>
#include <vector>

#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/RuleReporting.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/MSG_OUT.hpp"
#include "rulesystem/RuleSystem.hpp"

namespace ca::messagegen {

namespace {

using ca::core::IdKey;
using ca::core::TreeNode;
using ca::messaging::MSG_OUT;
using ca::rulesystem::Classdef;

constexpr char16_t kSystemClass[] = u"velmor.System";

// The classes of the file that derive from the System base class.
std::shared_ptr<Classdef> systemObjectClasses() {
    return std::make_shared<ca::rulesystem::ClassdefKey>()->isSubClassOfSuperClass(kSystemClass);
}

// True when the class's attribute list gives the attribute the value true
// (written without a value or as = true).
bool classHasTrueLogicalAttribute(const TreeNode* classdef, IdKey attribute) {
    // A class without an attribute list yields a null node, not a null pointer, so the node itself
    // is asked and the answer is false.
    const TreeNode* attributes = ca::core::classdef::getAttributes(classdef);
    if (attributes->isNull()) return false;
    for (const TreeNode* a = ca::core::attributes::getFirstAttribute(attributes); !a->isNull(); a = a->getNext()) {
        if (ca::core::attribute::getName(a)->getIdKey() != attribute) continue;
        // A matching name whose value is not true does not end the search. For StrictDefaults =
        // false followed by StrictDefaults = true, the first entry falls through and the second
        // returns true.
        if (ca::core::attribute::getLogicalValue(a).isTrue()) return true;
    }
    return false;
}

// The attribute test is the cheaper one, so it comes first; both only keep
// or drop classes.
std::shared_ptr<Classdef> strictDefaultsSystemObjectClasses() {
    auto const classes = std::make_shared<ca::rulesystem::ClassdefKey>();
    // createWhere turns a plain test on the class node into a pattern that can still be chained.
    // The lambda captures nothing, so it holds no reference to this function's locals.
    return ca::rulesystem::createWhere<Classdef>(classes,
                                                 [](const TreeNode* classdef) {
                                                     return classHasTrueLogicalAttribute(classdef,
                                                                                         IdKey::K_StrictDefaults);
                                                 })
        ->isSubClassOfSuperClass(kSystemClass);
}

// The message with the property's name as its hole, at the name.
void reportNamed(MSG_OUT& out, const MessageDictionary& dictionary, const ca::astapi::StringId& id,
                 const TreeNode* name) {
    reportMessage(out, dictionary, id, name, {ca::core::getNodeText(name)});
}

// The chain goes from class to method to name: it keeps classes that lack a protected
// getNumInputsImpl, moves to their protected stepImpl, keeps it if its inputs include varargin,
// and takes its name. The class condition has to come before getProtectedMethodWithName, while the
// chain still stands for classes. A class with stepImpl(obj, varargin) and a protected
// getNumInputsImpl drops out at that first filter.
void ruleStepImplWithVararginButNoNumInputsMethod(MessagingRuleRegistry& registry) {
    auto const names = strictDefaultsSystemObjectClasses()
                           ->doesNotHaveProtectedMethodWithName(IdKey::K_getNumInputsImpl)
                           ->getProtectedMethodWithName(IdKey::K_stepImpl)
                           ->hasInputWithVarargin()
                           ->getName();
    registry.add(names, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* name) {
        reportMessage(out, dictionary, ca::ids::msg::SONUMIN(), name);
    });
}

// Works on outputs as the varargin rule does on inputs. The two are independent, so a
// strict-defaults class whose stepImpl has both varargin and varargout, with neither count method,
// matches both.
void ruleStepImplWithVarargoutButNoNumOutputsMethod(MessagingRuleRegistry& registry) {
    auto const names = strictDefaultsSystemObjectClasses()
                           ->doesNotHaveProtectedMethodWithName(IdKey::K_getNumOutputsImpl)
                           ->getProtectedMethodWithName(IdKey::K_stepImpl)
                           ->hasOutputWithVarargout()
                           ->getName();
    registry.add(names, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* name) {
        reportMessage(out, dictionary, ca::ids::msg::SONUMOUT(), name);
    });
}

// Starts from systemObjectClasses(), so unlike the two stepImpl rules it also covers classes
// without StrictDefaults, as do the three property rules after it.
void ruleDependentPropertyInPropertyBlock(MessagingRuleRegistry& registry) {
    auto const names =
        systemObjectClasses()->getAllProperties()->withLogicalAttributeAndValue(IdKey::K_Dependent, true)->getName();
    registry.add(names, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* name) {
        reportNamed(out, dictionary, ca::ids::msg::SODEPPROP(), name);
    });
}

// Both filters must hold: a DiscreteState property declared without an initial value is dropped by
// isInitialized(), and an initialized one without the attribute is dropped before that.
void ruleDiscreteStatePropertyInitializedInPropertyBlock(MessagingRuleRegistry& registry) {
    auto const names = systemObjectClasses()
                           ->getAllProperties()
                           ->withLogicalAttributeAndValue(IdKey::K_DiscreteState, true)
                           ->isInitialized()
                           ->getName();
    registry.add(names, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* name) {
        reportNamed(out, dictionary, ca::ids::msg::SODFLTVAL(), name);
    });
}

// One rule serves all the names, since reportNamed puts the matched property's own name into the
// message.
void ruleReservedNameInPropertyBlock(MessagingRuleRegistry& registry) {
    std::vector<IdKey> const reserved{IdKey::K_System, IdKey::K_SimulateUsing, IdKey::K_UserData};
    auto const names = systemObjectClasses()->getPropertiesWithNames(reserved)->getName();
    registry.add(names, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* name) {
        reportNamed(out, dictionary, ca::ids::msg::SORSRVDNM(), name);
    });
}

// The filters add up: Logical must be true and Nontunable false. A property with both set to true
// passes the first and fails the second, so it is not reported.
void ruleLogicalPropertyInPropertyBlock(MessagingRuleRegistry& registry) {
    auto const names = systemObjectClasses()
                           ->getAllProperties()
                           ->withLogicalAttributeAndValue(IdKey::K_Logical, true)
                           ->withLogicalAttributeAndValue(IdKey::K_Nontunable, false)
                           ->getName();
    registry.add(names, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* name) {
        reportNamed(out, dictionary, ca::ids::msg::SOTUNPROP1(), name);
    });
}

// Any use of the dotted name of the string-set class.
void ruleClassStringset(MessagingRuleRegistry& registry) {
    // The pattern has no class condition, so matches are not limited to System-object classes. The
    // IDs are the parts of the dotted name from left to right.
    auto const uses = std::make_shared<ca::rulesystem::FunctionCallWithDottedIdKey>(
        std::vector<IdKey>{IdKey::K_velmor, IdKey::K_system, IdKey::K_StringSet});
    registry.add(uses, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* dot) {
        // The message sits on the field of the matched dot node, not on the whole expression. Both
        // hole texts are fixed, so a change of the name in the pattern has to be repeated here.
        reportMessage(out, dictionary, ca::ids::msg::STRSET(), ca::core::dot::getField(dot),
                      {u"velmor.system.StringSet", u"enumerations"});
    });
}

}  // namespace

// The rule functions have internal linkage, so a rule that is not called here is never registered.
void registerSystemObjectRules(MessagingRuleRegistry& registry) {
    ruleStepImplWithVararginButNoNumInputsMethod(registry);
    ruleStepImplWithVarargoutButNoNumOutputsMethod(registry);
    ruleDependentPropertyInPropertyBlock(registry);
    ruleDiscreteStatePropertyInitializedInPropertyBlock(registry);
    ruleReservedNameInPropertyBlock(registry);
    ruleLogicalPropertyInPropertyBlock(registry);
    ruleClassStringset(registry);
}

}  // namespace ca::messagegen
