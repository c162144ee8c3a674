#include "analyses/flow/ReachabilityAnalysis.hpp"

#include "ast/TreeBuilder.hpp"

namespace ca::reachability {

void ReachabilityAnalysis::updateToAST(std::span<ca::core::TreeNode* const>, ca::ast::TreeBuilder const& builder) {
    for (ca::core::TreeNode const* n : unreached_)
        if (ca::astapi::Node const* s = builder.getNode<ca::astapi::Node>(n)) unreachedSyntax_.insert(s);
}

ReachabilityAnalysisBeforeUseDef::ReachabilityAnalysisBeforeUseDef(ca::core::TreeNode*) {}
ReachabilityAnalysisAfterUseDef::ReachabilityAnalysisAfterUseDef(ca::core::TreeNode*) {}

}  // namespace ca::reachability
