// One analyzer reused from file to file gives every file the messages it
// gets alone: after another file and after each kind of failed file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clients/BasicAnalyzer.hpp"
#include "driver/VLNT.hpp"
#include "platform/base/Text.hpp"
#include "support/PrintedMessages.hpp"

namespace {

using ca::clients::velmorUse::Default;

// With the tree and symbol dumps, so the tables are compared too.
std::vector<std::u16string> const kWords{u"-id", u"-fix", u"-severity", u"-tree", u"-tab"};

struct Fixture {
    std::string name;
    std::u16string text;
};

std::vector<Fixture> const& fixtures() {
    static std::vector<Fixture> const files = [] {
        std::vector<Fixture> v;
        for (auto const& e : std::filesystem::recursive_directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures")) {
            if (e.path().extension() != ".m") continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            v.push_back({e.path().lexically_relative(VLINT_SOURCE_DIR "/tests/fixtures").string(),
                         ca::text::decodeSourceBytes(s.str())});
        }
        std::sort(v.begin(), v.end(), [](Fixture const& a, Fixture const& b) { return a.name < b.name; });
        // Files with messages of each front-end pass, fixes and pragmas.
        char16_t const* const withMessages[] = {
            u"x = 1 != 2;\ny = [1,,2];\n",
            u"total = 0;\nfor k = 1:3\n    if k != 2\n        total = total + (k\n    end\nend\n",
            u"%#ok\nx = 1; %#ok<NOPRT>\n%#ohr\ny = 2; %#ok<*BADNE>\n",
            u"function f\nx = 1;\nend\nfunction f\nend\nfunction g(a, a)\nend\n",
            u"classdef C\nproperties\np = 1\nend\nmethods\nfunction m(o)\nend\nend\nend\nx = 1;\n",
            u"if x\ny = 1;\nwhile z\n",
            u"x = 'open\ny = \"open\nz = 0x1G + 1e;\n",
        };
        for (char16_t const* t : withMessages) v.push_back({"inline " + std::to_string(v.size()), t});
        return v;
    }();
    return files;
}

// Every message with its fixes and changes, as the command line prints them,
// and the engine's output lines.
std::vector<std::string> lint(zizudavirudo::BasicAnalyzer& a, std::u16string const& text) {
    a.setArguments(kWords);
    auto const& messages = a.getMessages(text, u"", Default);
    return vlint_test::printedLines(a, messages);
}

std::vector<std::u16string> tags(zizudavirudo::BasicAnalyzer& a, std::u16string const& text) {
    std::vector<std::u16string> t;
    for (auto const& m : a.getMessages(text, u"", Default)) t.push_back(m.getMessageTag());
    return t;
}

// The failures a file can end in, each left behind on the analyzer.
void failWithQuit(zizudavirudo::BasicAnalyzer& a) {
    // Without the class-path query the stage driver fails inside.
    VLNT& engine = a.getEngine();
    engine.setVcosQuery(nullptr);
    engine.getIO()->reset();
    engine.lintFile(ca::CodeInput::createFromSourceCode(u"x = 1;\ny = x + 2;\n"), ca::AnalysisOptions());
    engine.getMSG_OUT().dump_messages();
    auto const& messages = engine.getIO()->getMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().getMessageTag(), u"QUIT");
}

void failWithMbig(zizudavirudo::BasicAnalyzer& a) {
    // The pool runs out: one block holds 4,000 nodes.
    a.getEngine().getPool().setBlockLimit(1);
    std::u16string text;
    for (int i = 0; i < 2000; ++i) text += u"x = 1;\n";
    a.setArguments(kWords);
    std::vector<std::u16string> const got = tags(a, text);
    a.getEngine().getPool().setBlockLimit(ca::core::TreeNodePool::kMaxBlocks);
    EXPECT_EQ(got, std::vector<std::u16string>{u"MBIG"});
}

void failWithMxaset(zizudavirudo::BasicAnalyzer& a) {
    a.setArguments({u"-maxDecorateTree=3", u"-maxParentExpression=3", u"-notok", u"-m3"});
    EXPECT_EQ(tags(a, u"x = ((1 + 2) * (3 + 4));\n"), std::vector<std::u16string>{u"MXASET"});
}

void failWithTmmsg(zizudavirudo::BasicAnalyzer& a) {
    std::u16string text;
    for (int i = 0; i < 4000; ++i) text += u"x = 1 != 2; %#ok<BADNE>\n";
    a.setArguments({u"-fix", u"-CFG:0SYNER", u"-notok"});
    std::vector<std::u16string> const got = tags(a, text);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), u"TMMSG");
}

struct Failure {
    char const* name;
    void (*run)(zizudavirudo::BasicAnalyzer&);
};
Failure const kFailures[] = {
    {"QUIT", failWithQuit},
    {"MBIG", failWithMbig},
    {"MXASET", failWithMxaset},
    {"TMMSG", failWithTmmsg},
};

TEST(AnalyzerReuse, EveryFixtureGetsItsOwnMessagesAfterAnyOtherFile) {
    ASSERT_GE(fixtures().size(), 40u);
    zizudavirudo::BasicAnalyzer reused;
    for (std::size_t i = 0; i < fixtures().size(); ++i) {
        Fixture const& f = fixtures()[i];
        SCOPED_TRACE(f.name);
        std::vector<std::string> alone;
        {
            zizudavirudo::BasicAnalyzer fresh;
            alone = lint(fresh, f.text);
        }
        // After the previous fixture (the last one for the first).
        lint(reused, fixtures()[(i + fixtures().size() - 1) % fixtures().size()].text);
        EXPECT_EQ(lint(reused, f.text), alone) << "after another file";
        for (Failure const& failure : kFailures) {
            failure.run(reused);
            EXPECT_EQ(lint(reused, f.text), alone) << "after " << failure.name;
        }
        // And again on the same analyzer.
        EXPECT_EQ(lint(reused, f.text), alone) << "twice";
    }
}

// Every field of a record, its fixes and their changes.
std::string describe(ca::messages::Message const& m) {
    using ca::text::toUtf8;
    auto const p = m.getPosition();
    std::string d = toUtf8(m.getMessageTag()) + " " + std::to_string(p.line) + ":" + std::to_string(p.startColumn) +
                    "-" + std::to_string(p.endColumn) + " VL" + std::to_string(static_cast<int>(m.getSeverity())) +
                    " s" + std::to_string(m.getSuppression()) + " <" + toUtf8(m.getMessage()) + "> line <" +
                    toUtf8(std::u16string(m.getLineText())) + ">";
    for (auto const& h : m.getHoleContents()) d += " hole <" + toUtf8(h) + ">";
    for (auto const& fix : m.getFixes()) {
        d += " fix " + toUtf8(fix.getMessageTag()) + " <" + toUtf8(fix.getMessage()) + "> r" +
             std::to_string(static_cast<int>(fix.getReliability()));
        for (auto const& c : fix.getChanges())
            d += " change " + std::to_string(c.getStartPosition().first) + ":" +
                 std::to_string(c.getStartPosition().second) + "-" + std::to_string(c.getEndPosition().first) + ":" +
                 std::to_string(c.getEndPosition().second) + " <" + toUtf8(c.getReplacement()) + ">";
    }
    return d;
}

// Line n (1-based) of the text without its line end; "" for line 0.
std::u16string sourceLine(std::u16string const& text, std::uint32_t n) {
    std::size_t start = 0;
    for (std::uint32_t line = 1; line < n && start <= text.size(); ++line) {
        std::size_t const end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string::npos) return u"";
        start = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
    }
    if (n == 0 || start > text.size()) return u"";
    return text.substr(start, text.find_first_of(u"\r\n", start) - start);
}

TEST(AnalyzerReuse, CopiedRecordsReadTheSameAfterTheNextFile) {
    // The records share texts and a line buffer: a copy must keep reading
    // its own file's texts while the analyzer goes on with other files.
    zizudavirudo::BasicAnalyzer a;
    a.setArguments(kWords);
    std::size_t lines = 0;
    for (std::size_t i = 0; i < fixtures().size(); ++i) {
        Fixture const& f = fixtures()[i];
        SCOPED_TRACE(f.name);
        std::vector<ca::messages::Message> const copies = a.getMessages(f.text, u"", Default);
        std::vector<std::string> before;
        for (auto const& m : copies) {
            before.push_back(describe(m));
            EXPECT_EQ(m.getLineText(), sourceLine(f.text, m.getPosition().line)) << before.back();
            lines += !m.getLineText().empty();
        }
        a.getMessages(fixtures()[(i + 1) % fixtures().size()].text, u"", Default);
        failWithTmmsg(a);
        a.setArguments(kWords);
        std::vector<std::string> after;
        for (auto const& m : copies) after.push_back(describe(m));
        EXPECT_EQ(after, before);
    }
    EXPECT_GT(lines, 0u);
}

TEST(AnalyzerReuse, FailuresRepeatTheSameWay) {
    // A failure is no different when it follows another one.
    zizudavirudo::BasicAnalyzer a;
    for (int round = 0; round < 2; ++round)
        for (Failure const& failure : kFailures) {
            SCOPED_TRACE(failure.name);
            failure.run(a);
        }
}

}  // namespace
