// The syntax-level symbol table: one entry per core symbol record, bound to
// the syntax Identifiers of its occurrences.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/NodeEnums.hpp"
#include "core/TreeNode.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "nameresolution/IdUseAnalysis.hpp"
#include "platform/analysis/Analysis.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::ast {
class TreeBuilder;
}

namespace ca::nameresolution {

class SymbolTableEntry {
public:
    SymbolTableEntry(std::uint32_t index, std::u16string name, ca::core::clue::Clue clue)
        : index_(index), name_(std::move(name)), clue_(clue) {}

    std::uint32_t getIndex() const { return index_; }
    std::u16string const& getName() const { return name_; }
    ca::core::clue::Clue getClue() const { return clue_; }

private:
    std::uint32_t index_;
    std::u16string name_;
    ca::core::clue::Clue clue_;
};

class SymbolTable : public ca::SymbolTable {
public:
    // An entry per core record but the empty record 0; a null core table
    // gives an empty table.
    SymbolTable(ca::core::SymbolTable const* core, std::shared_ptr<IdUseAnalysis> idUses);

    // Binds every linked syntax Identifier to its entry; afterwards the table
    // refers to no core node.
    void updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                     ca::astapi::Program const& program);

    // The entry of a linked identifier, or null; FatalInternalException
    // before the table is bound to the syntax tree.
    SymbolTableEntry const* getSymbol(ca::astapi::Identifier const& id) const;

    std::size_t getEntryCount() const { return entries_.size(); }
    bool isBoundToAST() const { return bound_; }

private:
    std::vector<std::unique_ptr<SymbolTableEntry>> entries_;  // record i at i - 1
    std::shared_ptr<IdUseAnalysis> idUses_;
    bool bound_ = false;
};

}  // namespace ca::nameresolution
