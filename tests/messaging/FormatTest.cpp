/*
 * Checks how a hole text is prepared for a message: quoting, upper-casing, cutting of long texts
 * and the default texts. The format number selects the rule, and numbers without a rule return the
 * text unchanged.
 */
#include <gtest/gtest.h>

#include "messaging/Format.hpp"
#include "platform/base/Text.hpp"

using ca::messaging::format;
using FS = ca::messaging::FormatSpecifier;

TEST(HoleFormat, QuotingAndCaseTable) {
    struct Case {
        int f;
        std::u16string in;
        std::u16string out;
    };
    // Formats 0 and 5 differ only for text that already has quotes: 0 keeps it, 5 adds a second
    // pair. Format 1 upper-cases a lower-case name, quotes one with mixed case and leaves one with
    // a dot alone. Format 4 leaves text with a <...> part unquoted, but in ">a<" the signs are in
    // the wrong order, so it is quoted.
    const Case cases[] = {
        {0, u"abc", u"'abc'"},
        {0, u"'abc'", u"'abc'"},
        {0, u"", u"''"},
        {1, u"abc", u"ABC"},
        {1, u"aBc", u"'aBc'"},
        {1, u"a.b", u"a.b"},
        {1, u"A.b", u"A.b"},
        {1, u"", u""},
        {1, u"stra\u00dfe\u00e9", u"STRA\u00dfE\u00c9"},  // no single upper-case sharp s: kept
        {1, u"x_1", u"X_1"},
        {2, u"abc", u"abc"},
        {2, u"", u""},
        {3, u"+", u"'+'"},
        {3, u"'+", u"'+"},
        {4, u"<abc>", u"<abc>"},
        {4, u"a<b>", u"a<b>"},
        {4, u">a<", u"'>a<'"},
        {4, u"end", u"'end'"},
        {4, u"", u""},
        {4, u"  ", u"  "},
        {5, u"abc", u"'abc'"},
        {5, u"'abc'", u"''abc''"},
        {5, u"", u"''"},
        {6, u"f.v", u"'f.v'"},
        {7, u"abc", u"abc"},
        {8, u"abc", u"abc"},
        {-1, u"abc", u"abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format(FS{c.f}, c.in), c.out) << "format " << c.f << " of " << ca::text::toUtf8(c.in);
    }
}

TEST(HoleFormat, CutAt200) {
    const std::u16string t200(200, u'a');
    const std::u16string t201 = t200 + u"b";
    EXPECT_EQ(format(FS{2}, t200), t200);
    EXPECT_EQ(format(FS{2}, t201), t200 + u"...");
    // The cut comes before the quoting, so the quotes do not count towards the 200: the result has
    // 200 + 3 + 2 = 205 characters.
    EXPECT_EQ(format(FS{0}, t201), u"'" + t200 + u"...'");
    // The cut mark is full stops, so a cut name is no longer upper-cased.
    EXPECT_EQ(format(FS{1}, t201), t200 + u"...");
    EXPECT_EQ(format(FS{1}, t200), std::u16string(200, u'A'));
}

TEST(HoleFormat, DefaultHoleTexts) {
    // Addresses are compared: the function returns a reference, and formats 0 and 2 share one text
    // object.
    EXPECT_EQ(&getDefaultHoleText(FS{0}), &getDefaultHoleText(FS{2}));
    EXPECT_TRUE(getDefaultHoleText(FS{8}).empty());
    EXPECT_TRUE(getDefaultHoleText(FS{-3}).empty());
    for (int f = 0; f <= 7; ++f) EXPECT_FALSE(getDefaultHoleText(FS{f}).empty()) << f;
    EXPECT_NE(getDefaultHoleText(FS{3}), getDefaultHoleText(FS{7}));
}
