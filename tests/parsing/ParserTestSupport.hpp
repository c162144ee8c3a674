// Test support for the parser: a token source over a hand-made token list,
// a fixture that scans and parses a source text, and a compact tree dump for
// shape comparisons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/CodeManager.hpp"
#include "core/TreeKind.hpp"
#include "core/TreeNode.hpp"
#include "core/TreeNodePool.hpp"
#include "parsing/Lexer.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "parsing/Parser.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "platform/base/Text.hpp"

namespace parsertest {

using ::TKIND;
using ca::core::TreeNode;

// Hands out a prepared list of token nodes; the last must be YYEOI.
class ListTokens : public ca::core::TokenSource {
public:
    std::vector<TreeNode*> tokens;
    std::size_t next = 0;

    TreeNode* nextToken() override {
        TreeNode* t = tokens[next];
        if (next + 1 < tokens.size()) ++next;
        return t;
    }
    TreeNode* peekSignificantToken() override {
        for (std::size_t i = next; i < tokens.size(); ++i) {
            TKIND k = tokens[i]->kind;
            if (k != TKIND::COMMENT && k != TKIND::BLKCOM && k != TKIND::BLKEND && k != TKIND::CELLMARK)
                return tokens[i];
        }
        return tokens.back();
    }
    void trimTrailingNewlines(TreeNode* c) override {
        auto& t = c->text;
        std::size_t n = t.size();
        while (n > 0 && (t.data()[n - 1] == u'\n' || t.data()[n - 1] == u'\r')) --n;
        t = ca::utils::StringReference(t.data(), n);
    }
};

// Nodes handed out between collections of dropped nodes in Parse.
inline std::uint64_t collectionGap = 1;

// One scan and parse of one source text.
struct Parse {
    ca::utils::CodeManager code;
    ca::astapi::LineColumnMap map;
    std::unique_ptr<ca::core::TreeNodePool> pool;
    ca::core::MessagePragmas pragmas;
    std::unique_ptr<ca::core::Lexer> lexer;
    std::unique_ptr<ca::core::Parser> parser;
    int result = -1;
    int result1 = -1;  // of mode 1, when run

    explicit Parse(const std::u16string& text, bool comments = false, bool cells = false, bool runMode1 = false) {
        code.setSourceText(text);
        code.attach();
        map.build(text);
        pool = std::make_unique<ca::core::TreeNodePool>(&code, &map);
        lexer = std::make_unique<ca::core::Lexer>(pool.get(), &code, &pragmas);
        parser = std::make_unique<ca::core::Parser>(&code, lexer.get(), &map, pool.get());
        // Collect dropped nodes at nearly every step: every parse test then
        // also checks that nothing still in use is reclaimed.
        parser->setCollectionGap(collectionGap);
        lexer->reset();
        lexer->scanSource();
        parser->reset();
        parser->setOptions(comments, cells);
        result = parser->parseTokens(0);
        if (runMode1 && parser->reparseWanted) reparse(comments, cells);
    }
    explicit Parse(const char* utf8, bool comments = false, bool cells = false, bool runMode1 = false)
        : Parse(ca::text::fromUtf8(utf8), comments, cells, runMode1) {}

    // A parse in mode 1 (by indentation) on a fresh scan and parser state.
    void reparse(bool comments, bool cells) {
        pool->clear();
        lexer->reset();
        lexer->scanSource();
        parser->reset();
        parser->setOptions(comments, cells);
        result1 = parser->parseTokens(1);
    }

    TreeNode* root() const { return parser->getRoot(); }
    std::vector<std::uint32_t> codes() const {
        std::vector<std::uint32_t> out;
        for (const auto& d : parser->diagnosticList()) out.push_back(d.code);
        return out;
    }
    bool hasCode(std::uint32_t c) const {
        for (const auto& d : parser->diagnosticList())
            if (d.code == c) return true;
        return false;
    }
    const ca::core::SyntaxDiagnostic* find(std::uint32_t c) const {
        for (const auto& d : parser->diagnosticList())
            if (d.code == c) return &d;
        return nullptr;
    }
    std::u16string textOf(const TreeNode* n) const { return std::u16string(std::u16string_view(n->text)); }
};

inline std::string utf8(ca::utils::StringReference s) { return ca::text::toUtf8(std::u16string_view(s)); }

inline bool isTextLeaf(TKIND k) {
    switch (k) {
    case TKIND::ID:
    case TKIND::FIELD:
    case TKIND::ANONID:
    case TKIND::INT:
    case TKIND::DOUBLE:
    case TKIND::HEX:
    case TKIND::BINARY:
    case TKIND::CHARVECTOR:
    case TKIND::STRING:
    case TKIND::DUAL:
    case TKIND::COMMENT:
        return true;
    default:
        return false;
    }
}

std::string dumpChain(const TreeNode* n);

// KIND(left chain, right chain); leaves with a text print the text.
inline std::string dump(const TreeNode* n) {
    if (ca::core::isNull(n)) return "_";
    std::string s = isTextLeaf(n->kind) ? utf8(n->getName()) : std::string(ca::core::nodeKindName(n->kind));
    if (s.empty()) s = n->kind == TKIND::IGNORED ? "IGNORED" : n->kind == TKIND::EEND ? "EEND" : "?";
    if (!ca::core::isNull(n->left) || !ca::core::isNull(n->right))
        s += "(" + dumpChain(n->left) + ", " + dumpChain(n->right) + ")";
    return s;
}

inline std::string dumpChain(const TreeNode* n) {
    if (ca::core::isNull(n)) return "_";
    std::string s;
    int guard = 0;
    for (; !ca::core::isNull(n) && guard < 10000; n = n->next, ++guard) {
        if (!s.empty()) s += " ";
        s += dump(n);
    }
    return s;
}

}  // namespace parsertest
