/*
 * Checks descriptors on their own, without a dictionary: which default states accept changes, what
 * a reset restores and how suppression IDs and hole formats are looked up. A descriptor has a
 * default state and a current one; setters change the current values, and reset copies the
 * defaults back. A feature switch moves the default through a callback, so several tests toggle
 * that shared switch and one does so from a second thread while descriptors are built and
 * destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "TestCatalogue.hpp"
#include "messaging/Items.hpp"
#include "platform/base/Features.hpp"

using namespace vlint::test;
using ca::EnabledState;

TEST(EnabledState, Table) {
    EXPECT_FALSE(EnabledState::off.isEnabled());
    EXPECT_TRUE(EnabledState::off.canBeDisabled());
    EXPECT_FALSE(EnabledState::offHidden.isEnabled());
    EXPECT_FALSE(EnabledState::offHidden.canBeDisabled());
    EXPECT_TRUE(EnabledState::on.isEnabled());
    EXPECT_TRUE(EnabledState::on.canBeDisabled());
    EXPECT_TRUE(EnabledState::onAlways.isEnabled());
    EXPECT_FALSE(EnabledState::onAlways.canBeDisabled());
}

// Every setter per default state: only off and on can be configured.
TEST(MessageDescriptor, GuardedSettersPerState) {
    struct Case {
        const EnabledState* state;
        bool configurable;
        bool enabledAtStart;
    };
    // The four states are the combinations of two flags, so each pair with the same starting state
    // differs only in whether setters are obeyed.
    for (Case c : {Case{&EnabledState::off, true, false}, Case{&EnabledState::on, true, true},
                   Case{&EnabledState::offHidden, false, false}, Case{&EnabledState::onAlways, false, true}}) {
        auto m = makeMessage(u"X", 0, u"NITS", c.state);
        // Gives each row its own number in a failure report: offHidden 0, onAlways 1, off 2 and on
        // 3.
        SCOPED_TRACE(c.enabledAtStart + 2 * c.configurable);
        EXPECT_EQ(m->canBeConfigured(), c.configurable);
        EXPECT_EQ(m->canBeDisabled(), c.configurable);
        EXPECT_EQ(m->isEnabled(), c.enabledAtStart);
        EXPECT_EQ(m->isEnabledByDefault(), c.enabledAtStart);

        // The opposite of the starting state is requested, so a setter that skipped its guard
        // would show. Asking for the present state would prove nothing.
        m->setEnabled(!c.enabledAtStart);
        m->setSeverity(Severity{2});
        m->setCustomMessageText(u"abc");
        EXPECT_EQ(m->isEnabled(), c.configurable ? !c.enabledAtStart : c.enabledAtStart);
        // Level and text follow the same guard as the state: a refused change leaves level 0 and
        // the text X, without an error.
        EXPECT_EQ(m->getCurrentSeverity(), c.configurable ? 2 : 0);
        EXPECT_EQ(m->getDefaultSeverity(), 0);
        EXPECT_EQ(m->getFormattedMessage({}), c.configurable ? u"abc" : u"X");
        EXPECT_EQ(m->isEnabledByDefault(), c.enabledAtStart);

        // One reset must undo state, level and text together; for the two fixed states it has
        // nothing to undo.
        m->reset();
        EXPECT_EQ(m->isEnabled(), c.enabledAtStart);
        EXPECT_EQ(m->getCurrentSeverity(), 0);
        EXPECT_EQ(m->getFormattedMessage({}), u"X");
    }
}

TEST(MessageDescriptor, EmptyCustomTextClears) {
    auto m = makeMessage(u"X", 0, u"NITS", &EnabledState::on);
    m->setCustomMessageText(u"abc");
    // On the descriptor an empty text removes the custom one. The dictionary's configureMessage
    // differs: there an empty text in a setting means no change.
    m->setCustomMessageText(u"");
    EXPECT_EQ(m->getFormattedMessage({}), u"X");
}

TEST(MessageDescriptor, SuppressionIsExact) {
    auto m = makeMessage(u"AGROW", 0, u"NITS", &EnabledState::on, {}, {u"OLDID", u"OTHER"});
    // The message's own ID counts as well as the listed secondary ones. Case differences, prefixes
    // and the empty string do not match.
    EXPECT_TRUE(m->isSuppressedBy(u"AGROW"));
    EXPECT_TRUE(m->isSuppressedBy(u"OTHER"));
    EXPECT_FALSE(m->isSuppressedBy(u"agrow"));
    EXPECT_FALSE(m->isSuppressedBy(u"AGRO"));
    EXPECT_FALSE(m->isSuppressedBy(u""));
}

TEST(MessageDescriptor, ReleaseInformationAndSpecifiers) {
    ReleaseInformationMap rel{{ca::messages::ReleaseInformation{0}, u"Q2018a"}};
    BuiltinMessage m(u"X", u"X", Severity{1}, u"NITS", &EnabledState::on, {FS{3}, FS{5}}, {}, rel, u"anchor", u"folder",
                     u"map", ca::messaging::makeKeyFactory("X", 2), {});
    EXPECT_EQ(m.getReleaseInformation(ca::messages::ReleaseInformation{0}), u"Q2018a");
    // A release without an entry yields an empty text and no exception.
    EXPECT_EQ(m.getReleaseInformation(ca::messages::ReleaseInformation{3}), u"");
    // Positions count from 0, so position 1 holds FS{5}. Position 2 lies past the end and simply
    // compares as false, unlike getFormatSpecifier, which throws.
    EXPECT_TRUE(m.isFormatSpecifier(1, FS{5}));
    EXPECT_FALSE(m.isFormatSpecifier(1, FS{3}));
    EXPECT_FALSE(m.isFormatSpecifier(2, FS{5}));
    EXPECT_EQ(m.getDocAnchorID(), u"anchor");
    EXPECT_EQ(m.getHelpFolder(), u"folder");
    EXPECT_EQ(m.getHelpMap(), u"map");

    // The using-declarations take over the constructors and make getFormatSpecifier public here,
    // so that the test can call it directly.
    struct Peek : BuiltinMessage {
        using BuiltinMessage::BuiltinMessage;
        using BuiltinMessage::getFormatSpecifier;
    };
    Peek p(u"X", u"X", Severity{1}, u"NITS", &EnabledState::on, {FS{3}}, {}, {}, u"", u"", u"",
           ca::messaging::makeKeyFactory("X", 1), {});
    EXPECT_EQ(p.getFormatSpecifier(0), 3);
    try {
        p.getFormatSpecifier(1);
        FAIL() << "expected out_of_range";
    } catch (const std::out_of_range& e) {
        // The exact wording is compared, so an exception of the same type with another text fails
        // the test.
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
}

// The default state follows the feature switch from its first change on.
TEST(MessageDescriptor, FeatureSwitchDrivesDefaultState) {
    // The switch is reached by name and outlives any one descriptor, so the guard is held for the
    // whole test.
    foundation::feature::ScopedFeature restore("CADebugMessages", true);
    auto m = std::make_unique<BuiltinMessage>(u"DEBUGMSG", u"DEBUGMSG", Severity{1}, u"CUSTOM", &EnabledState::on,
                                              std::vector<FS>{}, std::vector<std::u16string>{}, ReleaseInformationMap{},
                                              u"", u"", u"", ca::messaging::makeKeyFactory("DEBUGMSG", 0),
                                              std::vector<std::u16string>{}, "CADebugMessages");
    EXPECT_EQ(m->getFeatureName(), "CADebugMessages");
    EXPECT_TRUE(m->isEnabled());

    foundation::feature::setEnabled("CADebugMessages", false);
    // The default moves as soon as the switch does, while the current state still holds the old
    // value. Code that reads both between a switch change and a reset sees them disagree.
    EXPECT_EQ(m->getDefaultEnabledState(), &EnabledState::offHidden);
    EXPECT_TRUE(m->isEnabled());  // current state waits for reset
    m->reset();
    EXPECT_FALSE(m->isEnabled());
    // After the reset the message is offHidden, which refuses configuration, so this request has
    // no effect.
    m->setEnabled(true);
    EXPECT_FALSE(m->isEnabled());

    foundation::feature::setEnabled("CADebugMessages", true);
    m->reset();
    EXPECT_TRUE(m->isEnabled());

    // A destroyed descriptor is no longer reached by the callback.
    m.reset();
    foundation::feature::setEnabled("CADebugMessages", false);
}

TEST(FixAndGroupDescriptor, Basics) {
    auto f = makeFix(u"AGROWf", {u"AGROW", u"NOPRT"});
    EXPECT_TRUE(f->isFix());
    EXPECT_FALSE(f->isMessage());
    EXPECT_FALSE(f->isGroup());
    EXPECT_EQ(f->getReliability(), 1);
    EXPECT_EQ(f->getNumMessagesUsedWith(), 2u);
    EXPECT_TRUE(f->isUsedWith(u"NOPRT"));
    EXPECT_FALSE(f->isUsedWith(u"noprt"));

    BuiltinGroup g(u"TESTGROUP", 7, false, ca::messaging::makeKeyFactory("TESTGROUP", 0));
    EXPECT_TRUE(g.isGroup());
    EXPECT_EQ(g.getPriority(), 7u);
    EXPECT_FALSE(g.isInternal());
    // A group has no holes to fill, so the text passed in is dropped and the result is the same as
    // with defaults.
    EXPECT_EQ(g.getFormattedMessage({u"ignored"}), u"TESTGROUP");
    EXPECT_EQ(g.getFormattedMessageWithDefaults(), u"TESTGROUP");
    // The call returns a bare pointer that the caller takes over. The item points back at g, so it
    // is declared after g and destroyed before it.
    std::unique_ptr<GroupItem> item(g.createItemWithDefaults());
    EXPECT_EQ(item->getDescriptor(), &g);
    EXPECT_TRUE(item->getMessageHoleContents().empty());
}

// The host may flip the switch on another thread while descriptors come and
// go; a callback that is already running must not reach a destroyed one.
TEST(MessageDescriptor, FeatureCallbackRacesDestruction) {
    // Declared ahead of the thread, so the guard ends only after the thread has been joined and no
    // longer toggles the switch.
    foundation::feature::ScopedFeature restore("CADebugMessages", true);
    std::atomic<bool> stop{false};
    std::thread host([&] {
        bool on = false;
        while (!stop.load()) {
            foundation::feature::setEnabled("CADebugMessages", on);
            on = !on;
        }
    });
    // Each pass builds and destroys one descriptor, giving the toggling thread 300 chances to hit
    // a callback during construction or destruction.
    for (int i = 0; i < 300; ++i) {
        BuiltinMessage m(u"DEBUGMSG", u"DEBUGMSG", Severity{1}, u"CUSTOM", &EnabledState::on, {}, {}, {}, u"", u"", u"",
                         ca::messaging::makeKeyFactory("DEBUGMSG", 0), {}, "CADebugMessages");
        const EnabledState* s = m.getDefaultEnabledState();
        // Either state is right, depending on where the other thread is. EXPECT is needed rather
        // than ASSERT: an early return would skip the join, and destroying a joinable thread ends
        // the program.
        EXPECT_TRUE(s == &EnabledState::on || s == &EnabledState::offHidden);
    }
    stop = true;
    host.join();
}
