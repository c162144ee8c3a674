// The scanner on random and mutated texts: it never fails other than by
// abandoning, its nodes run forward through the text, and its records lie
// inside the text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "LexerFixture.hpp"

namespace {

// The ASSERT macros return from this helper alone, so callers have to test HasFatalFailure to stop
// at the first bad text.
void expectSound(const std::u16string& text) {
    lexertest::Scanned s(text);
    const auto nodes = s.nodes();
    ASSERT_FALSE(nodes.empty());
    if (!s.abandoned) {
        // The end-of-input node is promised just for a complete scan; an abandoned one may stop at
        // some other token.
        ASSERT_EQ(nodes.back()->kind, TKIND::YYEOI);
        EXPECT_EQ(s.lexer->cursor, 0u);
    }
    std::uint32_t last = 0;
    for (const auto* n : nodes) {
        // Equal positions are allowed, since zero-length tokens such as an added line end share
        // their place with the next token.
        ASSERT_GE(n->getPos(), last) << ca::text::toUtf8(text);
        last = n->getPos();
        // Position is 1-based, so a token ending with the text gives size + 1: the y of "x;y" has
        // 3 + 1 = 4. An empty text has its end node at 1 and gets one unit of slack. The sum is
        // widened to 64 bits so that it cannot wrap.
        ASSERT_LE(static_cast<std::uint64_t>(n->getPos()) + n->text.size(), text.size() + 1 + (text.empty() ? 1 : 0));
        ASSERT_LT(static_cast<unsigned>(n->kind), 200u);
        ASSERT_EQ(n->value, 0u);
    }
    for (const auto& d : s.lexer->diagnostics) {
        ASSERT_LT(d.code, ca::core::kLexicalCodeCount);
        ASSERT_GE(d.range.start, 1u);
        ASSERT_LE(d.range.start, d.range.end);
        // Record ends are inclusive and so may reach size but not size + 1. With a start of at
        // least 1, an empty text can therefore have no records.
        ASSERT_LE(d.range.end, text.size()) << ca::text::toUtf8(text);
    }
}

TEST(LexerProperty, RandomTexts) {
    const char16_t* const fragments[] = {u"x",  u"end", u"if ",  u"function f\n", u"classdef C\n", u"properties\n",
                                      u" ",  u"\n",  u"\r\n", u"'",            u"\"",           u"(",
                                      u")",  u"[",   u"]",    u"{",            u"}",            u"...",
                                      u"..", u".",   u"%",    u"%{\n",         u"%}\n",         u"%#ok<A>",
                                      u"!",  u"!=",  u"=",    u"-",            u"1e",           u"0x1F",
                                      u"0b2", u",",  u";",    u"hold on",      u"\u00a0",       u"\u202e",
                                      u"$",  u"%#ohr", u"%#nolint", u"arguments\n", u"end = 1\n"};
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    std::mt19937 rng(4242);
    for (int round = 0; round < 1500; ++round) {
        std::u16string text;
        // Gives 0 to 29 fragments, so the empty text is covered too.
        const int n = static_cast<int>(rng() % 30);
        for (int i = 0; i < n; ++i) text += fragments[rng() % std::size(fragments)];
        expectSound(text);
        if (HasFatalFailure()) return;
    }
}

TEST(LexerProperty, MutatedCorpus) {
    std::vector<std::u16string> files;
    const std::filesystem::path dir = std::filesystem::path(VLINT_SOURCE_DIR) / "tests" / "fixtures" / "corpus";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".m") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        files.push_back(ca::text::decodeSourceBytes(ss.str()));
    }
    // Needed before the loop below, where an empty list would make the modulo divide by zero.
    ASSERT_FALSE(files.empty());
    // The seed fixes the numbers drawn but not the order in which the directory lists its files,
    // so another machine may mutate different files.
    std::mt19937 rng(99);
    const char16_t inserts[] = {u'\'', u'"', u'%', u'{', u'[', u')', u'.', u'\n', u'!', u'\u2066', u'\u3000', u'#'};
    for (int round = 0; round < 200; ++round) {
        std::u16string text = files[rng() % files.size()];
        // Up to four edits; erasing may empty the text early, and the modulo by its size must not
        // be reached then.
        for (int e = 0; e < 4 && !text.empty(); ++e) {
            const std::size_t at = rng() % text.size();
            if (rng() % 2 == 0) {
                // Removes one to three units; erase clamps the count at the end of the text.
                text.erase(at, 1 + rng() % 3);
            } else {
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), inserts[rng() % std::size(inserts)]);
            }
        }
        expectSound(text);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
