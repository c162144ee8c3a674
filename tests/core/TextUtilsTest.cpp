/*
 * Checks the text helpers on small literals: counting and matching format conversions, recognizing
 * message identifiers and quotes, testing character classes and replacing text. Most cases sit at
 * an edge, such as empty text, a lone percent sign or a range that ends past the text.
 */
#include <gtest/gtest.h>

#include "core/TextUtils.hpp"
#include "platform/base/Exception.hpp"

using namespace ca::utils;

TEST(TextUtils, CountFormatConversions) {
    // A doubled percent sign is literal text, so only %d and %s count.
    EXPECT_EQ(countFormatConversions(u"%d items, 100%% and %s"), 2u);
    EXPECT_EQ(countFormatConversions(u"%"), 0u);
    EXPECT_EQ(countFormatConversions(u""), 0u);
    EXPECT_EQ(countFormatConversions(u"%5.2f%-8s"), 2u);
    EXPECT_EQ(countFormatConversions(u"x%"), 0u);
}

TEST(TextUtils, FormatConversionsMatch) {
    // Arguments may fill the format several times over: 4 go through two conversions twice, while
    // 3 leave the second round half filled. No arguments at all don't match.
    EXPECT_TRUE(formatConversionsMatch(u"%d %d", 4, 4));
    EXPECT_FALSE(formatConversionsMatch(u"%d %d", 3, 3));
    EXPECT_FALSE(formatConversionsMatch(u"%d %d", 0, 0));
    EXPECT_TRUE(formatConversionsMatch(u"plain", 0, 0));
    EXPECT_FALSE(formatConversionsMatch(u"plain", 1, 1));
    EXPECT_TRUE(formatConversionsMatch(u"%d %d", 1, 1));                   // fewer than conversions
    EXPECT_TRUE(formatConversionsMatch(u"%d %d %d", 1, 1000001));          // cell argument
    EXPECT_TRUE(formatConversionsMatch(u"%*d", 2, 2));                     // star counts
    EXPECT_TRUE(formatConversionsMatch(u"%1$d %2$d", 3, 3));               // dollar
}

TEST(TextUtils, MessageIdentifier) {
    struct C { std::u16string t; bool ok; };
    // An identifier needs at least two parts joined by colons, each starting with a letter, and
    // may stand in quotes.
    const std::vector<C> cases = {
        {u"'a:b:c'", true}, {u"pkg:id", true}, {u"a:b", true}, {u"\"x:y1_z\"", true},
        {u"word", false}, {u"", false}, {u"a::b", false}, {u"a:b:", false}, {u"a:1b", false},
        {u"a:_b", false}, {u"a :b", false}, {u":a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isMessageIdentifier(c.t), c.ok);
}

TEST(TextUtils, QuotesAndEquality) {
    EXPECT_TRUE(isSingleQuoted(u"'a'"));
    EXPECT_TRUE(isSingleQuoted(u"''"));
    EXPECT_FALSE(isSingleQuoted(u"'"));
    EXPECT_TRUE(isDoubleQuoted(u"\"a\""));
    EXPECT_TRUE(equalsUnquotedIgnoreCase(u"'Hello'", u"hELLO"));
    // Only single quotes are taken off before comparing. Double quotes stay part of the text, so
    // they must be on both sides.
    EXPECT_FALSE(equalsUnquotedIgnoreCase(u"\"Hello\"", u"hello"));
    EXPECT_TRUE(equalsUnquotedIgnoreCase(u"\"Hello\"", u"\"hello\""));
    EXPECT_TRUE(equalsUnquoted(u"'on'", u"on"));
    EXPECT_FALSE(equalsUnquoted(u"'On'", u"on"));
    EXPECT_TRUE(isValidIdentifier(u"a_1"));
    EXPECT_FALSE(isValidIdentifier(u"_a"));
    EXPECT_FALSE(isValidIdentifier(u"1a"));
    EXPECT_FALSE(isValidIdentifier(u""));
}

TEST(TextUtils, ClassesAndReplace) {
    const std::u16string s = u"AB c";
    EXPECT_TRUE(isAllOfClass(kCharClassUpper, s, 0, 2));
    EXPECT_FALSE(isAllOfClass(kCharClassUpper, s, 0, kToEnd));
    EXPECT_TRUE(isAnyOfClass(kCharClassSpace, s, 1, kToEnd));
    // The text has 4 units, so a start of 4 is already outside; below, 2 + 3 ends at 5.
    EXPECT_THROW(isAllOfClass(kCharClassUpper, s, 4, 1), ca::utils::FatalInternalException);
    EXPECT_THROW(isAnyOfClass(kCharClassUpper, s, 2, 3), ca::utils::FatalInternalException);
    EXPECT_FALSE(hasCharClass64(u""));
    EXPECT_TRUE(hasNoCharClass128(u""));
    EXPECT_TRUE(hasCharClass64(u"a\u00a0b"));
    // Inserted text isn't searched again, so three matches give six letters and the call ends.
    EXPECT_EQ(replaceAll(u"aaa", u"a", u"aa"), u"aaaaaa");
    EXPECT_EQ(replaceAll(u"x.y.z", u".", u""), u"xyz");
}
