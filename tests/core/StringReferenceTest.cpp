/*
 * Checks comparing and cutting of StringReference, a view given by a pointer and a length.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/StringReference.hpp"

using ca::utils::StringReference;

TEST(StringReference, Comparisons) {
    // The view covers only three units of a longer literal, so "def" must not influence a result.
    const StringReference abc(u"abcdef", 3);
    struct Case {
        int got;
        int sign;
    };
    const char16_t chars[] = u"xxABCxx";
    const Case cases[] = {
        {abc.compare(u"abc"), 0},
        {abc.compare(u"abd"), -1},
        {abc.compare(u"ab"), 1},
        {abc.compare(u"abcd"), -1},
        {abc.compare(1, 5, u"bc"), 0},   // clamped to the end
        {abc.compare(3, 1, u""), 0},     // from the end: empty
        {abc.compare(0, 2, chars, 2, 2), 1},
        {abc.compareIgnoreCase(u"ABC"), 0},
        {abc.compareIgnoreCase(0, 3, chars, 2, 3), 0},
        {abc.compareIgnoreCase(u"ABD"), -1},
        {StringReference().compare(StringReference()), 0},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Only the sign counts: "ab" against "AB" gives some positive number, as lower case has
        // the higher codes.
        EXPECT_EQ((c.got > 0) - (c.got < 0), c.sign) << i;
        ++i;
    }
}

TEST(StringReference, Substr) {
    const StringReference s(u"hello");
    EXPECT_EQ(s.substr(1, 3), u"ell");
    EXPECT_EQ(s.substr(3, 10), u"lo");
    // Starting exactly at the end is allowed and gives an empty string; one further throws.
    EXPECT_EQ(s.substr(5, 1), u"");
    EXPECT_THROW(s.substr(6, 1), std::out_of_range);
}
