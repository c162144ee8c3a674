#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportFixture.hpp"
#include "parsing/LexicalDiagnostics.hpp"

namespace {

using ca::core::LexicalDiagnostic;

// The lexical pass over a scanned source, with its own records or others.
struct Reported : reporttest::Reported {
    using reporttest::Reported::Reported;
    void report() { report(scanned.lexer->diagnostics); }
    void report(const std::vector<LexicalDiagnostic>& records) {
        ca::core::reportLexerDiagnostics(records, *out, dictionary, scanned.code);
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
