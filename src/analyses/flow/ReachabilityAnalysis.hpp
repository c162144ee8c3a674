// Which statements of a file cannot be reached, before and after the
// use-definition stage.
#pragma once

#include <unordered_set>

#include "core/TreeNode.hpp"

namespace ca::reachability {

class ReachabilityAnalysis {
public:
    virtual ~ReachabilityAnalysis() = default;

    bool isUnreached(ca::core::TreeNode const* node) const { return unreached_.count(node) != 0; }
    std::unordered_set<ca::core::TreeNode const*> const& getUnreached() const { return unreached_; }

protected:
    ReachabilityAnalysis() = default;
    std::unordered_set<ca::core::TreeNode const*> unreached_;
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
