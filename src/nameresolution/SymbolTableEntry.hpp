// One symbol of the syntax-level symbol table: a name in one scope, its Clue,
// its classification flags, and the core nodes (before the rebinding) or
// the syntax Identifiers (after it) where it occurs.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/NodeEnums.hpp"
#include "core/StringReference.hpp"
#include "core/TreeNode.hpp"
#include "platform/analysis/Symbol.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::ast {
class TreeBuilder;
}

namespace ca::nameresolution {

class SymbolTableEntry final : public ca::Symbol {
public:
    using IdClassificationSet = ca::core::IdClassificationSet;
    using VcosClassificationSet = ca::core::VcosClassificationSet;

    // A symbol met only on the syntax tree: Clue Amb, no flags, no places.
    explicit SymbolTableEntry(std::u16string_view name);
    // A symbol of a core record: its uses are the occurrence chain from head,
    // in source order.
    SymbolTableEntry(ca::utils::StringReference name, ca::core::TreeNode* head,
                     IdClassificationSet const& idClassification, VcosClassificationSet const& vcosClassification,
                     ca::core::clue::Clue clue);
    ~SymbolTableEntry() override;

    // Merges a further core record of the same name.
    void updateEntry(ca::core::TreeNode* head, IdClassificationSet const& idClassification,
                     VcosClassificationSet const& vcosClassification, ca::core::clue::Clue clue);
    // Adds an Identifier used as given and links it to this entry.
    void updateEntry(ca::astapi::Identifier const* id, ca::core::idUse::IdUse use);
    // Turns the uses into the Identifiers built for them.
    void updateToAST(ca::ast::TreeBuilder const& builder);
    // The table's rebinding in two steps: it hands over the Identifier of
    // each use (in any order), then the uses are dropped and the
    // occurrences put in source order.
    void beginRebinding() { occurrences_.reserve(occurrences_.size() + uses_.size()); }
    void addOccurrenceOfUse(ca::astapi::Identifier const* id) { occurrences_.push_back(id); }
    void finishRebinding();

    // FatalInternalException when there are none.
    std::span<ca::core::TreeNode* const> getUses() const;
    std::size_t getUseCount() const { return uses_.size(); }
    bool empty() const { return uses_.empty() && occurrences_.empty(); }

    ca::core::clue::Clue getClue() const { return clue_; }
    IdClassificationSet getIdClassification() const { return idClassification_; }
    VcosClassificationSet getVcosClassification() const { return vcosClassification_; }

    std::u16string_view getName() const override { return name_; }
    // FatalInternalException when there are none.
    lf::astapi::Range<ca::astapi::Identifier const> getOccurrences() const override;
    bool isVariable() const override;
    bool isSharedVariable() const override;
    bool isGlobalVariable() const override;
    bool isPersistentVariable() const override;
    bool isClass() const override;
    bool isFunction() const override;
    bool hasLocalDeclaration() const override;
    bool isLocalFunction() const override;
    bool isNestedFunction() const override;
    bool isMethod() const override;
    bool isProperty() const override;
    bool isEnumeration() const override;
    bool isEvent() const override;
    bool isUnknown() const override;
    bool isValid() const override;

    bool isConstructor() const;
    bool isExternal() const;
    bool isMainFunction() const;
    bool isMainClass() const;
    bool isInputVariable() const;
    bool isOutputVariable() const;
    bool isVariableUse() const;

private:
    bool isASTBased() const { return uses_.empty(); }
    // FunDef or SubfunDef, whichever of the two comes first; None if neither.
    ca::core::idUse::IdUse firstFunctionDefinitionMark() const;
    void appendChain(ca::core::TreeNode* head);

    std::u16string name_;
    std::vector<ca::core::TreeNode*> uses_;                // by source position
    std::vector<ca::astapi::Identifier const*> occurrences_;  // by source offset
    ca::core::clue::Clue clue_;
    IdClassificationSet idClassification_;
    VcosClassificationSet vcosClassification_;
};

}  // namespace ca::nameresolution
