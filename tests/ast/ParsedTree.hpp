// Syntax trees of parsed source: the real parser's core tree, linked and
// numbered as the engine does, turned into the syntax tree by the builder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ast/SyntaxTree.hpp"
#include "ast/TreeBuilder.hpp"
#include "parsing/ParserTestSupport.hpp"

namespace ca::ast::testing {

// Parent and back links of every node, as the name-resolution stage sets them.
inline void linkCoreParents(core::TreeNode* first, core::TreeNode* parent) {
    core::TreeNode* prev = parent;
    for (core::TreeNode* x = first; !core::isNull(x); x = x->next) {
        x->setParent(parent);
        x->backLink = prev;
        if (!core::isNull(x->left)) linkCoreParents(x->left, x);
        if (!core::isNull(x->right)) linkCoreParents(x->right, x);
        prev = x;
    }
}

// Pre-order serial numbers (node, left subtree, right subtree, next sibling).
inline void numberCore(core::TreeNode* n, std::vector<const core::TreeNode*>& table) {
    for (; !core::isNull(n); n = n->next) {
        n->serial = static_cast<std::uint32_t>(table.size());
        table.push_back(n);
        numberCore(n->left, table);
        numberCore(n->right, table);
    }
}

struct ParsedTree {
    explicit ParsedTree(const std::u16string& source, bool comments = true)
        : parse(source, comments, comments) {
        core::TreeNode* root = parse.root();
        if (!core::isNull(root) && root != nullptr) {
            linkCoreParents(root, core::nullNode());
            numberCore(root, table);
        }
        auto code = std::make_shared<utils::CodeManager>(parse.code);
        code->fileName = u"/work/demo.m";
        code->fileStem = u"demo";
        auto lines = std::make_shared<astapi::LineColumnMap>(parse.code.sourceText);
        ast = builder.buildAstFromParseTree(table, parse.parser->getFileType(), code, lines, nullptr);
    }
    explicit ParsedTree(const char* utf8, bool comments = true) : ParsedTree(text::fromUtf8(utf8), comments) {}

    const astapi::Program& root() const { return ast->getRoot(); }
    const astapi::Node& member(std::size_t i) const { return root().getBody()[i]; }

    parsertest::Parse parse;
    std::vector<const core::TreeNode*> table;
    TreeBuilder builder;
    std::shared_ptr<AST> ast;
};

// "Kind@position#index(children...)" for a compact shape check.
inline std::string shape(const astapi::Node& n) {
    std::string s = text::toUtf8(std::u16string(lf::astapi::getNodeKindName(n.getKind())));
    s += "@" + std::to_string(n.getPosition()) + "#" + std::to_string(n.Index);
    const auto children = astapi::getChildren(n);
    if (!children.empty()) {
        s += "(";
        for (std::size_t i = 0; i < children.size(); ++i) s += (i ? " " : "") + shape(*children[i]);
        s += ")";
    }
    return s;
}

}  // namespace ca::ast::testing
