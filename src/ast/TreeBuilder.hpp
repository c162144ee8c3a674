// Builds the typed syntax tree from the engine's numbered core parse tree.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "ast/AST.hpp"
#include "ast/NodeFactory.hpp"
#include "ast/NodeImpl.hpp"
#include "core/TreeNode.hpp"

namespace ca::utils {
class CodeManager;
}
namespace ca::context {
class ContextAnalysis;
}

namespace ca::ast {

class TreeBuilder {
public:
    TreeBuilder() = default;
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;

    // coreNodes: the engine's node table, index = serial number (pre-order).
    // The tree co-owns code and lines. Context sets are copied from the core
    // nodes, where the context analysis stores them. Throws
    // FatalInternalException on a core shape it cannot convert.
    std::shared_ptr<AST> buildAstFromParseTree(std::span<const core::TreeNode* const> coreNodes,
                                               std::uint32_t fileType,
                                               std::shared_ptr<const utils::CodeManager> code,
                                               std::shared_ptr<const astapi::LineColumnMap> lines,
                                               std::shared_ptr<const context::ContextAnalysis> contexts);

    // The syntax Identifier standing for a core name or named text node, or
    // null (the word "end" inside an index, no node built). Throws
    // FatalInternalException for a node that is no name (the null node too).
    const astapi::Identifier* getIdentifier(const core::TreeNode* node) const;

    // The syntax node stored for a core node as T, or null. Looking a node
    // up as Expression marks an Identifier as an expression use.
    template <class T>
    const T* getNode(const core::TreeNode* node) const {
        return lookup<T>(node);
    }

    // The table from core serial number to syntax node.
    const std::vector<astapi::Node*>& getNodes() const { return nodes_; }

private:
    // Defined here: instantiated from getNode in every including file.
    template <class T>
    T* lookup(const core::TreeNode* node) const {
        astapi::Node* n = slot(node);
        if (!n) return nullptr;
        T* result = lf::astapi::nodeCast<T>(n);
        if constexpr (std::is_same_v<T, astapi::Expression>) {
            if (auto* id = lf::astapi::nodeCast<astapi::Identifier>(n)) id->setExpressionUse(true);
        }
        return result;
    }
    astapi::Node* slot(const core::TreeNode* node) const;
    template <class T>
    lf::astapi::Range<T> collectNodes(const core::TreeNode* first);
    void setParentOfList(const core::TreeNode* first, astapi::Node* parent);
    void setParent(astapi::Node* child, astapi::Node* parent);
    void copyContext(const core::TreeNode* core, const astapi::Node* node);
    void copyFlags(const core::TreeNode* core, const astapi::Node* node);
    void reuseChildNode(const core::TreeNode* child, const core::TreeNode* core);
    void store(const core::TreeNode* core, astapi::Node* node);
    std::u16string_view sourceView(const core::TreeNode* core) const;
    // First position in the core subtree, as core::subtreeFirstPosition,
    // remembered per node so that chains of operators stay linear.
    std::uint32_t firstPositionOf(const core::TreeNode* c);

    void buildOne(const core::TreeNode* c);
    astapi::Node* buildStatementKinds(const core::TreeNode* c);
    astapi::Node* buildDeclarationKinds(const core::TreeNode* c);
    astapi::Node* buildExpressionKinds(const core::TreeNode* c);

    // Statements and blocks.
    astapi::Node* buildIfStatement(const core::TreeNode* c);
    astapi::Node* buildSwitchStatement(const core::TreeNode* c);
    astapi::Node* buildLoop(const core::TreeNode* c);
    astapi::Node* buildSpmdStatement(const core::TreeNode* c);
    astapi::Node* buildTryStatement(const core::TreeNode* c);
    ExpressionStatementImpl* buildExpressionStatement(const core::TreeNode* c);
    astapi::Node* buildPrintStatement(const core::TreeNode* c);
    astapi::Node* buildAssignment(const core::TreeNode* c);
    astapi::Node* buildCommand(const core::TreeNode* c);

    // Declarations.
    astapi::InputArgument* buildInputArgument(const core::TreeNode* c);
    std::vector<astapi::InputArgument*> buildInputArguments(const core::TreeNode* first);
    astapi::Node* buildFunction(const core::TreeNode* c);
    astapi::Node* buildMethodDeclaration(const core::TreeNode* c);
    astapi::Node* buildClassdef(const core::TreeNode* c);
    astapi::Node* buildClassBlock(const core::TreeNode* c);
    astapi::Node* buildProperty(const core::TreeNode* c);
    astapi::Node* buildValidation(const core::TreeNode* c);
    astapi::Node* buildAttribute(const core::TreeNode* c);
    astapi::Node* buildEvent(const core::TreeNode* c);
    astapi::Node* buildEnumerator(const core::TreeNode* c);
    astapi::Node* buildArgument(const core::TreeNode* c);
    lf::astapi::Range<astapi::Attribute> collectAttributes(const core::TreeNode* attributes, astapi::SourceRange& paren);
    void adoptAttributes(const core::TreeNode* attributes, astapi::Node* owner);

    // Expressions.
    IdentifierImpl* buildIdentifier(const core::TreeNode* c);
    astapi::Node* buildBinaryOperation(lf::astapi::BinaryOperator op, const core::TreeNode* c);
    astapi::Node* buildUnaryOperation(lf::astapi::UnaryOperator op, const core::TreeNode* c);
    astapi::Node* buildColon(const core::TreeNode* c);
    astapi::Node* buildIndexOperation(const core::TreeNode* c);
    astapi::Node* buildDotOperation(const core::TreeNode* c);
    astapi::Node* buildDotParenOperation(const core::TreeNode* c);
    astapi::Node* buildBrackets(const core::TreeNode* c);
    astapi::Node* buildRow(const core::TreeNode* c);
    astapi::Node* buildAnonymousFunction(const core::TreeNode* c);
    astapi::Node* buildParenthesizedExpression(const core::TreeNode* c);
    astapi::Node* buildNameValuePair(const core::TreeNode* c);

    // Literals and comments.
    astapi::Node* buildNumberLiteral(const core::TreeNode* c);
    astapi::Node* buildTextLiteral(const core::TreeNode* c);
    void buildComment(const core::TreeNode* c);
    void buildCellMarker(const core::TreeNode* c);
    void buildBlockComment(const core::TreeNode* b);

    void buildProgram(std::span<const core::TreeNode* const> coreNodes);

    std::unique_ptr<NodeFactory> factory_;
    std::vector<astapi::Node*> nodes_;
    std::span<const core::TreeNode* const> core_;
    std::shared_ptr<const context::ContextAnalysis> contextAnalysis_;
    std::shared_ptr<const utils::CodeManager> code_;
    std::vector<const astapi::Comment*> comments_;
    ProgramImpl* program_ = nullptr;
    std::unordered_map<const core::TreeNode*, std::uint32_t> firstPositions_;
};

}  // namespace ca::ast
