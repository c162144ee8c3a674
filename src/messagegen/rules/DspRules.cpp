// Messaging rules on filter and delay System objects: dsp.DigitalFilter,
// and DirectFeedthrough of the two variable delay objects.
#include <memory>
#include <string>
#include <vector>

#include "core/Accessors.hpp"
#include "core/IdKey.hpp"
#include "core/TreeUtils.hpp"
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
using ca::rulesystem::Filter;

// Builds the dotted name in written order, package before class; dspName(IdKey::K_DigitalFilter)
// stands for dsp.DigitalFilter.
std::vector<IdKey> dspName(IdKey object) { return {IdKey::K_dsp, object}; }

// Shared by the property, set and constructor rules of the fractional delay. The node is marked as
// received, so each rule must hand over the name itself: the field node or the name argument.
void messageDspFractionalDelayDirectFeedthrough(MSG_OUT& out, const MessageDictionary& dictionary,
                                                const TreeNode* node) {
    reportMessage(out, dictionary, ca::ids::msg::DSPFDF(), node);
}

// Has the same signature as its fractional counterpart, since ruleDspPropertyDirectFeedthrough
// takes either one as a function pointer.
void messageDspIntegerDelayDirectFeedthrough(MSG_OUT& out, const MessageDictionary& dictionary,
                                             const TreeNode* node) {
    reportMessage(out, dictionary, ca::ids::msg::DSPIDF(), node);
}

// DSPDF over the class name of every dsp.DigitalFilter.
void ruleDspDigitalFilter(MessagingRuleRegistry& registry) {
    // No argument is tested, so the class name alone is enough for a match. The callback receives
    // the dot expression of the name, not a name argument as in the parameter rules.
    std::shared_ptr<Filter> const query =
        std::make_shared<ca::rulesystem::FunctionCallWithDottedIdKey>(dspName(IdKey::K_DigitalFilter));
    registry.add(query, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* dot) {
        // Takes the field to the right of the dot, so DigitalFilter is marked and the package name
        // dsp is not.
        ca::core::PositionRange const r = ca::core::subtreePositionRange(ca::core::dot::getField(dot));
        reportMessage(out, dictionary, ca::ids::msg::DSPDF(), ca::astapi::SourceRange(r.first, r.last));
    });
}

// The message at the field of x.DirectFeedthrough, x made by the object.
void ruleDspPropertyDirectFeedthrough(IdKey object, void (*message)(MSG_OUT&, const MessageDictionary&, const TreeNode*),
                                      MessagingRuleRegistry& registry) {
    // The test judges where the variable comes from, while the dot reference is what gets
    // reported; the two are different nodes and are registered as a pair.
    auto const [variableTest, dotField] =
        ca::rulesystem::createDotFieldOfDottedCallResult(IdKey::K_DirectFeedthrough, dspName(object));
    registry.add(std::shared_ptr<Filter>(variableTest), std::shared_ptr<Filter>(dotField),
                 [message](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* dot) {
                     // The right child of the dot is the field, so in x.DirectFeedthrough the
                     // variable x stays unmarked.
                     message(out, dictionary, dot->getRight());
                 });
}

// Matches d.DirectFeedthrough after d = dsp.VariableIntegerDelay(...). The object and its message
// are chosen together here and must stay paired.
void ruleDspVariableIntegerDelayPropertyDirectFeedthrough(MessagingRuleRegistry& registry) {
    ruleDspPropertyDirectFeedthrough(IdKey::K_VariableIntegerDelay, messageDspIntegerDelayDirectFeedthrough,
                                     registry);
}

// The same property test for the fractional object, paired with the fractional message.
void ruleDspVariableFractionalDelayPropertyDirectFeedthrough(MessagingRuleRegistry& registry) {
    ruleDspPropertyDirectFeedthrough(IdKey::K_VariableFractionalDelay, messageDspFractionalDelayDirectFeedthrough,
                                     registry);
}

// Matches set(d, 'DirectFeedthrough', v) when d comes from the integer delay. One query is test
// and report filter at once, so the callback receives the name argument directly.
void ruleDspSetVariableIntegerDelayDirectFeedthrough(MessagingRuleRegistry& registry) {
    std::shared_ptr<Filter> const query = ca::rulesystem::createParameterWithDottedCallValue(
        IdKey::K_set, u"DirectFeedthrough", dspName(IdKey::K_VariableIntegerDelay));
    registry.add(query, query, messageDspIntegerDelayDirectFeedthrough);
}

// As for the integer delay, but the object's class in the first argument now selects the
// fractional message.
void ruleDspSetVariableFractionalDelayDirectFeedthrough(MessagingRuleRegistry& registry) {
    std::shared_ptr<Filter> const query = ca::rulesystem::createParameterWithDottedCallValue(
        IdKey::K_set, u"DirectFeedthrough", dspName(IdKey::K_VariableFractionalDelay));
    registry.add(query, query, messageDspFractionalDelayDirectFeedthrough);
}

// Matches the name inside the constructor call, as in
// dsp.VariableIntegerDelay('DirectFeedthrough', true); the value plays no part in the test.
void ruleDspVariableIntegerDelayParameterDirectFeedthrough(MessagingRuleRegistry& registry) {
    std::shared_ptr<Filter> const query = ca::rulesystem::createDottedCallParameter(
        dspName(IdKey::K_VariableIntegerDelay), u"DirectFeedthrough");
    registry.add(query, query, messageDspIntegerDelayDirectFeedthrough);
}

// The constructor form for the fractional delay, again whatever value is given.
void ruleDspVariableFractionalDelayParameterDirectFeedthrough(MessagingRuleRegistry& registry) {
    std::shared_ptr<Filter> const query = ca::rulesystem::createDottedCallParameter(
        dspName(IdKey::K_VariableFractionalDelay), u"DirectFeedthrough");
    registry.add(query, query, messageDspFractionalDelayDirectFeedthrough);
}

}  // namespace

// One rule for the digital filter, then three forms for each of the two delay objects: seven in
// all. A further delay object would need all three forms to be covered equally.
void registerDspRules(MessagingRuleRegistry& registry) {
    ruleDspDigitalFilter(registry);
    ruleDspVariableIntegerDelayPropertyDirectFeedthrough(registry);
    ruleDspVariableFractionalDelayPropertyDirectFeedthrough(registry);
    ruleDspSetVariableIntegerDelayDirectFeedthrough(registry);
    ruleDspSetVariableFractionalDelayDirectFeedthrough(registry);
    ruleDspVariableIntegerDelayParameterDirectFeedthrough(registry);
    ruleDspVariableFractionalDelayParameterDirectFeedthrough(registry);
}

}  // namespace ca::messagegen
