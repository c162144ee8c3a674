// The use-definition links of the syntax tree, carried over from the core
// links, and the lookup of the single assignment that sets a variable.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/SetterStyle.hpp"
#include "core/TreeNode.hpp"
#include "platform/analysis/UseDefinitionAnalysis.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::ast {
class NodeFactory;
class TreeBuilder;
}
namespace ca::nameresolution {
class IdUseAnalysis;
class SymbolTable;
}

namespace ca::usedef {

class UseDefinitionAnalysis : public ca::UseDefinitionAnalysis {
public:
    // Gives every Identifier built from a core name node of the range its use
    // flags and its reaching definitions (JOIN trees taken breadth first,
    // left before right, duplicates kept, "end" never listed), in arrays of
    // the tree's arena. A JOIN without both sides, a definition that is no
    // name or has no Identifier throws FatalInternalException.
    UseDefinitionAnalysis(std::span<ca::core::TreeNode* const> nodes, ca::ast::NodeFactory& factory,
                          ca::ast::TreeBuilder const& builder, ca::astapi::Program const& program,
                          std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses,
                          std::shared_ptr<ca::nameresolution::SymbolTable> symbols);

    bool isDefinition(ca::astapi::Identifier const& id) const override;
    lf::astapi::Range<ca::astapi::Identifier const> getDefinitions(ca::astapi::Identifier const& id) const override;

    bool couldHavePreviousAssignment(ca::astapi::Identifier const& id) const;
    // The right side of the one assignment that sets the variable read by id,
    // found along single reaching definitions; id itself when there is none
    // (several definitions, an uplevel variable, a multiple-output or, for
    // some styles, an indexed assignment on the way, a cycle).
    ca::astapi::Expression const& getSetter(ca::astapi::Identifier const& id, SetterStyle style) const;

    // The use flags copied from the core node (USE1, USE2, FULL, UP).
    static std::uint32_t getUseFlags(ca::astapi::Identifier const& id);

private:
    ca::astapi::Identifier const* findSingleSetter(ca::astapi::Identifier const& id, bool stepping) const;

    std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses_;
    std::shared_ptr<ca::nameresolution::SymbolTable> symbols_;
};

}  // namespace ca::usedef
