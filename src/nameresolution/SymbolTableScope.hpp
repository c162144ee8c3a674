// One scope of the syntax-level symbol table: the names it introduces, its
// enclosing and nested scopes, the construct that opens it, and the imports
// made inside it. The table owns scopes and entries; a scope only points.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/TreeNode.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::ast {
class TreeBuilder;
}

namespace ca::nameresolution {

class SymbolTableEntry;

class SymbolTableScope {
public:
    // Both add the scope to the parent's child list when there is a parent.
    SymbolTableScope(SymbolTableScope* parent, ca::astapi::Node const* opening);
    SymbolTableScope(SymbolTableScope* parent, ca::core::TreeNode const* openingCore);
    // A copy does not add itself to the parent's child list.
    SymbolTableScope(SymbolTableScope const&) = default;
    SymbolTableScope& operator=(SymbolTableScope const&) = default;
    ~SymbolTableScope();

    // FatalInternalException when the scope already holds the name.
    void insert(SymbolTableEntry* entry);
    // This scope, then the enclosing ones outward; null when none holds it.
    SymbolTableEntry* find(std::u16string_view name) const;
    // This scope only.
    SymbolTableEntry const* getSymbolIntroducedInScope(std::u16string_view name) const;
    SymbolTableEntry* getSymbolIntroducedInScope(std::u16string_view name);
    // In no particular order.
    std::vector<SymbolTableEntry const*> getIntroducedSymbols() const;
    // Room for this many names without growing.
    void reserve(std::size_t names) { symbols_.reserve(names); }

    // This scope's own imports, then those of the enclosing scopes below the
    // top scope, inside out; the top scope's only when it is asked itself.
    std::vector<std::u16string> getFullyQualifiedImports() const;
    std::vector<std::u16string> getStarQualifiedImports() const;
    void insertToFullyQualifiedImports(std::u16string text);
    void insertToStarQualifiedImports(std::u16string text);

    SymbolTableScope* getParentScope() const { return parent_; }
    std::vector<SymbolTableScope*> const& getChildScopes() const { return children_; }
    ca::astapi::Node const* getOpeningNode() const { return opening_; }
    ca::core::TreeNode const* getOpeningTreeNode() const { return openingCore_; }

    // Takes the syntax node built for the opening core node (the given node,
    // the Program, for the top scope) and drops the entries left without
    // uses and occurrences. FatalInternalException when there is no such
    // node or it opens no scope.
    void updateToAST(ca::ast::TreeBuilder const& builder, ca::astapi::Node const* program);

private:
    // Entries by name, open addressing; a key is the entry's own name.
    class NameMap {
    public:
        SymbolTableEntry* find(std::u16string_view name) const;
        // False when the name is there already.
        bool insert(SymbolTableEntry* entry);
        template <class Keep>
        void keepIf(Keep keep);
        void reserve(std::size_t n);
        template <class F>
        void forEach(F f) const {
            for (Slot const& s : slots_)
                if (s.entry) f(s.entry);
        }
        std::size_t size() const { return count_; }

    private:
        struct Slot {
            std::size_t hash = 0;
            SymbolTableEntry* entry = nullptr;
        };
        void grow();
        void place(std::size_t hash, SymbolTableEntry* entry);
        std::vector<Slot> slots_;  // empty, or a power of two long
        std::size_t count_ = 0;
    };
    using ImportList = std::vector<std::u16string> SymbolTableScope::*;
    std::vector<std::u16string> collectImports(ImportList list) const;

    SymbolTableScope* parent_;
    std::vector<SymbolTableScope*> children_;
    ca::core::TreeNode const* openingCore_ = nullptr;
    ca::astapi::Node const* opening_ = nullptr;
    NameMap symbols_;
    std::vector<std::u16string> fullyQualifiedImports_;
    std::vector<std::u16string> starQualifiedImports_;
};

}  // namespace ca::nameresolution
