// A collector over a short source text with the test catalogue.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestCatalogue.hpp"
#include "core/CodeManager.hpp"
#include "core/TreeNodePool.hpp"
#include "messaging/MSG_OUT.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "platform/base/Text.hpp"

namespace vlint::test {

struct Collector : ::testing::Test {
    MessageDictionary dict{makeCatalogue()};
    ca::utils::CodeManager code;
    ca::astapi::LineColumnMap lcm;
    ca::core::MessagePragmas pragmas;
    std::vector<ca::astapi::SourceRange> excluded;
    ca::messaging::IO io;
    std::unique_ptr<ca::core::TreeNodePool> pool;
    std::unique_ptr<ca::messaging::MSG_OUT> out;

    void SetUp() override { setSource(u"x = 1;\n"); }

    void setSource(std::u16string text) {
        out.reset();
        pool.reset();
        pragmas.clear();
        code.setSourceText(std::move(text));
        lcm.build(code.sourceText);
        io.reset();
        io.setSourceMaps(&lcm, &code);
        pool = std::make_unique<ca::core::TreeNodePool>(&code, &lcm);
        out = std::make_unique<ca::messaging::MSG_OUT>(&io, &dict, &lcm, &code, &pragmas, &excluded);
        out->reset_messages();
    }

    // 1-based position of the n-th occurrence of what in the source.
    std::uint32_t at(std::u16string_view what, int n = 1) const {
        std::size_t p = std::u16string::npos;
        for (int i = 0; i < n; ++i) p = code.sourceText.find(what, p == std::u16string::npos ? 0 : p + 1);
        EXPECT_NE(p, std::u16string::npos) << ca::text::toUtf8(what);
        return static_cast<std::uint32_t>(p + 1);
    }

    // Records every "%#ok..." pragma of the source as the scanner would:
    // the pragma text is "%#ok", its list what follows up to a blank or the line end.
    void scanPragmas() {
        const std::u16string& t = code.sourceText;
        for (std::size_t p = t.find(u"%#ok"); p != std::u16string::npos; p = t.find(u"%#ok", p + 1)) {
            std::size_t lineStart = t.find_last_of(u"\r\n", p == 0 ? 0 : p - 1);
            lineStart = (lineStart == std::u16string::npos || p == 0) ? 0 : lineStart + 1;
            std::size_t e = p + 4;
            while (e < t.size() && t[e] != u' ' && t[e] != u'\n' && t[e] != u'\r') ++e;
            pragmas.addPragma(std::u16string_view(t).substr(p + 4, e - p - 4), static_cast<std::uint32_t>(p + 1), 4,
                              static_cast<std::uint32_t>(lineStart + 1));
        }
    }

    std::unique_ptr<MessageItem> msg(const char16_t* id) {
        return std::make_unique<MessageItem>(dict.getBuiltinMessage(id));
    }
    std::unique_ptr<MessageItem> msg(const char16_t* id, const std::u16string& hole) {
        return std::make_unique<MessageItem>(dict.getBuiltinMessage(id), hole);
    }
    std::unique_ptr<FixItem> fix(const char16_t* id) { return std::make_unique<FixItem>(dict.getBuiltinFix(id)); }

    // Each message as "ID line:c1-c2", each fix as " +ID", each change as
    // " [l:c-l:c 'text']".
    std::vector<std::string> dump() {
        out->dump_messages();
        std::vector<std::string> lines;
        for (const auto& m : io.getMessages()) {
            const auto p = m.getPosition();
            std::string s = ca::text::toUtf8(m.getMessageTag()) + " " + std::to_string(p.line) + ":" +
                            std::to_string(p.startColumn) + "-" + std::to_string(p.endColumn);
            if (m.getSuppression() != 0) s += " s" + std::to_string(m.getSuppression());
            for (const auto& f : m.getFixes()) {
                s += " +" + ca::text::toUtf8(f.getMessageTag());
                for (const auto& c : f.getChanges()) {
                    s += " [" + std::to_string(c.getStartPosition().first) + ":" +
                         std::to_string(c.getStartPosition().second) + "-" + std::to_string(c.getEndPosition().first) +
                         ":" + std::to_string(c.getEndPosition().second) + " '" + ca::text::toUtf8(c.getReplacement()) +
                         "']";
                }
            }
            lines.push_back(s);
        }
        return lines;
    }

    // The source with the changes of one fix applied (changes come in
    // descending order, so each leaves earlier positions in place).
    std::u16string applyFix(const ca::messages::Fix& f) const {
        std::u16string t = code.sourceText;
        for (const auto& c : f.getChanges()) {
            const std::uint32_t s = lcm.mapLineColumnToPosition(c.getStartPosition());
            const std::uint32_t e = c.getEndPosition().second == 0 && c.getEndPosition().first == 0
                                        ? 0
                                        : lcm.mapLineColumnToPosition(c.getEndPosition());
            t.replace(s - 1, e + 1 - s, c.getReplacement());
        }
        return t;
    }
};

using Lines = std::vector<std::string>;

}  // namespace vlint::test
