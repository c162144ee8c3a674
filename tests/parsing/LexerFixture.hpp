// A scanned source text: buffer, map, pool, pragma store and scanner.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/CodeManager.hpp"
#include "core/TreeKind.hpp"
#include "core/TreeNodePool.hpp"
#include "parsing/Lexer.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "platform/base/Text.hpp"

namespace lexertest {

// The pool and the lexer are built with the addresses of the members declared before them. Members
// are destroyed in reverse order, so the lexer goes first and the texts last; keep the declaration
// order, and keep the object in place while it is used.
struct Scanned {
    ca::utils::CodeManager code;
    ca::astapi::LineColumnMap map;
    std::unique_ptr<ca::core::TreeNodePool> pool;
    ca::core::MessagePragmas pragmas;
    std::unique_ptr<ca::core::Lexer> lexer;
    bool abandoned = false;

    explicit Scanned(std::u16string text) {
        code.setSourceText(std::move(text));
        // The argument has been moved from by now, so the map is built from the stored copy.
        map.build(code.sourceText);
        pool = std::make_unique<ca::core::TreeNodePool>(&code, &map);
        lexer = std::make_unique<ca::core::Lexer>(pool.get(), &code, &pragmas);
        scan();
    }
    explicit Scanned(std::string_view utf8) : Scanned(ca::text::fromUtf8(utf8)) {}

    void scan() {
        lexer->reset();
        try {
            lexer->scanSource();
            lexer->finishScan();
        } catch (const ca::core::CannotContinueAnalysis&) {
            abandoned = true;
        }
    }

    // Reads by index, which leaves the lexer's cursor at the first token for tests that go on with
    // nextToken.
    std::vector<ca::core::TreeNode*> nodes() const {
        std::vector<ca::core::TreeNode*> out;
        for (std::size_t i = 0; i < lexer->getTokenCount(); ++i) out.push_back(lexer->tokenNodeAt(i));
        return out;
    }

    // Kind names separated by blanks.
    std::string kinds() const {
        std::string s;
        for (const auto* n : nodes()) {
            if (!s.empty()) s += ' ';
            s += n->kind == TKIND::EEND ? "EEND" : ca::core::nodeKindName(n->kind);
        }
        return s;
    }

    // Each record as "code@start-end".
    std::string diagnostics() const {
        std::string s;
        for (const auto& d : lexer->diagnostics) {
            if (!s.empty()) s += ' ';
            s += std::to_string(d.code) + "@" + std::to_string(d.range.start) + "-" + std::to_string(d.range.end);
        }
        return s;
    }

    // 1-based position of the first occurrence of what.
    std::uint32_t at(std::u16string_view what) const {
        // A text that does not occur gives 0, because npos + 1 wraps, and 0 is no valid 1-based
        // position.
        return static_cast<std::uint32_t>(code.sourceText.find(what) + 1);
    }
};

}  // namespace lexertest
