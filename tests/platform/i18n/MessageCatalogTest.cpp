/*
 * Checks how message templates are filled, how a lookup falls back to the key, and how characters
 * are classed. The last lookup is remembered beyond the call that made it, so the test that reads
 * it clears it first.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/i18n/CharClass.hpp"
#include "platform/i18n/MessageCatalog.hpp"

using namespace fl::i18n;
using resource_core::BaseMsgID;
using resource_core::MsgArgument;

TEST(MessageCatalog, FillTemplate) {
    // Holes count from one, so {3} is the number 7 and {4} the narrow text.
    const std::vector<MsgArgument> args{std::u16string(u"'a'"), std::u16string(u"b"), std::int64_t{7}, std::string("n")};
    struct Case {
        std::u16string tmpl, out;
    };
    // A doubled opening brace gives one brace, and a hole past the last argument gives nothing.
    // Holes that are not a number from one up, or are not closed, stay as written. In "{{{1}}" the
    // first two braces become "{", then {1} is filled and the last brace is plain text.
    const Case cases[] = {
        {u"{1} then {2}", u"'a' then b"},
        {u"{2}{1}{2}", u"b'a'b"},
        {u"{3} and {4}", u"7 and n"},
        {u"beyond {5}.", u"beyond ."},
        {u"{{1} {0} {x} {", u"{1} {0} {x} {"},
        {u"no holes", u"no holes"},
        {u"{01}", u"'a'"},
        {u"{{{1}}", u"{'a'}"},
        {u"x{1", u"x{1"},
        {u"{{", u"{"},
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(fillTemplate(c.tmpl, args), c.out);
    EXPECT_EQ(fillTemplate(u"{1}", {}), u"");
}

TEST(MessageCatalog, LookupFallbackAndHook) {
    clearLastLookup();
    EXPECT_FALSE(lastLookup().valid);
    BaseMsgID key("ZizuDavirudo:caBuiltins", "NOSUCHKEY", 2);
    // Arguments are set from index zero, though templates number them from one.
    key.setArgument(0, u"'x'");
    key.setArgument(1, u"");
    // An unknown key yields its own name, then each argument after a space; the empty second
    // argument leaves the space at the end.
    EXPECT_EQ(MessageCatalog::get_message(key, QzLocale::global()), u"NOSUCHKEY 'x' ");
    ASSERT_TRUE(lastLookup().valid);
    EXPECT_EQ(lastLookup().key.getTextKey(), "NOSUCHKEY");
    EXPECT_EQ(lastLookup().key.getArguments().size(), 2u);

    // A table text, and the same key in another catalogue.
    BaseMsgID name("ZizuDavirudo:caBuiltins", "INUMB", 0);
    EXPECT_TRUE(MessageCatalog::findTemplate("ZizuDavirudo:caBuiltins", "INUMB").has_value());
    EXPECT_NE(MessageCatalog::get_message(name, QzLocale::global()), u"INUMB");
    BaseMsgID other("Other:cat", "INUMB", 0);
    // The catalogue is part of the lookup, so a key known elsewhere falls back to its name here.
    EXPECT_EQ(MessageCatalog::get_message(other, QzLocale::global()), u"INUMB");
}

TEST(MessageCatalog, ThreadsShareTheTable) {
    std::u16string a, b;
    std::thread t1([&] { a = MessageCatalog::get_message(BaseMsgID("ZizuDavirudo:caBuiltins", "IPATH", 0), QzLocale::global()); });
    std::thread t2([&] { b = MessageCatalog::get_message(BaseMsgID("ZizuDavirudo:caBuiltins", "IPATH", 0), QzLocale::global()); });
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
    // Without this, two failed lookups giving empty texts would pass as equal.
    EXPECT_FALSE(a.empty());
}

TEST(CharClass, UpperLowerAndSpace) {
    EXPECT_TRUE(isUpper(u'A'));
    EXPECT_FALSE(isUpper(u'a'));
    EXPECT_TRUE(isUpper(u'\u00c9'));
    EXPECT_TRUE(isLower(u'\u00e9'));
    EXPECT_TRUE(isUpper(u'\u0416'));  // Cyrillic
    EXPECT_FALSE(isUpper(u'1'));
    EXPECT_FALSE(isUpper(u'\xd800'));
    EXPECT_TRUE(isSpaceOrControl(u' '));
    EXPECT_TRUE(isSpaceOrControl(u'\t'));
    // One of the two wide spaces being accepted is enough here.
    EXPECT_TRUE(isSpaceOrControl(u'\u00a0') || isSpaceOrControl(u'\u2003'));
    EXPECT_FALSE(isSpaceOrControl(u'a'));
    EXPECT_EQ(toUpper(u"abc_\u00e9\u0436z"), u"ABC_\u00c9\u0416Z");
    // A surrogate pair must come through whole, with neither half changed.
    const std::u16string pair = u"\xd83d\xde00";
    EXPECT_EQ(toUpper(pair), pair);
}
