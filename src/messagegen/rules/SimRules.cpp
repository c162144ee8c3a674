// Messaging rules on sim in parallel loops.
#include <memory>

#include "core/TreeUtils.hpp"
#include "messagegen/FunctionMessages.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messageids/MessageIds.hpp"
#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/FunctionCallSources.hpp"

namespace ca::messagegen {

namespace {

using ca::core::TreeNode;

// SIM at a sim call anywhere inside a parfor loop (not in a function it
// calls).
void ruleFunSim(MessagingRuleRegistry& registry) {
    auto calls = std::make_shared<ca::rulesystem::FunctionCallWithIdKey>(ca::core::IdKey::K_sim);
    auto inParfor = ca::rulesystem::createWhere<ca::rulesystem::FunctionCall>(calls, [](const TreeNode* call) {
        return !ca::core::getEnclosingOfKind(call, ca::core::TKIND::PARFOR)->isNull();
    });
    registry.add(inParfor, calledNameMessageCallback(ca::ids::msg::SIM()));
}

}  // namespace

void registerSimRules(MessagingRuleRegistry& registry) { ruleFunSim(registry); }

}  // namespace ca::messagegen
