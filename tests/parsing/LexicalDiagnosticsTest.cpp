#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LexerFixture.hpp"
#include "messaging/IO.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "parsing/LexicalDiagnostics.hpp"

namespace {

using ca::core::LexicalDiagnostic;

// A scanned source and a collector over it with the built-in catalogue.
struct Reported {
    lexertest::Scanned scanned;
    MessageDictionary dictionary;
    ca::messaging::IO io;
    std::vector<ca::astapi::SourceRange> excluded;
    std::unique_ptr<ca::messaging::MSG_OUT> out;

    explicit Reported(std::u16string text) : scanned(std::move(text)) {
        io.setSourceMaps(&scanned.map, &scanned.code);
        out = std::make_unique<ca::messaging::MSG_OUT>(&io, &dictionary, &scanned.map, &scanned.code,
                                                       &scanned.pragmas, &excluded);
        out->reset_messages();
    }

    void report() { report(scanned.lexer->diagnostics); }
    void report(const std::vector<LexicalDiagnostic>& records) {
        ca::core::reportLexerDiagnostics(records, *out, dictionary, scanned.code);
    }

    const std::vector<ca::messages::Message>& messages() {
        out->dump_messages();
        return io.getMessages();
    }

    // "ID line:c1-c2" per message.
    std::vector<std::string> ids() {
        std::vector<std::string> v;
        for (const auto& m : messages()) {
            const auto p = m.getPosition();
            v.push_back(ca::text::toUtf8(m.getMessageTag()) + " " + std::to_string(p.line) + ":" +
                        std::to_string(p.startColumn) + "-" + std::to_string(p.endColumn));
        }
        return v;
    }

    // The source with the changes of one fix applied, the last position first.
    std::u16string apply(const ca::messages::Fix& f) const {
        std::u16string t = scanned.code.sourceText;
        struct Edit {
            std::uint32_t start, end;
            std::u16string text;
        };
        std::vector<Edit> edits;
        for (const auto& c : f.getChanges()) {
            edits.push_back({scanned.map.mapLineColumnToPosition(c.getStartPosition()),
                             scanned.map.mapLineColumnToPosition(c.getEndPosition()), c.getReplacement()});
        }
        std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start > b.start; });
        for (const auto& e : edits) t.replace(e.start - 1, e.end + 1 >= e.start ? e.end + 1 - e.start : 0, e.text);
        return t;
    }
};

LexicalDiagnostic record(std::uint32_t code, std::uint32_t start, std::uint32_t end) {
    LexicalDiagnostic d;
    d.code = code;
    d.range = {start, end};
    return d;
}

TEST(LexicalDiagnostics, EmptyListReportsNothing) {
    Reported r(u"x = 1;\n");
    r.report();
    EXPECT_TRUE(r.messages().empty());
}

TEST(LexicalDiagnostics, EachConditionGivesItsMessageAtItsRange) {
    struct Row {
        const char* source;
        std::vector<std::string> messages;
    };
    const Row rows[] = {
        {"x = 0x1FFu8", {"BADHBHT 1:5-11"}},
        {"x = 0xZZ", {"BADHBH 1:5-8"}},
        {"x = 0b111111111u8", {"BADHBBT 1:5-17"}},
        {"x = 0b12", {"BADHBB 1:5-8"}},
        {"x = 0x10000000000000000", {"HEXTOOLONG 1:5-23"}},
        {"x = 0b11111111111111111111111111111111111111111111111111111111111111111", {"BINARYTOOLONG 1:5-71"}},
        {"x = 1e5.5", {"BADFP 1:5-9"}},
        {"x = 'abc\ny", {"STRIN 1:5-8"}},
        {"x = \"abc", {"DOUQT 1:5-8"}},
        {"x = a $ b", {"BADCH 1:7-7"}},
        {"x = a\xe3\x80\x80\xe2\x82\xac", {"BADSP 1:6-7"}},
        {"end = 1", {"RESWD 1:1-3"}},
        {"x = 1;\n%{\nnot closed  \n", {"INBLK 3:10-10"}},
        {"x = 1; %#ohr", {"EMTAG 1:10-12"}},
        {"x = '\xe2\x80\xae'", {"BADCT 1:5-7"}},
        {"x = a != b", {"BADNE 1:7-8"}},
        {"x = a..b", {"BADOT 1:6-7"}},
    };
    for (const Row& row : rows) {
        Reported r(ca::text::fromUtf8(row.source));
        r.report();
        EXPECT_EQ(r.ids(), row.messages) << row.source;
    }
}

TEST(LexicalDiagnostics, AbandoningConditionsAreStillReported) {
    const std::u16string deep = u"x = " + std::u16string(257, u'(');
    Reported r(deep);
    EXPECT_TRUE(r.scanned.abandoned);
    r.report();
    EXPECT_EQ(r.ids(), std::vector<std::string>{"DEEPN 1:261-261"});
    Reported m(u"x = " + std::u16string(257, u'['));
    m.report();
    EXPECT_EQ(m.ids(), std::vector<std::string>{"MDEEP 1:261-261"});
}

TEST(LexicalDiagnostics, NotEqualFixReplacesTheBang) {
    Reported r(u"if a != b\nend\n");
    r.report();
    const auto& msgs = r.messages();
    ASSERT_EQ(msgs.size(), 1u);
    ASSERT_EQ(msgs[0].getFixes().size(), 1u);
    EXPECT_EQ(msgs[0].getFixes()[0].getMessageTag(), u"BADNEf");
    ASSERT_EQ(msgs[0].getFixes()[0].getChanges().size(), 1u);
    EXPECT_EQ(r.apply(msgs[0].getFixes()[0]), u"if a ~= b\nend\n");
}

TEST(LexicalDiagnostics, DoubleDotHasThreeFixes) {
    Reported r(u"y = f(a)..(b);\n");
    r.report();
    const auto& msgs = r.messages();
    ASSERT_EQ(msgs.size(), 1u);
    const auto& fixes = msgs[0].getFixes();
    ASSERT_EQ(fixes.size(), 3u);
    EXPECT_EQ(fixes[0].getMessageTag(), u"BADOTf");
    EXPECT_EQ(fixes[1].getMessageTag(), u"BADOTg");
    EXPECT_EQ(fixes[2].getMessageTag(), u"BADOTh");
    for (const auto& f : fixes) EXPECT_EQ(f.getChanges().size(), 1u);
    EXPECT_EQ(r.apply(fixes[0]), u"y = f(a)...(b);\n");
    EXPECT_EQ(r.apply(fixes[1]), u"y = f(a).(b);\n");
    EXPECT_EQ(r.apply(fixes[2]), u"y = f(a)(b);\n");
}

TEST(LexicalDiagnostics, OldPragmaWordBecomesCodegen) {
    Reported r(u"function f %#ohr\nend\n");
    r.report();
    const auto& msgs = r.messages();
    ASSERT_EQ(msgs.size(), 1u);
    ASSERT_EQ(msgs[0].getFixes().size(), 1u);
    EXPECT_EQ(msgs[0].getFixes()[0].getMessageTag(), u"EMTAGf");
    EXPECT_EQ(r.apply(msgs[0].getFixes()[0]), u"function f %#codegen\nend\n");
}

TEST(LexicalDiagnostics, BidiFixDeletesEveryRunToTheLineEnd) {
    // Two runs after the start on the string's line, one before it and one on
    // the next line.
    const std::u16string text = u"a = 1; \u202A b = '\u202E\u2066x' + \"\u2069\"; \u202C\nc = '\u202D';\n";
    Reported r(text);
    const auto& records = r.scanned.lexer->diagnostics;
    ASSERT_GE(records.size(), 2u);
    // One record is for the string; report it alone.
    std::vector<LexicalDiagnostic> one;
    for (const auto& d : records) {
        if (d.code == 9 && d.range.start == r.scanned.at(u"'")) one.push_back(d);
    }
    ASSERT_EQ(one.size(), 1u);
    r.report(one);
    const auto& msgs = r.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].getMessageTag(), u"BADCT");
    ASSERT_EQ(msgs[0].getFixes().size(), 1u);
    EXPECT_EQ(msgs[0].getFixes()[0].getChanges().size(), 3u);
    EXPECT_EQ(r.apply(msgs[0].getFixes()[0]), u"a = 1; \u202A b = 'x' + \"\"; \nc = '\u202D';\n");
}

TEST(LexicalDiagnostics, BidiFixEdgeCases) {
    // A run at the very end of the buffer is deleted and the walk stops.
    Reported end(u"% x\u202E\u202E");
    end.report();
    const auto& msgs = end.messages();
    ASSERT_EQ(msgs.size(), 1u);
    ASSERT_EQ(msgs[0].getFixes().size(), 1u);
    EXPECT_EQ(msgs[0].getFixes()[0].getChanges().size(), 1u);
    EXPECT_EQ(end.apply(msgs[0].getFixes()[0]), u"% x");

    // A start on a line feed: the message and its fix, without a change.
    Reported lf(u"x\n\u202E");
    lf.report({record(9, 2, 2)});
    const auto& m2 = lf.messages();
    ASSERT_EQ(m2.size(), 1u);
    ASSERT_EQ(m2[0].getFixes().size(), 1u);
    EXPECT_TRUE(m2[0].getFixes()[0].getChanges().empty());

    // A start outside the buffer throws; the messages before it stay.
    Reported out(u"x = a..b;\n");
    EXPECT_THROW(out.report({record(19, 6, 7), record(9, 99, 99)}), ca::utils::FatalInternalException);
    EXPECT_EQ(out.ids().front(), "BADOT 1:6-7");
}

TEST(LexicalDiagnostics, CodesBeyondTheTableAreSkipped) {
    Reported r(u"x = 1;\ny = 2;\n");
    r.report({record(12, 1, 1), record(22, 2, 2), record(1000, 3, 3), record(12, 8, 8)});
    EXPECT_EQ(r.ids(), (std::vector<std::string>{"BADCH 1:1-1", "BADCH 2:1-1"}));
}

TEST(LexicalDiagnostics, CleanSourceReportsNothing) {
    Reported r(u"%% A cell\nx = [1 -2]; %#ok<NASGU>\nhold on\n");
    r.out->setIncludeUnusedPragmas(false);
    r.report();
    EXPECT_TRUE(r.messages().empty());
}

}  // namespace
