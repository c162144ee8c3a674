// The marking pass of the use-definition stage: UP and FULL on the
// identifiers of reachable code, from their symbols and their use.
#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "analyses/flow/ReachableUses.hpp"
#include "lint/Lint.hpp"
#include "stage/StageContext.hpp"

using ca::core::TreeNode;

void markReachableStatements(ca::stage::StageContext& context, TreeNode* node, TreeNode* stop) {
    ca::reachability::markReachableUses(context.symbols, context.analyses.reachability.get(), node, stop);
}

void markReachableStatements(ca::stage::StageContext& context,
                             ca::reachability::ReachabilityAnalysis const* reachability, TreeNode* node,
                             TreeNode* stop) {
    ca::reachability::markReachableUses(context.symbols, reachability, node, stop);
}
