// Which statements of a file cannot be reached, before and after the
// use-definition stage.
#pragma once

#include <span>
#include <unordered_set>

#include "core/TreeNode.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::ast {
class TreeBuilder;
}

namespace ca::reachability {

class ReachabilityAnalysis {
public:
    virtual ~ReachabilityAnalysis() = default;
    ReachabilityAnalysis(ReachabilityAnalysis const&) = default;
    ReachabilityAnalysis& operator=(ReachabilityAnalysis const&) = default;

    bool isUnreached(ca::core::TreeNode const* node) const { return unreached_.count(node) != 0; }
    bool isUnreached(ca::astapi::Node const& node) const { return unreachedSyntax_.count(&node) != 0; }
    std::unordered_set<ca::core::TreeNode const*> const& getUnreached() const { return unreached_; }
    // The first unreached statements, as syntax nodes.
    std::unordered_set<ca::astapi::Node const*> const& getFirstUnreachedStatement() const { return unreachedSyntax_; }

    // Adds the syntax node built for each unreached core node.
    void updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder);

protected:
    ReachabilityAnalysis() = default;
    std::unordered_set<ca::core::TreeNode const*> unreached_;
    std::unordered_set<ca::astapi::Node const*> unreachedSyntax_;
};

// Reachability analysis is not built yet: both analyses mark nothing
// unreached.
class ReachabilityAnalysisBeforeUseDef : public ReachabilityAnalysis {
public:
    explicit ReachabilityAnalysisBeforeUseDef(ca::core::TreeNode* root);
};

class ReachabilityAnalysisAfterUseDef : public ReachabilityAnalysis {
public:
    explicit ReachabilityAnalysisAfterUseDef(ca::core::TreeNode* root);
};

}  // namespace ca::reachability
