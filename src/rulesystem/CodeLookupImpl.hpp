// The code lookup of one file: one walk of the core tree fills its lists of
// the tree, and one pass over the symbol records its identifiers, each when
// first asked for.
#pragma once

#include <span>

#include "rulesystem/CodeLookup.hpp"

namespace foundation::log {
class basic_diagnostic_logger;
}

namespace ca::rulesystem {

class CodeLookupImpl final : public CodeLookup {
public:
    // Stores the handles; the lists are filled on first use, or at once
    // while the lookup's trace is on, so the trace comes when it always did.
    CodeLookupImpl(const ca::core::TreeNode* root, const ca::core::SymbolTable* symbols,
                   std::shared_ptr<ca::context::ContextAnalysis> contexts,
                   std::shared_ptr<ca::vcos::VcosAnalysis> vcos, ca::core::ParamNameList params,
                   const ca::vcos::VcosAnalyzer* analyzer);
    // The same lists from the tree's nodes given in its pre-order (node,
    // left subtree, right subtree, next sibling), as the engine's numbering
    // holds them: a list read in order instead of a walk. An empty list
    // walks from the root. While the trace is off, the nodes of the listed
    // kinds alone in that order fill the same lists. The nodes must stay
    // valid while the lookup lives.
    CodeLookupImpl(const ca::core::TreeNode* root, const ca::core::SymbolTable* symbols,
                   std::shared_ptr<ca::context::ContextAnalysis> contexts,
                   std::shared_ptr<ca::vcos::VcosAnalysis> vcos, ca::core::ParamNameList params,
                   const ca::vcos::VcosAnalyzer* analyzer, std::span<ca::core::TreeNode* const> preorder);
    CodeLookupImpl(const CodeLookupImpl&) = delete;
    CodeLookupImpl& operator=(const CodeLookupImpl&) = delete;

    // The kinds of node the lists of the tree hold.
    static bool listsKind(ca::core::TKIND kind);
    // Whether the lookup's trace is on: it then reads every node.
    static bool tracesNodes();

    NodeListRange getFunctionCalls(ca::core::IdKey key) const override { return treeLists().calls_.range(key); }
    NodeListRange getClassdefs() const override { return treeLists().classdefs_.range(); }
    NodeListRange getFieldReferences(ca::core::IdKey key) const override { return treeLists().fields_.range(key); }
    NodeListRange getFunctions() const override { return treeLists().functions_.range(); }
    NodeListRange getSymbolIdentifiers() const override { return identifierList().identifiers_.range(); }
    const ca::core::SymbolTable* getSymbolTable() const override { return symbols_; }
    ca::core::ParamNameList getKnownInputNames() const override { return params_; }
    std::shared_ptr<ca::context::ContextAnalysis> getContextAnalysis() const override { return contexts_; }
    std::shared_ptr<ca::vcos::VcosAnalysis> getVcosAnalysis() const override { return vcos_; }
    const ca::vcos::VcosAnalyzer* getVcosAnalyzer() const override { return analyzer_; }
    ca::context::ContextAnalysis* peekContextAnalysis() const override { return contexts_.get(); }
    ca::vcos::VcosAnalysis* peekVcosAnalysis() const override { return vcos_.get(); }
    // Exact for the lists of the tree; for the identifiers, any symbol
    // record counts. Fills the lists of the tree.
    const ListOccupancy* getOccupancy() const override { return &treeLists().occupancy_; }

private:
    // The filled lists; a file whose rules ask for none never walks.
    const CodeLookupImpl& treeLists() const {
        if (!treeIndexed_) indexTreeLists();
        return *this;
    }
    const CodeLookupImpl& identifierList() const {
        if (!symbolsIndexed_) indexSymbols();
        return *this;
    }
    void indexTreeLists() const;
    template <bool Traced>
    void indexTree() const;
    template <bool Traced>
    void indexNodes(std::span<ca::core::TreeNode* const> preorder) const;
    template <bool Traced>
    void indexNode(foundation::log::basic_diagnostic_logger& logger, const ca::core::TreeNode* node) const;
    void indexSymbols() const;

    const ca::core::TreeNode* root_;
    const ca::core::SymbolTable* symbols_;
    std::span<ca::core::TreeNode* const> preorder_;
    mutable bool treeIndexed_ = false;
    mutable bool symbolsIndexed_ = false;
    mutable ListOccupancy occupancy_;
    mutable IdKeyNodeLists calls_;
    mutable NodeList classdefs_;
    mutable IdKeyNodeLists fields_;
    mutable NodeList functions_;
    mutable NodeList identifiers_;
    ca::core::ParamNameList params_;
    std::shared_ptr<ca::context::ContextAnalysis> contexts_;
    std::shared_ptr<ca::vcos::VcosAnalysis> vcos_;
    const ca::vcos::VcosAnalyzer* analyzer_;
};

}  // namespace ca::rulesystem
