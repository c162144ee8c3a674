// The syntax-level symbol table of one file: a tree of scopes holding the
// symbols their names introduce, built from the core symbol records. It first
// answers questions about core nodes; after updateToAST it answers them about
// syntax nodes only. A query in the wrong mode throws FatalInternalException.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/TreeNode.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "nameresolution/IdUseAnalysis.hpp"
#include "nameresolution/SymbolTableEntry.hpp"
#include "nameresolution/SymbolTableScope.hpp"
#include "platform/analysis/SymbolTable.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::ast {
class TreeBuilder;
}

namespace ca::nameresolution {

class SymbolTable : public ca::SymbolTable {
public:
    // A null core table, or one without records, gives the top scope alone.
    SymbolTable(ca::core::SymbolTable const* core, std::shared_ptr<IdUseAnalysis> idUses);
    ~SymbolTable() override;
    SymbolTable(SymbolTable const&) = delete;
    SymbolTable& operator=(SymbolTable const&) = delete;

    // Syntax-tree mode.
    SymbolTableEntry const* getSymbol(std::u16string const& name, ca::astapi::Node const& node) const override;
    SymbolTableEntry const* getSymbol(ca::astapi::Identifier const& id) const override;
    std::vector<ca::Symbol const*> getAllSymbols() const override;
    std::vector<std::u16string> getFullyQualifiedImports(ca::astapi::Node const& node) const override;
    std::vector<std::u16string> getStarQualifiedImports(ca::astapi::Node const& node) const override;
    SymbolTableScope const* getScopeOf(ca::astapi::Node const& node) const;
    SymbolTableEntry const* getSymbolIntroducedInScope(std::u16string_view name, ca::astapi::Node const& node) const;

    // Core-tree mode. getScopeOf takes FUNCTION, CLASSDEF and PROTO nodes,
    // getSymbol name nodes.
    SymbolTableScope const* getScopeOf(ca::core::TreeNode const* node) const;
    SymbolTableEntry const* getSymbol(ca::core::TreeNode const* node) const;

    // Either mode.
    SymbolTableScope const* getTopScope() const { return top_; }
    // In creation order: level by level from the top scope, then the scopes
    // of anonymous functions in tree order.
    std::vector<SymbolTableScope const*> getAllScopes() const;
    bool hasTreeNodeSupport() const { return treeNodeSupport_; }
    bool hasASTSupport() const { return astSupport_; }

    // Rebinds the table to the syntax tree built from these core nodes; once.
    void updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                     ca::astapi::Program const& program);

private:
    class UpdateVisitor;

    SymbolTableScope* initializeScope(SymbolTableScope* parent, ca::core::TreeNode const* opening);
    SymbolTableScope* addAnonymousScope(SymbolTableScope* parent, ca::astapi::AnonymousFunction const& node);
    SymbolTableEntry* addEntry(std::unique_ptr<SymbolTableEntry> entry, SymbolTableScope* scope);
    void insertHashMap(SymbolTableEntry* entry, ca::core::TreeNode* head);
    // The same for the uses of a new entry, which are its chain, without
    // walking the chain again.
    void indexUses(SymbolTableEntry* entry, std::size_t from);
    void index(SymbolTableEntry* entry, ca::core::TreeNode const* node);
    SymbolTableEntry* findInIndex(ca::core::TreeNode const* node) const;
    // The core node that a child record's scope opens with; null for none.
    ca::core::TreeNode const* scopeOpeningNode(ca::core::SymbolRecord const& record, std::uint32_t index) const;
    void requireTreeNodeMode() const;
    void requireASTMode() const;

    std::shared_ptr<IdUseAnalysis> idUses_;
    std::vector<std::unique_ptr<SymbolTableScope>> scopes_;
    std::vector<std::unique_ptr<SymbolTableEntry>> entries_;
    // Which entry each core name node belongs to: a slot per serial number,
    // and a map for nodes whose slot another node holds.
    struct IndexSlot {
        ca::core::TreeNode const* node = nullptr;
        SymbolTableEntry* entry = nullptr;
    };
    std::vector<IndexSlot> nodeIndex_;
    std::unordered_map<ca::core::TreeNode const*, SymbolTableEntry*> nodeIndexOverflow_;
    // First scope of each opening node, so that lookups by node need no
    // search of the scope list.
    std::unordered_map<ca::core::TreeNode const*, SymbolTableScope*> byCoreNode_;
    std::unordered_map<ca::astapi::Node const*, SymbolTableScope*> byNode_;
    SymbolTableScope* top_ = nullptr;
    bool treeNodeSupport_ = true;
    bool astSupport_ = false;
};

}  // namespace ca::nameresolution
