// Messaging rules on the analysis-options object.
#include "core/IdKey.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/RuleReporting.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messageids/MessageIds.hpp"
#include "rulesystem/FunctionCall.hpp"
#include "rulesystem/RulePatterns.hpp"
#include "rulesystem/VariableLastDot.hpp"

namespace ca::messagegen {

namespace {

using ca::core::IdKey;

// A field of a variable set from marrowfen.Options, and its message over
// the field name.
struct OptionsProperty {
    IdKey field;
    // Held as a function and called once per entry at registration, so the table stores no
    // StringId itself and can be constexpr.
    const ca::astapi::StringId& (*id)();
};

// ruleObjMarrowfenOptionsPropertyReporting, then
// ruleObjMarrowfenOptionsPropertyComputingSettings.
constexpr OptionsProperty kOptionsProperties[] = {
    {IdKey::K_Reporting, &ca::ids::msg::MARRREP},
    {IdKey::K_ComputingSettings, &ca::ids::msg::MARRCS},
};

}  // namespace

void registerMarrowfenOptionsRules(MessagingRuleRegistry& registry) {
    for (OptionsProperty const& rule : kOptionsProperties) {
        auto [variableTest, dotField] =
            ca::rulesystem::createDotFieldOfDottedCallResult(rule.field, {IdKey::K_marrowfen, IdKey::K_Options});
        // The init-capture copies the StringId into the callback, so the callback refers neither
        // to the loop variable nor to the table entry once the loop has moved on.
        registry.add(variableTest, dotField,
                     [id = rule.id()](ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary,
                                      const ca::core::TreeNode* dot) {
                         // The right child of the dot is the field name, so for opts.Reporting the
                         // message covers Reporting and leaves opts out.
                         reportMessageOverNode(out, dictionary, id, dot->getRight());
                     });
    }
}

}  // namespace ca::messagegen
