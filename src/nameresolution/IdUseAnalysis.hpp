// Identifier uses of a file. The use kinds live in the core identifier nodes
// until the analysis is carried over to the syntax tree; the predicates read
// either.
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

    // Copies the use kind of every core name node of the range into the
    // syntax Identifier built for it.
    void updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                     ca::astapi::Program const& program);

    ca::core::TreeNode const* getCoreRoot() const { return root_; }
    ca::astapi::Program const* getProgram() const { return program_; }
    bool hasASTSupport() const { return program_ != nullptr; }

    ca::core::idUse::IdUse getIdUse(ca::astapi::Identifier const& id) const;

    // On syntax Identifiers (meaningful once carried over).
    bool couldHavePreviousAssignment(ca::astapi::Identifier const& id) const;
    bool isArgumentSignature(ca::astapi::Identifier const& id) const;
    bool isCatchVariable(ca::astapi::Identifier const& id) const;
    bool isDefinition(ca::astapi::Identifier const& id) const;
    bool isDotAssignment(ca::astapi::Identifier const& id) const;
    bool isForOrParforIndexVariable(ca::astapi::Identifier const& id) const;
    bool isFullAssignment(ca::astapi::Identifier const& id) const;
    bool isIdUseCellOrIndex(ca::astapi::Identifier const& id) const;
    bool isIndexedAssignment(ca::astapi::Identifier const& id) const;
    bool isLocalFunctionDefinition(ca::astapi::Identifier const& id) const;
    bool isMainClassDefinition(ca::astapi::Identifier const& id) const;
    bool isMainFunctionDefinition(ca::astapi::Identifier const& id) const;
    bool isMetaVariableUse(ca::astapi::Identifier const& id) const;
    bool isMethodDefinitionOrDeclaration(ca::astapi::Identifier const& id) const;
    bool isPropertyDefinition(ca::astapi::Identifier const& id) const;
    bool isVariableUse(ca::astapi::Identifier const& id) const;

    // On core nodes of any kind (those that are no identifier hold None).
    bool isClassDefinition(ca::core::TreeNode const* node) const;
    bool isLocalClassDefinition(ca::core::TreeNode const* node) const;
    bool isLocalFunctionDefinition(ca::core::TreeNode const* node) const;
    bool isMainClassDefinition(ca::core::TreeNode const* node) const;
    bool isMainFunctionDefinition(ca::core::TreeNode const* node) const;
    bool isMethodDefinitionOrDeclaration(ca::core::TreeNode const* node) const;
    bool isNestedClassDefinition(ca::core::TreeNode const* node) const;
    bool isNestedFunctionDefinition(ca::core::TreeNode const* node) const;
    bool isPropertyDefinition(ca::core::TreeNode const* node) const;

private:
    ca::core::TreeNode const* root_;
    ca::astapi::Program const* program_ = nullptr;
};

}  // namespace ca::nameresolution
