// Messaging rules on path on scenario actors.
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
using ca::usedef::SetterStyle;

// ADTPATH at path(vehicle(drivingScenario(...)), ...) and the same through
// actor or a variable set from such calls; with three arguments the fix
// renames the call to trajectory.
void ruleFunPath(MessagingRuleRegistry& registry) {
    auto calls = std::make_shared<ca::rulesystem::FunctionCallWithIdKey>(IdKey::K_path);
    auto scenario = calls->getInputArgument(1)
                        ->isFunctionCall({IdKey::K_vehicle, IdKey::K_actor}, SetterStyle::AnyUseIfNoPartial)
                        ->getInputArgument(1)
                        ->isFunctionCall(IdKey::K_drivingScenario, SetterStyle::AnyUseIfNoPartial);
    registry.add(scenario, calls,
                 [](ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
                     const TreeNode* name = ca::core::call::getFunction(call);
                     reportMessageOverNode(out, dictionary, ca::ids::msg::ADTPATH(), name);
                     if (!ca::core::call::hasArgumentCount(call, 3)) return;
                     reportFix(out, dictionary, ca::ids::fix::ADTPATHf());
                     out.replace(name, u"trajectory");
                 });
}

}  // namespace

void registerPathRules(MessagingRuleRegistry& registry) { ruleFunPath(registry); }

}  // namespace ca::messagegen
