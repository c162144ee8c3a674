/*
 * Checks message and fix items, which pair a descriptor with the raw texts for its holes.
 * Comparison goes by descriptor ID and hole texts, not by descriptor address, and copies keep
 * both. The last test covers the helpers that look up an ID in a dictionary and wrap the result in
 * an item.
 */
#include <gtest/gtest.h>

#include "TestCatalogue.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/Items.hpp"

using namespace vlint::test;
using ca::EnabledState;

TEST(Item, IsSameTable) {
    auto a = makeMessage(u"A", 1, u"NITS", &EnabledState::on, {FS{0}, FS{0}});
    auto a2 = makeMessage(u"A", 1, u"NITS", &EnabledState::on, {FS{0}, FS{0}});  // other descriptor, same ID
    auto b = makeMessage(u"B", 1, u"NITS", &EnabledState::on, {FS{0}, FS{0}});
    // The items keep these addresses, so the owning pointers above must live until the table is
    // done.
    const IMessageDescriptor* pa = a.get();
    const IMessageDescriptor* pa2 = a2.get();
    const IMessageDescriptor* pb = b.get();
    struct Case {
        MessageItem x, y;
        bool same;
    };
    // Hole texts are compared exactly and in order: abc differs from ABC, and a difference in the
    // second text alone is enough.
    const Case cases[] = {
        {MessageItem(pa, u"abc"), MessageItem(pa, u"abc"), true},
        {MessageItem(pa, u"abc"), MessageItem(pa, u"ABC"), false},
        {MessageItem(pa, u"abc"), MessageItem(pb, u"abc"), false},
        {MessageItem(pa, u"abc"), MessageItem(pa2, u"abc"), true},
        {MessageItem(pa, u"abc", u"d"), MessageItem(pa, u"abc", u"e"), false},
        // Different numbers of hole texts are never the same, either way round.
        {MessageItem(pa), MessageItem(pa, u"abc"), false},
        {MessageItem(pa, u"abc"), MessageItem(pa), false},
        {MessageItem(pa, u"abc", u"d"), MessageItem(pa, u"abc"), false},
        {MessageItem(pa), MessageItem(pa), true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].x.isSame(&cases[i].y), cases[i].same) << "case " << i;
    }
    // A null argument is allowed and counts as different.
    EXPECT_FALSE(MessageItem(pa).isSame(nullptr));
}

TEST(Item, FixAndMessageOfOneIdCompareByIdOnly) {
    auto m = makeMessage(u"SAME", 1, u"NITS", &EnabledState::on);
    auto f = makeFix(u"SAME", {});
    MessageItem mi(static_cast<const IMessageDescriptor*>(m.get()));
    FixItem fi(f.get());
    // The kind of item plays no part in the comparison. Where a message and a fix may share an ID,
    // the caller has to ask isMessage or isFix as well.
    EXPECT_TRUE(mi.isSame(&fi));
    EXPECT_TRUE(mi.isMessage());
    EXPECT_FALSE(mi.isFix());
    EXPECT_TRUE(fi.isFix());
}

TEST(Item, RawHolesCopiesAndSuppressionId) {
    auto t = makeMessage(u"variableName", 1, u"CUSTOM", &EnabledState::on, {FS{0}});
    // The clone takes a new ID but keeps the template's text and hole formats, so both give the
    // same formatted message below.
    auto c = t->clone(u"MYVAR");
    const IMessageDescriptor* pc = c.get();
    MessageItem item(pc, u"abc");
    EXPECT_EQ(item.getSuppressionID(), u"MYVAR");
    // The hole text is stored as given; format 0 adds its quotes only when the message text is
    // built.
    EXPECT_EQ(item.getMessageHoleContents(), std::vector<std::u16string>{u"abc"});
    EXPECT_EQ(item.getFormattedMessage(), t->getFormattedMessage({u"abc"}));

    MessageItem copy(item);
    EXPECT_EQ(copy.getDescriptorID(), u"MYVAR");
    EXPECT_EQ(copy.getMessageHoleContents(), item.getMessageHoleContents());
    EXPECT_EQ(copy.getFormattedMessage(), item.getFormattedMessage());
    // The copy gives up its contents here, so the check after it compares with the original item.
    MessageItem moved(std::move(copy));
    EXPECT_EQ(moved.getFormattedMessage(), item.getFormattedMessage());
}

TEST(ItemMakers, BuiltinItems) {
    MessageDictionary d(makeCatalogue());
    auto m = ca::messaging::makeBuiltinMessageItem(d, u"AGROW");
    // ASSERT stops the test on an empty result, which the next line would dereference. The makers
    // return an empty pointer for an unknown ID, as the NOPE checks show.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->getDescriptor(), d.getBuiltinMessage(u"AGROW"));
    EXPECT_TRUE(m->getMessageHoleContents().empty());
    auto w = ca::messaging::makeBuiltinMessageItemWithArgument(d, u"NAMED", u"x");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->getMessageHoleContents(), std::vector<std::u16string>{u"x"});
    auto f = ca::messaging::makeBuiltinFixItem(d, u"AGROWf");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getDescriptor(), d.getBuiltinFix(u"AGROWf"));
    EXPECT_FALSE(ca::messaging::makeBuiltinMessageItem(d, u"NOPE"));
    EXPECT_FALSE(ca::messaging::makeBuiltinFixItem(d, u"NOPE"));
    // The largest 32-bit unsigned value must come out in full and without a sign.
    EXPECT_EQ(ca::messaging::toU16String(4294967295u), u"4294967295");
    EXPECT_EQ(ca::messaging::toU16String(0), u"0");
}
