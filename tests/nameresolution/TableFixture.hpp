// Parsed source for the symbol-table tests: the engine's client run, the
// syntax-level symbol table made from its records (still on core nodes), and
// on request the syntax tree with the table rebound to it, as the analysis
// object does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ast/TreeBuilder.hpp"
#include "driver/VLNT.hpp"
#include "nameresolution/SymbolTable.hpp"
#include "platform/analysis/Exceptions.hpp"
#include "platform/base/Text.hpp"

namespace vlint_test {

using ca::astapi::Identifier;
using ca::astapi::Node;
using ca::core::TreeNode;
using ca::nameresolution::SymbolTable;
using ca::nameresolution::SymbolTableEntry;
using ca::nameresolution::SymbolTableScope;

// Runs the client analysis in the constructor, so `table` and `coreNodes()` work on core nodes at
// once. The syntax-node helpers (`program()`, `nodes()`, `all()`, `first()`, `id()`) go through
// `ast`, which is null until `bind()` has run.
struct Table {
    explicit Table(char const* source) {
        engine.setVcosQuery(
            std::make_unique<VcosQueryHolder>(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr)));
        engine.analyzeForClient(ca::CodeInput::createFromSourceCode(ca::text::fromUtf8(source)),
                                ca::AnalysisOptions());
        range = engine.getNodeRange();
        // The same `idUses` object is shared with the table, so it has to exist before the table
        // is constructed; `bind()` later updates both.
        idUses = std::make_shared<ca::nameresolution::IdUseAnalysis>(engine.getTreeRoot());
        table = std::make_unique<SymbolTable>(&engine.getSymbolTable(), idUses);
    }

    // Builds the syntax tree and rebinds the table.
    Table& bind() {
        std::vector<TreeNode const*> const nodes(range.begin(), range.end());
        auto code = std::make_shared<ca::utils::CodeManager>(engine.getCodeManager());
        auto lines = std::make_shared<ca::astapi::LineColumnMap>(engine.getLineColumnMap());
        ast = builder.buildAstFromParseTree(nodes, engine.getFileType(), code, lines, engine.getContextAnalysis());
        // Both updates take the builder that has just made the tree and the root of that tree, so
        // they can only follow `buildAstFromParseTree()`.
        idUses->updateToAST(range, builder, ast->getRoot());
        table->updateToAST(range, builder, ast->getRoot());
        return *this;
    }

    ca::astapi::Program const& program() const { return ast->getRoot(); }

    // Core nodes of a kind, or name nodes of a text, in node order.
    std::vector<TreeNode*> coreNodes(TKIND kind) const {
        std::vector<TreeNode*> out;
        for (TreeNode* n : range)
            if (n->is(kind)) out.push_back(n);
        return out;
    }
    // `nth` counts matches from 0: the decrement sits last in the condition, so nodes with another
    // kind or name leave it alone. A missing name records a test failure but does not stop the
    // test, which goes on with the null node.
    TreeNode* coreName(std::u16string_view name, std::size_t nth = 0) const {
        for (TreeNode* n : range)
            if (n->is(TKIND::ID) && n->getName().view() == name && nth-- == 0) return n;
        ADD_FAILURE() << "no core name " << ca::text::toUtf8(std::u16string(name));
        return ca::core::nullNode();
    }

    // Syntax nodes in pre-order.
    std::vector<Node const*> nodes() const {
        std::vector<Node const*> out;
        std::vector<Node const*> stack{&program()};
        while (!stack.empty()) {
            Node const* n = stack.back();
            stack.pop_back();
            out.push_back(n);
            auto const children = ca::astapi::getChildren(*n);
            // Children are pushed in reverse so that the first one is popped next. For a root with
            // children A and B, B is pushed before A, and A's whole subtree comes out before B.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
        }
        return out;
    }
    template <class T>
    std::vector<T const*> all() const {
        std::vector<T const*> out;
        for (Node const* n : nodes())
            if (auto const* t = ca::astapi::nodeCast<T>(n)) out.push_back(t);
        return out;
    }
    // The reference stays valid after the local vector is gone, because the vector holds only
    // pointers to nodes.
    template <class T>
    T const& first() const {
        auto const v = all<T>();
        if (v.empty()) throw std::runtime_error("no such node");
        return *v.front();
    }
    // Throws when fewer than `nth + 1` identifiers match, since a reference cannot stand for a
    // missing node.
    Identifier const& id(std::u16string_view name, std::size_t nth = 0) const {
        for (Identifier const* i : all<Identifier>())
            if (i->getNameText() == name && nth-- == 0) return *i;
        throw std::runtime_error("no Identifier " + ca::text::toUtf8(std::u16string(name)));
    }

    // Declared before `engine`, which is constructed with its address; members are built in
    // declaration order and destroyed in reverse.
    ca::messaging::IO io;
    VLNT engine{&io};
    std::vector<TreeNode*> range;
    std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses;
    std::unique_ptr<SymbolTable> table;
    ca::ast::TreeBuilder builder;
    std::shared_ptr<ca::ast::AST> ast;
};

// Sorts the names so that expectations do not depend on the order of the entries; duplicates are
// kept.
inline std::vector<std::u16string> names(std::vector<SymbolTableEntry const*> const& entries) {
    std::vector<std::u16string> out;
    for (auto const* e : entries) out.emplace_back(e->getName());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace vlint_test
