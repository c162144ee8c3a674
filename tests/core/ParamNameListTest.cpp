/*
 * Fixes how a comma-separated text becomes a list of names and how that list answers membership
 * questions. Names are compared whole and with their case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ParamNameList.hpp"
#include "platform/base/Text.hpp"

using namespace ca::core;

namespace {
std::vector<std::u16string> namesOf(const ParamNameList& l) { return {l.names().begin(), l.names().end()}; }
}  // namespace

TEST(ParamNameList, Splitting) {
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> names;  // newest first
    };
    // In x,y,x the second x is dropped and y stays in front of the first. A lone comma makes two
    // empty names that merge into one, while empty text makes none. Blanks are kept.
    const Case cases[] = {
        {u"x,y,x", {u"y", u"x"}},
        {u"", {}},
        {u"a,", {u"", u"a"}},
        {u"a,,b", {u"b", u"", u"a"}},
        {u" a , b", {u" b", u" a "}},
        {u",", {u""}},
        {u"a,,", {u"", u"a"}},
    };
    for (const Case& c : cases) {
        ParamNameList l;
        splitAtCommas(l, c.text);
        EXPECT_EQ(namesOf(l), c.names) << ca::text::toUtf8(c.text);
    }
}

TEST(ParamNameList, MembershipAndAllNames) {
    ParamNameList l;
    EXPECT_FALSE(l.contains(u"x"));
    l.allNames = true;
    EXPECT_TRUE(l.contains(u"x"));
    l.allNames = false;
    splitAtCommas(l, u"alpha,beta");
    EXPECT_TRUE(l.contains(u"alpha"));
    EXPECT_FALSE(l.contains(u"alph"));
    EXPECT_FALSE(l.contains(u"Alpha"));
    l.allNames = true;
    EXPECT_FALSE(l.contains(u"gamma"));  // the flag only answers for an empty list

    ParamNameList copy = l;
    // A copy carries over both the names and the flag.
    EXPECT_EQ(namesOf(copy), namesOf(l));
    EXPECT_TRUE(copy.allNames);
}
