/*
 * Checks how built-in messages, fixes and groups turn preset and given hole texts into the
 * arguments of a catalogue lookup. Formatting leaves its key in fl::i18n::lastLookup(), and
 * lastKey and lastArgs read it back from there. That record is shared and holds the latest lookup
 * only, so a check must follow the formatting it is about before anything else is formatted. The
 * last test calls the key factories directly, without this record.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestCatalogue.hpp"
#include "messaging/Format.hpp"
#include "messaging/Items.hpp"
#include "platform/i18n/MessageCatalog.hpp"

using namespace vlint::test;
using ca::EnabledState;

namespace {

// The arguments of the last catalogue lookup, as texts.
std::vector<std::u16string> lastArgs() {
    // std::get throws if an argument holds another type than a text, so a wrong type fails the
    // test too.
    std::vector<std::u16string> out;
    for (const auto& a : fl::i18n::lastLookup().key.getArguments()) out.push_back(std::get<std::u16string>(a));
    return out;
}

std::string lastKey() { return fl::i18n::lastLookup().key.getTextKey(); }

}  // namespace

TEST(BuiltinMessage, CustomTextWinsWithoutLookup) {
    auto m = makeMessage(u"NAMED", 1, u"NITS", &EnabledState::on, {FS{0}});
    m->setCustomMessageText(u"abc");
    // Clearing the record first gives the last check its meaning: it stays invalid only if none of
    // the three calls made a lookup.
    fl::i18n::clearLastLookup();
    EXPECT_EQ(m->getFormattedMessage({}), u"abc");
    EXPECT_EQ(m->getFormattedMessage({u"x", u"y"}), u"abc");
    EXPECT_EQ(m->getFormattedMessageWithDefaults(), u"abc");
    EXPECT_FALSE(fl::i18n::lastLookup().valid);
}

TEST(BuiltinMessage, PresetsThenHoles) {
    auto m = makeMessage(u"TWO", 1, u"NITS", &EnabledState::on, {FS{1}, FS{0}}, {}, {u"pre"});
    // Two holes less one preset leave one to fill. The preset takes the first hole, where FS{1}
    // makes "pre" into PRE; "hole" takes the second, where FS{0} adds quotes. The surplus text is
    // dropped.
    EXPECT_EQ(m->numHolesToFill(), 1u);
    m->getFormattedMessage({u"hole", u"ignored"});
    EXPECT_EQ(lastKey(), "TWO");
    EXPECT_EQ(fl::i18n::lastLookup().key.getCatalogName(), "ZizuDavirudo:caBuiltins");
    EXPECT_EQ(lastArgs(), (std::vector<std::u16string>{u"PRE", u"'hole'"}));
}

// Missing hole texts take their default texts; nothing past the given texts is read.
TEST(BuiltinMessage, MissingHolesTakeDefaults) {
    auto m = makeMessage(u"TWO", 1, u"NITS", &EnabledState::on, {FS{0}, FS{7}});
    m->getFormattedMessage({u"a"});
    EXPECT_EQ(lastArgs(), (std::vector<std::u16string>{u"'a'", getDefaultHoleText(FS{7})}));
    m->getFormattedMessage({});
    EXPECT_EQ(lastArgs(), (std::vector<std::u16string>{getDefaultHoleText(FS{0}), getDefaultHoleText(FS{7})}));
}

TEST(BuiltinMessage, DefaultsAreNotFormatted) {
    auto m = makeMessage(u"ONE", 1, u"NITS", &EnabledState::on, {FS{1}});
    m->getFormattedMessageWithDefaults();
    // FS{1} turns a given text to upper case, as "abc" below shows, but the default text arrives
    // unchanged.
    EXPECT_EQ(lastArgs(), std::vector<std::u16string>{getDefaultHoleText(FS{1})});
    // Text with the catalogue's fallback: key followed by the hole texts.
    auto text = m->getFormattedMessage({u"abc"});
    EXPECT_EQ(text, u"ONE ABC");
}

TEST(BuiltinMessage, CreateItemWithDefaults) {
    // The preset fills the only hole, so the item carries no texts; the preset itself is not among
    // its contents.
    auto none = makeMessage(u"NONE", 1, u"NITS", &EnabledState::on, {FS{0}}, {}, {u"preset"});
    auto item = none->createItemWithDefaults();
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->getMessageHoleContents().empty());
    EXPECT_EQ(item->getDescriptor(), none.get());

    auto two = makeMessage(u"TWO", 1, u"NITS", &EnabledState::on, {FS{3}, FS{5}});
    item = two->createItemWithDefaults();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->getMessageHoleContents(),
              (std::vector<std::u16string>{getDefaultHoleText(FS{3}), getDefaultHoleText(FS{5})}));

    // With six open holes no item is made, and the result tests false, so a caller must check it
    // before use.
    auto six = makeMessage(u"SIX", 1, u"NITS", &EnabledState::on, std::vector<FS>(6, FS{0}));
    EXPECT_FALSE(six->createItemWithDefaults());
}

TEST(BuiltinMessage, CloneTakesDefaults) {
    auto t = makeMessage(u"variableName", 1, u"CUSTOM", &EnabledState::on, {FS{0}}, {u"SEC"});
    // These three changes and the secondary ID must not reach the clone, which starts enabled and
    // with the severity 1 that the template was built with.
    t->setEnabled(false);
    t->setSeverity(Severity{2});
    t->setCustomMessageText(u"custom");
    auto c = t->clone(u"MYVAR");
    EXPECT_EQ(c->getDescriptorID(), u"MYVAR");
    EXPECT_EQ(c->getSuppressionID(), u"MYVAR");
    EXPECT_TRUE(c->getSecondarySuppressionIDs().empty());
    EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(c->getCurrentSeverity(), 1);
    EXPECT_EQ(c->getGroupId(), u"CUSTOM");
    EXPECT_TRUE(c->getFeatureName().empty());
    // The argument 'v' shows that a lookup took place, which the template's custom text would have
    // prevented had it been copied.
    c->getFormattedMessage({u"v"});
    EXPECT_EQ(lastKey(), "variableName");  // same catalogue key as the template
    EXPECT_EQ(lastArgs(), std::vector<std::u16string>{u"'v'"});
}

TEST(BuiltinFix, SameTextForAnyHoles) {
    // The preset fills the fix's only hole, so texts given later change nothing.
    auto f = makeFix(u"NEWLINEf", {u"X"}, {u"abc"});
    EXPECT_EQ(f->numHolesToFill(), 0u);
    const auto text = f->getFormattedMessage({});
    EXPECT_EQ(lastArgs(), std::vector<std::u16string>{u"'abc'"});
    EXPECT_EQ(f->getFormattedMessage({u"x", u"y"}), text);
    EXPECT_EQ(f->getFormattedMessageWithDefaults(), text);
    auto item = f->createItemWithDefaults();
    EXPECT_EQ(item->getDescriptor(), f.get());
    EXPECT_TRUE(item->getMessageHoleContents().empty());
}

TEST(BuiltinDescriptors, EmptyFactoryThrows) {
    // Building a descriptor with an empty factory succeeds; the exception comes when formatting
    // calls it.
    BuiltinMessage m(u"X", u"X", Severity{1}, u"NITS", &EnabledState::on, {}, {}, {}, u"", u"", u"", MsgIdFactory{}, {});
    EXPECT_THROW(m.getFormattedMessage({}), std::bad_function_call);
    BuiltinGroup g(u"G", 0, false, MsgIdFactory{});
    EXPECT_THROW(g.getFormattedMessageWithDefaults(), std::bad_function_call);
}

TEST(KeyFactory, ArgumentsAndCopies) {
    // A factory for 0 arguments ignores the texts it is given. Each call makes a new key, and a
    // use count of 1 shows that the factory keeps no share in it.
    auto none = ca::messaging::makeKeyFactory("NOARGS", 0);
    auto a = none({});
    auto b = none({u"1", u"2", u"3", u"4", u"5"});
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(b->getArguments().empty());
    EXPECT_EQ(b->getCatalogName(), "ZizuDavirudo:caBuiltins");
    EXPECT_EQ(b->getTextKey(), "NOARGS");
    EXPECT_EQ(a.use_count(), 1);

    auto two = ca::messaging::makeKeyFactory("IncompatDirectFix", 2);
    // Only the first two texts are taken, and an empty one still counts as an argument. Index 2 is
    // the place of the text type in the argument variant.
    auto k = two({u"first", u"", u"third"});
    ASSERT_EQ(k->getArguments().size(), 2u);
    EXPECT_EQ(std::get<2>(k->getArguments()[0]), u"first");
    EXPECT_EQ(std::get<2>(k->getArguments()[1]), u"");
    // The copy has its own arguments, so they remain readable after the original key is released.
    resource_core::BaseMsgID copy = *k;
    k.reset();
    EXPECT_EQ(std::get<2>(copy.getArguments()[0]), u"first");
    EXPECT_EQ(copy.getTextKey(), "IncompatDirectFix");
}
