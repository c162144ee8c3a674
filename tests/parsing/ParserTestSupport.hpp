// Test support for the parser: a small token source over the tokenizer (or
// over a hand-made token list), a fixture that parses a source text, and a
// compact tree dump for shape comparisons.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/CodeManager.hpp"
#include "core/IdKey.hpp"
#include "core/TreeKind.hpp"
#include "core/TreeNode.hpp"
#include "core/TreeNodePool.hpp"
#include "parsing/Lexer.hpp"
#include "parsing/LexerCodeTable.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "parsing/Parser.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "platform/base/Text.hpp"
#include "platform/vtok/Vtok.hpp"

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

// A source text made into token nodes with the tokenizer (a stand-in for the
// scanner in these tests: blanks and continuation line ends skipped, pragma
// and continuation comments as COMMENT, flagged tokens as ERR).
inline void scanInto(ListTokens& out, ca::core::TreeNodePool& pool, const std::u16string& text) {
    VTOK tok;
    tok.initialize(text.data(), static_cast<std::uint32_t>(text.size()), true);
    std::uint32_t pos = 1;
    bool continuationComment = false;
    for (;;) {
        std::uint32_t word = tok.next_token();
        if (word == 0) break;
        const unsigned code = vtok::wordCode(word);
        const std::uint32_t len = vtok::wordLength(word);
        const std::uint16_t mapped = ca::core::mapTokenCode(code);
        const std::uint32_t at = pos;
        pos += len;
        TKIND kind;
        if (mapped < 200) {
            kind = static_cast<TKIND>(mapped);
        } else if (mapped == ca::core::kLexPragma) {
            kind = TKIND::COMMENT;
        } else if (mapped == ca::core::kLexContinuation) {
            continuationComment = true;
            continue;
        } else if (mapped == ca::core::kLexFlaggedNotEqual) {
            kind = TKIND::NE;
        } else if (mapped == ca::core::kLexHexTooLong) {
            kind = TKIND::HEX;
        } else if (mapped == ca::core::kLexBinaryTooLong) {
            kind = TKIND::BINARY;
        } else if (mapped == ca::core::kLexSkip || mapped == ca::core::kLexContinuationEnd ||
                   mapped == ca::core::kLexReservedMarker || mapped == ca::core::kLexSkip205 ||
                   mapped == ca::core::kLexSkip206) {
            continue;
        } else {
            kind = TKIND::ERR;
        }
        TreeNode* n = pool.newNode(kind, 0, at, len);
        if (kind == TKIND::COMMENT && continuationComment) {
            n->setContinuationComment();
            continuationComment = false;
        }
        if (kind == TKIND::ID || kind == TKIND::EEND) n->idKey = ca::core::lookupIdKey(n->text);
        out.tokens.push_back(n);
    }
    out.tokens.push_back(pool.newNode(TKIND::YYEOI, 0, static_cast<std::uint32_t>(text.size()) + 1, 0));
}

// One parse of one source text with the scanner, engine style.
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
        lexer->reset();
        lexer->scanSource();
        parser->reset();
        parser->setOptions(comments, cells);
        result = parser->parseTokens(0);
        if (runMode1 && parser->reparseWanted) reparse(comments, cells);
    }
    explicit Parse(const char* utf8, bool comments = false, bool cells = false, bool runMode1 = false)
        : Parse(ca::text::fromUtf8(utf8), comments, cells, runMode1) {}

    // The engine's second parse: a fresh scan and parser state, mode 1.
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
