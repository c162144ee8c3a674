// Nesting limits, position counting and the tiling property of the tokenizer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TokenDump.hpp"

namespace {

using vtoktest::scan;

bool isAbandoning(std::uint8_t code) {
    return code == vtok::kParensTooDeep || code == vtok::kMatrixTooDeep || code == vtok::kCommentsTooDeep ||
           code == vtok::kBlocksTooDeep || code == vtok::kTokenTooLong;
}

// Lengths tile the text, every code is one the scanner accepts, and an
// abandoning code is the last token.
void expectWellFormed(const std::u16string& text) {
    const auto tokens = scan(text);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& t = tokens[i];
        ASSERT_TRUE(vtok::isProducedCode(t.code)) << "code " << unsigned(t.code) << " in " << ca::text::toUtf8(text);
        sum += t.length;
        if (isAbandoning(t.code)) {
            ASSERT_EQ(i + 1, tokens.size());
            ASSERT_LE(sum, text.size());
            return;
        }
        if (t.length == 0) {
            const bool zeroLengthKind = t.code == vtok::kComma || t.code == vtok::kReservedWordMarker ||
                                        t.code == vtok::kFinalLineEnd || t.code == vtok::kContinuationLineEnd;
            ASSERT_TRUE(zeroLengthKind) << "zero-length " << vtok::codeName(t.code) << " in " << ca::text::toUtf8(text);
        }
    }
    ASSERT_EQ(sum, text.size()) << ca::text::toUtf8(text);
}

struct LimitRow {
    std::string name;
    std::u16string text;
    std::uint8_t lastCode;
    std::uint32_t lastStart;  // 0-based start of the abandoning token
};

std::u16string repeat(std::u16string_view s, unsigned n) {
    std::u16string out;
    for (unsigned i = 0; i < n; ++i) out += s;
    return out;
}

TEST(VtokLimits, EachLimitAbandonsAtItsToken) {
    const unsigned deep = vtok::kMaxBracketDepth + 1;
    std::vector<LimitRow> rows = {
        {"parentheses", u"x = " + repeat(u"(", deep), vtok::kParensTooDeep, 4 + deep - 1},
        {"index braces", u"x = " + repeat(u"c{", deep), vtok::kParensTooDeep, 4 + 2 * (deep - 1) + 1},
        {"brackets", u"x = " + repeat(u"[", deep), vtok::kMatrixTooDeep, 4 + deep - 1},
        {"cell braces", u"x = " + repeat(u"{", deep), vtok::kMatrixTooDeep, 4 + deep - 1},
        {"blocks", repeat(u"if x\n", vtok::kMaxBlockDepth + 1), vtok::kBlocksTooDeep, 5 * vtok::kMaxBlockDepth},
        {"block comments", repeat(u"%{\n", vtok::kMaxBlockCommentDepth + 1), vtok::kCommentsTooDeep,
         3 * vtok::kMaxBlockCommentDepth},
    };
    for (const auto& r : rows) {
        const auto tokens = scan(r.text);
        ASSERT_FALSE(tokens.empty()) << r.name;
        EXPECT_EQ(tokens.back().code, r.lastCode) << r.name;
        EXPECT_EQ(tokens.back().start, r.lastStart) << r.name;
        VTOK tok;
        tok.initialize(r.text.data(), static_cast<std::uint32_t>(r.text.size()), true);
        std::uint32_t w = 0;
        while ((w = tok.next_token()) != 0 && vtok::wordCode(w) != r.lastCode) {
        }
        EXPECT_EQ(tok.next_token(), 0u) << r.name << ": nothing after an abandoning token";
        EXPECT_EQ(tok.next_token(), 0u) << r.name;
    }
}

TEST(VtokLimits, DepthsAtTheLimitAreAccepted) {
    const unsigned n = vtok::kMaxBracketDepth;
    const std::vector<std::u16string> texts = {
        u"x = " + repeat(u"(", n) + repeat(u")", n),
        u"x = " + repeat(u"[", n) + repeat(u"]", n),
        repeat(u"if x\n", vtok::kMaxBlockDepth) + repeat(u"end\n", vtok::kMaxBlockDepth) + u"if y\nend\n",
        repeat(u"%{\n", vtok::kMaxBlockCommentDepth) + repeat(u"%}\n", vtok::kMaxBlockCommentDepth) + u"%{\n%}\n",
        // Closed brackets and blocks free their level again.
        repeat(u"x = (((1)));\n", 300),
        // Functions without end do not pile up.
        repeat(u"function f\nx = 1;\n", 300),
    };
    for (const auto& t : texts) {
        for (const auto& tok : scan(t)) EXPECT_FALSE(isAbandoning(tok.code)) << ca::text::toUtf8(t.substr(0, 40));
        expectWellFormed(t);
    }
}

TEST(VtokLimits, TokenLongerThanTheWordCanHold) {
    const std::uint32_t n = vtok::kMaxTokenLength;
    // One character longer than a length field holds: abandoned at its start.
    std::u16string comment = u"x = 1; %" + std::u16string(n, u'a');
    auto tokens = scan(comment);
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.back().code, vtok::kTokenTooLong);
    EXPECT_EQ(tokens.back().start, 7u);
    EXPECT_EQ(tokens.back().length, 1u);
    // Exactly the largest length is still one token.
    comment.pop_back();
    tokens = scan(comment);
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens[tokens.size() - 2].code, vtok::kComment);
    EXPECT_EQ(tokens[tokens.size() - 2].length, n);
    // Blanks are only split: the longest token first, then the rest.
    const std::u16string blanks = u"x" + std::u16string(n + 5, u' ') + u"y";
    expectWellFormed(blanks);
    tokens = scan(blanks);
    ASSERT_GE(tokens.size(), 4u);
    EXPECT_EQ(tokens[1].code, vtok::kBlanks);
    EXPECT_EQ(tokens[1].length, n);
    EXPECT_EQ(tokens[2].code, vtok::kBlanks);
    EXPECT_EQ(tokens[2].length, 5u);
    EXPECT_EQ(tokens[3].start, n + 6);
}

TEST(VtokPositions, BlankRunsAreOneToken) {
    // Runs of every length up to two groups of four, of spaces alone and
    // with tabs and form feeds inside, before a word, a line end or the end.
    const std::u16string mixes[] = {u"         ", u" \t  \f    ", u"    \t    ", u"\f\f\f\f\f\f\f\f\f"};
    const std::u16string afters[] = {u"y", u"\n", u""};
    for (const auto& mix : mixes) {
        for (std::size_t n = 1; n <= 9; ++n) {
            for (const auto& after : afters) {
                const std::u16string text = u"x" + mix.substr(0, n) + after;
                const auto tokens = scan(text);
                ASSERT_GE(tokens.size(), 2u);
                EXPECT_EQ(tokens[1].code, vtok::kBlanks) << ca::text::toUtf8(text);
                EXPECT_EQ(tokens[1].start, 1u);
                EXPECT_EQ(tokens[1].length, n) << ca::text::toUtf8(text);
            }
        }
    }
}

// The first LF or CR at or after from, or the text's end.
std::size_t firstLineEnd(const std::u16string& text, std::size_t from) {
    const std::size_t at = text.find_first_of(u"\n\r", from);
    return at == std::u16string::npos ? text.size() : at;
}

TEST(VtokPositions, CommentLinesEndAtTheFirstLineEnd) {
    // Lengths on both sides of a group of eight, before each line end, the
    // end of the text, and a line end after wide characters.
    const std::u16string afters[] = {u"\n", u"\r", u"\r\n", u"", u"\u0a0d\u0d0a\n"};
    for (std::size_t n = 0; n <= 19; ++n) {
        for (const auto& after : afters) {
            const std::u16string body(n, u'c');
            const std::u16string comment = u"% " + body + after + u"x";
            EXPECT_EQ(scan(comment)[0].length, firstLineEnd(comment, 0)) << ca::text::toUtf8(comment);
            // A line inside a block comment holds its line end.
            const std::u16string block = u"%{\n" + body + after + u"y\n%}\n";
            const auto tokens = scan(block);
            ASSERT_GE(tokens.size(), 2u);
            std::size_t lineEnd = firstLineEnd(block, 3);
            lineEnd += block.compare(lineEnd, 2, u"\r\n") == 0 ? 2 : 1;
            EXPECT_EQ(tokens[1].code, vtok::kBlockCommentLine);
            EXPECT_EQ(tokens[1].length, lineEnd - 3) << ca::text::toUtf8(block);
        }
    }
}

TEST(VtokPositions, UpdateLcCountsLinesAndColumns) {
    const std::u16string text = u"ab\r\n%{\r\nx\n%}\rc = [1\n2];...\r\nd";
    VTOK tok;
    tok.initialize(text.data(), static_cast<std::uint32_t>(text.size()), true);
    std::uint32_t line = 1, column = 1, base = 1, offset = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> starts;  // line and column of each token
    for (std::uint32_t w = tok.next_token(); w != 0; w = tok.next_token()) {
        starts.emplace_back(line, column);
        tok.update_lc(line, column, base, offset, w);
    }
    EXPECT_EQ(base + offset, text.size() + 1);
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {1, 1},  // ab
        {1, 3},  // CRLF
        {2, 1},  // %{ line
        {3, 1},  // x line
        {4, 1},  // %} line (CR)
        {5, 1},  // c
        {5, 2},  // blank
        {5, 3},  // =
        {5, 4},  // blank
        {5, 5},  // [
        {5, 6},  // 1
        {5, 7},  // LF in brackets
        {6, 1},  // 2
        {6, 2},  // ]
        {6, 3},  // ;
        {6, 4},  // ...
        {6, 7},  // continuation CRLF
        {7, 1},  // d
        {7, 2},  // final zero-length line end
    };
    EXPECT_EQ(starts, expected);
    EXPECT_EQ(line, 7u);
    EXPECT_EQ(column, 2u);
}

TEST(VtokPositions, ZeroLengthTokensAndPendingWords) {
    // The zero-length comma and the marker stand right before their token.
    auto tokens = scan(u"[a -b]");
    ASSERT_EQ(tokens.size(), 8u);
    EXPECT_EQ(tokens[3].code, vtok::kComma);
    EXPECT_EQ(tokens[3].length, 0u);
    EXPECT_EQ(tokens[3].start, 3u);
    EXPECT_EQ(tokens[4].code, vtok::kMinus);
    EXPECT_EQ(tokens[4].start, 3u);
    // An empty text has no token at all; a null text is an empty one.
    EXPECT_TRUE(scan(u"").empty());
    VTOK tok;
    tok.initialize(nullptr, 5, true);
    EXPECT_EQ(tok.next_token(), 0u);
    // initialize starts afresh.
    const std::u16string a = u"%{\nx";
    tok.initialize(a.data(), static_cast<std::uint32_t>(a.size()), true);
    while (tok.next_token() != 0) {
    }
    EXPECT_TRUE(tok.in_block_comment(nullptr));
    const std::u16string b = u"x";
    tok.initialize(b.data(), static_cast<std::uint32_t>(b.size()), true);
    EXPECT_EQ(tok.next_token(), vtok::makeWord(vtok::kIdentifier, 1));
    EXPECT_FALSE(tok.in_block_comment(nullptr));
}

// Fragments that exercise every lexer path.
const char16_t* const kFragments[] = {
    u"x",    u"end",  u"if",    u"function", u"classdef", u"properties", u"arguments", u"methods", u" ",
    u"  ",   u"\t",   u"\n",    u"\r\n",     u"\r",       u"'",          u"\"",        u"''",      u"(",
    u")",    u"[",    u"]",     u"{",        u"}",        u"...",        u"..",        u".",       u"%",
    u"%%",   u"%{",   u"%}",    u"%#ok",     u"!",        u"!=",         u"=",         u"==",      u"~",
    u"-",    u"+",    u"1",     u"1.5",      u"1e",       u"0x1F",       u"0b2",       u".5",      u",",
    u";",    u"@",    u"?",     u"hold on",  u"\u00a0",   u"\u202e",     u"\U0001F600", u"\xd800", u"$",
    u"_",    u"e",    u"i",     u"\x0b",     u"\x00",     u"\f",
};

TEST(VtokProperty, RandomTextsTileExactly) {
    std::mt19937 rng(12345);
    const std::size_t fragmentCount = sizeof(kFragments) / sizeof(kFragments[0]);
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        const int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            if (rng() % 8 == 0) {
                text.push_back(static_cast<char16_t>(rng() % 0x3000));
            } else {
                const char16_t* p = kFragments[rng() % fragmentCount];
                text += p[0] == 0 ? std::u16string(1, u'\0') : std::u16string(p);
            }
        }
        expectWellFormed(text);
        if (HasFatalFailure()) return;
    }
}

// next_token_after_blanks gives the words of next_token, each blanks word
// it passes over reported in skipped, in every state the fragments reach.
TEST(VtokProperty, PassingOverBlanksKeepsTheWords) {
    std::mt19937 rng(777);
    const std::size_t fragmentCount = sizeof(kFragments) / sizeof(kFragments[0]);
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        const int n = static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i) {
            const char16_t* p = kFragments[rng() % fragmentCount];
            text += p[0] == 0 ? std::u16string(1, u'\0') : std::u16string(p);
            if (rng() % 3 == 0) text += std::u16string(rng() % 6, rng() % 2 ? u' ' : u'\t');
        }
        VTOK plain;
        plain.initialize(text.data(), static_cast<std::uint32_t>(text.size()), true);
        std::vector<std::uint32_t> expected;
        for (std::uint32_t w = plain.next_token(); w != 0 && expected.size() <= 4 * text.size() + 16; w = plain.next_token())
            expected.push_back(w);
        VTOK skipping;
        skipping.initialize(text.data(), static_cast<std::uint32_t>(text.size()), true);
        std::vector<std::uint32_t> got;
        for (;;) {
            std::uint32_t skipped = 7;
            const std::uint32_t w = skipping.next_token_after_blanks(skipped);
            if (skipped != 0) got.push_back(vtok::makeWord(vtok::kBlanks, skipped));
            if (w == 0 || got.size() > 4 * text.size() + 16) break;
            got.push_back(w);
        }
        ASSERT_EQ(got, expected) << ca::text::toUtf8(text);
    }
}

}  // namespace
