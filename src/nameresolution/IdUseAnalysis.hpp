// Identifier uses of a file. The use kinds live in the core identifier nodes
// until the analysis is carried over to the syntax tree.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::nameresolution {

class IdUseAnalysis {
public:
    explicit IdUseAnalysis(ca::core::TreeNode const* root) : root_(root) {}

    ca::core::TreeNode const* getCoreRoot() const { return root_; }
    bool hasASTSupport() const { return hasASTSupport_; }

private:
    ca::core::TreeNode const* root_;
    bool hasASTSupport_ = false;
};

}  // namespace ca::nameresolution
