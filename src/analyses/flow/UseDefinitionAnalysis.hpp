// The use-definition links of the syntax tree, carried over from the core
// links.
#pragma once

#include <memory>
#include <span>

#include "core/TreeNode.hpp"
#include "platform/analysis/Analysis.hpp"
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
    // The core stage adds no links yet, so no Identifier gets a reaching
    // definition.
    UseDefinitionAnalysis(std::span<ca::core::TreeNode* const> nodes, ca::ast::NodeFactory& factory,
                          ca::ast::TreeBuilder const& builder, ca::astapi::Program const& program,
                          std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses,
                          std::shared_ptr<ca::nameresolution::SymbolTable> symbols);

    ca::astapi::Program const& getProgram() const { return program_; }

private:
    ca::astapi::Program const& program_;
    std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses_;
    std::shared_ptr<ca::nameresolution::SymbolTable> symbols_;
};

}  // namespace ca::usedef
