// The syntactic contexts of the nodes of a file: computed once over the core
// tree, copied onto the syntax tree by the tree builder. The printer of the
// context names is in core/Printers.hpp.
#pragma once

#include "core/NodeEnums.hpp"
#include "core/TreeNode.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::core {
class SymbolTable;
}

namespace ca::context {

using ca::core::Context;
using ca::core::ContextSet;

// Holds no data: every set lives in its node.
class ContextAnalysis {
public:
    // Walks the list from root and stores the context set of every node it
    // reaches (comments and the nodes the walk does not enter keep the empty
    // set). Throws FatalInternalException for a FOR or PARFOR without its
    // loop header.
    ContextAnalysis(ca::core::TreeNode const* root, ca::core::SymbolTable const& symbols);
    // For sets another walk has stored: the first reachability analysis
    // stores them as it goes (ReachabilityAnalysisBeforeUseDef::
    // analyzeStatementAndContexts).
    ContextAnalysis() = default;
    ContextAnalysis(ContextAnalysis const&) = default;
    ContextAnalysis(ContextAnalysis&&) = default;
    ContextAnalysis& operator=(ContextAnalysis const&) = default;
    ContextAnalysis& operator=(ContextAnalysis&&) = default;

    ContextSet getContext(ca::core::TreeNode const* node) const { return node->getContext(); }
    // A node of a custom kind holds no set and answers the empty one.
    ContextSet getContext(ca::astapi::Node const& node) const;

    // Both throw std::out_of_range for a context value of 23 or more.
    bool hasContext(ca::core::TreeNode const* node, Context const& context) const {
        return getContext(node).test(context);
    }
    bool hasContext(ca::astapi::Node const& node, Context const& context) const {
        return getContext(node).test(context);
    }

    // Stores the set into the node; a node of a custom kind is left alone.
    void setContextSet(ca::astapi::Node& node, ContextSet const& set) const;
};

}  // namespace ca::context
