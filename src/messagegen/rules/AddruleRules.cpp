// Messaging rules on addrule on inference systems.
#include <forward_list>
#include <memory>

#include "core/Accessors.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/RuleReporting.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/MSG_OUT.hpp"
#include "rulesystem/Expression.hpp"
#include "rulesystem/FunctionCallSources.hpp"

namespace ca::messagegen {

namespace {

using ca::core::IdKey;
using ca::core::TreeNode;

// The functions that make or change an inference system.
const std::forward_list<IdKey>& inferenceSystemFunctions() {
    static const std::forward_list<IdKey> functions{
        IdKey::K_newfis,  IdKey::K_mamfis,          IdKey::K_sugfis,  IdKey::K_addInput, IdKey::K_addvar,
        IdKey::K_removeInput, IdKey::K_addOutput,   IdKey::K_removeOutput, IdKey::K_rmvar, IdKey::K_addMF,
        IdKey::K_addmf,   IdKey::K_removeMF,        IdKey::K_genfis,  IdKey::K_anfis,    IdKey::K_convertToSugeno,
        IdKey::K_mam2sug, IdKey::K_parsrule,        IdKey::K_setfis,  IdKey::K_readfis};
    return functions;
}

// FISADR at addrule(fis, ...) when fis comes from one of the inference-system
// functions; the fix renames the call to addRule.
void ruleAddrule(MessagingRuleRegistry& registry) {
    auto calls = std::make_shared<ca::rulesystem::FunctionCallWithIdKey>(IdKey::K_addrule);
    auto system =
        calls->getInputArgument(1)->isFunctionCall(inferenceSystemFunctions(), ca::usedef::SetterStyle::AnyIgnorePartial);
    registry.add(system, calls,
                 [](ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
                     const TreeNode* name = ca::core::call::getFunction(call);
                     reportMessage(out, dictionary, ca::ids::msg::FISADR(), name);
                     reportFix(out, dictionary, ca::ids::fix::FISADRf());
                     out.replace(name, u"addRule");
                 });
}

}  // namespace

void registerAddruleRules(MessagingRuleRegistry& registry) { ruleAddrule(registry); }

}  // namespace ca::messagegen
