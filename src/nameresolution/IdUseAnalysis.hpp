// Identifier uses of a file. The use kinds live in the core identifier nodes
// until the analysis is carried over to the syntax tree.
#pragma once

#include <span>

#include "core/TreeNode.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::ast {
class TreeBuilder;
}

namespace ca::nameresolution {

class IdUseAnalysis {
public:
    explicit IdUseAnalysis(ca::core::TreeNode const* root) : root_(root) {}

    // Copies the use kind of every core identifier of the range into the
    // syntax Identifier built for it.
    void updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                     ca::astapi::Program const& program);

    ca::core::TreeNode const* getCoreRoot() const { return root_; }
    ca::astapi::Program const* getProgram() const { return program_; }
    bool hasASTSupport() const { return program_ != nullptr; }

    // Queries on syntax identifiers (valid once carried over).
    bool isMethodDefinitionOrDeclaration(ca::astapi::Identifier const& id) const;
    bool isPropertyDefinition(ca::astapi::Identifier const& id) const;
    ca::core::idUse::IdUse getIdUse(ca::astapi::Identifier const& id) const;

private:
    ca::core::TreeNode const* root_;
    ca::astapi::Program const* program_ = nullptr;
};

}  // namespace ca::nameresolution
