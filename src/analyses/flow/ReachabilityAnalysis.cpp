#include "analyses/flow/ReachabilityAnalysis.hpp"

#include "ast/TreeBuilder.hpp"

namespace ca::reachability {

void ReachabilityAnalysis::updateToAST(std::span<ca::core::TreeNode* const>, ca::ast::TreeBuilder const& builder) {
    auto const& built = builder.getNodes();  // index: core serial number
    for (ca::core::TreeNode const* n : unreached_)
        if (n->serial < built.size() && built[n->serial] != nullptr) unreachedSyntax_.insert(built[n->serial]);
}

ReachabilityAnalysisBeforeUseDef::ReachabilityAnalysisBeforeUseDef(ca::core::TreeNode*) {}
ReachabilityAnalysisAfterUseDef::ReachabilityAnalysisAfterUseDef(ca::core::TreeNode*) {}

}  // namespace ca::reachability
