// The syntactic contexts of the nodes of a file.
#pragma once

#include "core/NodeEnums.hpp"
#include "core/TreeNode.hpp"

namespace ca::core {
class SymbolTable;
}

namespace ca::context {

class ContextAnalysis {
public:
    // Computes the context set of every core node. Context computation is
    // not built yet: every node keeps the empty set it was created with. The
    // loop-header invariant is checked all the same.
    ContextAnalysis(ca::core::TreeNode* root, ca::core::SymbolTable const& symbols);

    ca::core::ContextSet getContext(ca::core::TreeNode const* node) const { return node->getContext(); }
    // Throws std::out_of_range for a context value of 23 or more.
    bool hasContext(ca::core::TreeNode const* node, ca::core::Context context) const {
        return getContext(node).test(context);
    }

    ca::core::TreeNode* getRoot() const { return root_; }

private:
    ca::core::TreeNode* root_;
};

}  // namespace ca::context
