// Syntax trees of parsed source: the engine's core tree of a client run,
// turned into the syntax tree by the builder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ast/SyntaxTree.hpp"
#include "ast/TreeBuilder.hpp"
#include "driver/VLNT.hpp"
#include "platform/analysis/Exceptions.hpp"

namespace ca::ast::testing {

struct ParsedTree {
    // The engine's client run of the source (comments and cell markers kept);
    // the tree is built from its numbered nodes as the analysis object does.
    explicit ParsedTree(const std::u16string& source) {
        engine.setVcosQuery(std::make_unique<VcosQueryHolder>(std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr)));
        try {
            engine.analyzeForClient(CodeInput::createFromSourceCode(source), AnalysisOptions());
            parsed = true;
        } catch (const InvalidAnalysisException&) {
        }
        for (const core::TreeNode* n : engine.getNodeRange()) table.push_back(n);
        auto code = std::make_shared<utils::CodeManager>(engine.getCodeManager());
        code->fileName = u"/work/demo.m";
        code->fileStem = u"demo";
        auto lines = std::make_shared<astapi::LineColumnMap>(engine.getCodeManager().sourceText);
        ast = builder.buildAstFromParseTree(table, engine.getFileType(), code, lines, engine.getContextAnalysis());
    }
    explicit ParsedTree(const char* utf8) : ParsedTree(text::fromUtf8(utf8)) {}

    const astapi::Program& root() const { return ast->getRoot(); }
    const astapi::Node& member(std::size_t i) const { return root().getBody()[i]; }

    messaging::IO io;
    VLNT engine{&io};
    bool parsed = false;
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
