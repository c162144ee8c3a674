/*
 * Exercises the dictionary that owns message, group and fix descriptors: lookups, changes by
 * suppression ID, group or level, member lists, replacement and reset. Built-in and run-time
 * descriptors share the find calls but differ at reset, which drops the run-time messages and
 * restores the built-in ones. Secondary suppression IDs let one setting reach several messages, so
 * many checks look at a neighbour of the message that was named. Replacing a descriptor destroys
 * the old one, and the tests then walk lists and indexes again to prove that nothing still points
 * at it.
 */
#include <gtest/gtest.h>

#include "TestCatalogue.hpp"
#include "messaging/Items.hpp"
#include "platform/base/Features.hpp"

using namespace vlint::test;
using ca::EnabledState;
using ca::messages::MessageSetting;
using V = std::vector<std::u16string>;

namespace {

// Every test gets a dictionary of its own, so changes do not carry over. The lookup helper returns
// a pointer to const, which leaves changes to go through the dictionary.
struct Dictionary : ::testing::Test {
    MessageDictionary d{makeCatalogue()};
    const IMessageDescriptor* msg(const char16_t* id) { return d.findMessage(id); }
};

}  // namespace

TEST_F(Dictionary, BuiltinAndRuntimeLookups) {
    ASSERT_TRUE(d.storeRuntimeMessageDescriptorFromTemplate(u"variableName", u"MYVAR"));
    // A run-time message stays out of the built-in lookup, even though it was made from a built-in
    // template. Only findMessage covers both kinds.
    EXPECT_EQ(d.getBuiltinMessage(u"MYVAR"), nullptr);
    ASSERT_NE(d.findMessage(u"MYVAR"), nullptr);
    EXPECT_EQ(d.findMessage(u"MYVAR"), d.getRuntimeMessageDescriptorById(u"MYVAR"));
    EXPECT_NE(d.findGroup(u"SYNTAX"), nullptr);
    // The kinds have separate ID spaces: AGROW is a message and is not found as a group. Group IDs
    // are also case-sensitive.
    EXPECT_EQ(d.findGroup(u"AGROW"), nullptr);
    EXPECT_EQ(d.findGroup(u"syntax"), nullptr);
    EXPECT_NE(d.findFix(u"AGROWf"), nullptr);
    EXPECT_EQ(d.findFix(u"RTf"), nullptr);
    d.storeRuntimeFixDescriptor(makeFix(u"RTf", {u"MYVAR"}));
    EXPECT_EQ(d.getBuiltinFix(u"RTf"), nullptr);
    EXPECT_EQ(d.findFix(u"RTf"), d.getRuntimeFixDescriptorById(u"RTf"));
    // An unknown template is reported by the return value, and nothing is stored under the new ID.
    EXPECT_FALSE(d.storeRuntimeMessageDescriptorFromTemplate(u"noTemplate", u"OTHER"));
    EXPECT_EQ(d.findMessage(u"OTHER"), nullptr);
}

TEST_F(Dictionary, SettingReachesSecondarySuppression) {
    // NOPRT lists AGROW among its secondary suppression IDs.
    d.setEnabledStateBySuppressionId(u"AGROW", false);
    EXPECT_FALSE(msg(u"AGROW")->isEnabled());
    EXPECT_FALSE(msg(u"NOPRT")->isEnabled());
    // The link runs one way: AGROW reaches NOPRT, but enabling NOPRT by its own ID leaves AGROW
    // off.
    d.setEnabledStateBySuppressionId(u"NOPRT", true);
    EXPECT_TRUE(msg(u"NOPRT")->isEnabled());
    EXPECT_FALSE(msg(u"AGROW")->isEnabled());
}

TEST_F(Dictionary, SettingFields) {
    // No enabled state is given, so the setting changes the level only and the message stays on.
    MessageSetting s(u"AGROW");
    s.setSeverity(Severity{2});
    d.configureMessage(s);
    EXPECT_EQ(msg(u"AGROW")->getCurrentSeverity(), 2);
    EXPECT_TRUE(msg(u"AGROW")->isEnabled());
    EXPECT_TRUE(msg(u"AGROW")->getCustomMessageText().empty());  // empty text: unchanged

    MessageSetting t(u"AGROW");
    t.setMessageText(u"own text");
    d.configureMessage(t);
    EXPECT_EQ(msg(u"AGROW")->getFormattedMessage({}), u"own text");

    // SYNERR cannot be configured, so the whole setting is ignored: it stays enabled and keeps
    // level 3 instead of 0.
    MessageSetting always(u"SYNERR", false);
    always.setSeverity(Severity{0});
    d.configureMessage(always);
    EXPECT_TRUE(msg(u"SYNERR")->isEnabled());
    EXPECT_EQ(msg(u"SYNERR")->getCurrentSeverity(), 3);
}

TEST_F(Dictionary, DisableBySeverity) {
    // BUGS is off by default; without this line its check after the second call would pass for the
    // wrong reason.
    d.setEnabledStateBySuppressionId(u"BUGS", true);
    // Messages strictly below the given level go off. With 1 that hits AGROW at level 0; BUGS at
    // level 2 survives until the limit is 3.
    d.disableMessageBySeverity(Severity{1});
    EXPECT_FALSE(msg(u"AGROW")->isEnabled());  // level 0
    EXPECT_TRUE(msg(u"NOPRT")->isEnabled());
    EXPECT_TRUE(msg(u"BUGS")->isEnabled());
    d.disableMessageBySeverity(Severity{3});
    EXPECT_FALSE(msg(u"NOPRT")->isEnabled());
    EXPECT_FALSE(msg(u"BUGS")->isEnabled());
    EXPECT_TRUE(msg(u"SYNERR")->isEnabled());  // onAlways, level 3
    EXPECT_TRUE(msg(u"INFO")->isEnabled());    // level 5

    // The current level counts: a message raised to 2 survives -m2.
    d.reset();
    MessageSetting raise(u"AGROW");
    raise.setSeverity(Severity{2});
    d.configureMessage(raise);
    d.disableMessageBySeverity(Severity{2});
    EXPECT_TRUE(msg(u"AGROW")->isEnabled());
    EXPECT_TRUE(msg(u"NOPRT")->isEnabled());  // raised too, through its secondary ID AGROW
    // NAMED was not raised and still has level 1, below the limit of 2.
    EXPECT_FALSE(msg(u"NAMED")->isEnabled());
}

TEST_F(Dictionary, BulkByGroupAndAll) {
    d.setEnabledStateByGroupId(u"NITS", false);
    for (const char16_t* id : {u"AGROW", u"NOPRT", u"BUGS", u"NAMED"}) EXPECT_FALSE(msg(id)->isEnabled()) << ca::text::toUtf8(id);
    EXPECT_TRUE(msg(u"INFO")->isEnabled());
    // Enabling a group is not a return to defaults: BUGS, which is off by default, comes on too,
    // while HIDDEN stays off.
    d.setEnabledStateByGroupId(u"NITS", true);
    EXPECT_TRUE(msg(u"BUGS")->isEnabled());
    EXPECT_FALSE(msg(u"HIDDEN")->isEnabled());
    d.setEnabledStateByGroupId(u"NOGROUP", false);  // nothing happens

    // Stored before the bulk call to show that disabling everything covers run-time messages as
    // well as built-in ones.
    d.storeRuntimeMessageDescriptorFromTemplate(u"functionCall", u"MYCALL");
    d.disableAllMessages();
    EXPECT_FALSE(msg(u"AGROW")->isEnabled());
    EXPECT_FALSE(msg(u"MYCALL")->isEnabled());
    EXPECT_TRUE(msg(u"SYNERR")->isEnabled());
    EXPECT_TRUE(msg(u"INTERR")->isEnabled());
}

TEST_F(Dictionary, PublicGroupsAndMessages) {
    EXPECT_TRUE(d.isPublicGroup(u"CUSTOM"));
    // An unknown group counts as public, and so does an unknown message further down. Being public
    // therefore does not mean that the ID exists.
    EXPECT_TRUE(d.isPublicGroup(u"NOGROUP"));
    EXPECT_FALSE(d.isPublicGroup(u"MINFO"));
    EXPECT_FALSE(d.isPublicGroup(u"INTRN"));
    EXPECT_FALSE(d.isPublicGroup(u"INTER"));
    EXPECT_TRUE(d.isPublicMessage(u"UNKNOWN"));
    EXPECT_FALSE(d.isPublicMessage(u"MSNU"));
    EXPECT_FALSE(d.isPublicMessage(u"SYNERR"));  // cannot be disabled
    EXPECT_FALSE(d.isPublicMessage(u"INFO"));    // internal group
    EXPECT_TRUE(d.isPublicMessage(u"AGROW"));
}

TEST_F(Dictionary, GroupListInCatalogueOrder) {
    V ids;
    for (const IGroupDescriptor* g : d.getGroupDescriptors()) ids.push_back(g->getDescriptorID());
    EXPECT_EQ(ids, (V{u"INTRN", u"SYNTAX", u"NITS", u"CUSTOM", u"MINFO", u"INTER"}));
}

TEST_F(Dictionary, MembersInOrderAndReset) {
    // The stores are interleaved on purpose. The list still puts built-in messages first, LATER
    // included, and then the run-time ones, each kind in the order stored.
    d.storeRuntimeMessageDescriptorFromTemplate(u"variableName", u"RT1");
    d.storeBuiltinMessageDescriptor(makeMessage(u"LATER", 1, u"CUSTOM", &EnabledState::on));
    d.storeRuntimeMessageDescriptorFromTemplate(u"functionCall", u"RT2");
    EXPECT_EQ(memberIds(d, u"CUSTOM"), (V{u"MSNU", u"MSNE", u"LATER", u"RT1", u"RT2"}));

    // A run-time message in a group that does not exist is found but listed nowhere.
    d.storeRuntimeMessageDescriptor(makeMessage(u"LOST", 1, u"NOGROUP", &EnabledState::on));
    EXPECT_NE(d.findMessage(u"LOST"), nullptr);
    for (const IGroupDescriptor* g : d.getGroupDescriptors()) {
        for (const IMessageDescriptor* m : d.getMessagesInGroup(g)) EXPECT_NE(m->getDescriptorID(), u"LOST");
    }

    // Changes one message's state and another's text and level, so the reset has each kind of
    // change to undo.
    d.setEnabledStateBySuppressionId(u"AGROW", false);
    MessageSetting text(u"BUGS");
    text.setMessageText(u"t");
    text.setSeverity(Severity{0});
    d.configureMessage(text);
    d.reset();
    EXPECT_EQ(d.findMessage(u"RT1"), nullptr);
    EXPECT_EQ(d.findMessage(u"LOST"), nullptr);
    // LATER survives the reset because it was stored as built-in; RT1 and RT2 are gone from the
    // list as well as from the lookup.
    EXPECT_EQ(memberIds(d, u"CUSTOM"), (V{u"MSNU", u"MSNE", u"LATER"}));
    EXPECT_TRUE(msg(u"AGROW")->isEnabled());
    EXPECT_EQ(msg(u"BUGS")->getCurrentSeverity(), 2);
    EXPECT_TRUE(msg(u"BUGS")->getCustomMessageText().empty());
}

// A replaced descriptor leaves no stale pointer in member lists or indexes
// (the sanitizer build catches any use of the destroyed one).
TEST_F(Dictionary, ReplacingDescriptorsKeepsListsSound) {
    d.configureMessage(MessageSetting(u"AGROW", true));  // builds the secondary-suppression index
    // Destroys the NOPRT descriptor that the index was built with. The new one takes the old place
    // in the group, second after AGROW, rather than the end.
    d.storeBuiltinMessageDescriptor(makeMessage(u"NOPRT", 2, u"NITS", &EnabledState::on, {}, {u"AGROW"}));
    EXPECT_EQ(memberIds(d, u"NITS"), (V{u"AGROW", u"NOPRT", u"BUGS", u"HIDDEN", u"NAMED"}));
    // AGROW must reach the new NOPRT through its secondary ID, so the index may not keep the old
    // entry.
    d.setEnabledStateBySuppressionId(u"AGROW", false);
    EXPECT_FALSE(msg(u"NOPRT")->isEnabled());
    EXPECT_EQ(msg(u"NOPRT")->getDefaultSeverity(), 2);

    // Moved to another group: leaves its old group.
    d.storeBuiltinMessageDescriptor(makeMessage(u"BUGS", 2, u"CUSTOM", &EnabledState::off));
    EXPECT_EQ(memberIds(d, u"NITS"), (V{u"AGROW", u"NOPRT", u"HIDDEN", u"NAMED"}));
    EXPECT_EQ(memberIds(d, u"CUSTOM"), (V{u"MSNU", u"MSNE", u"BUGS"}));
    d.setEnabledStateByGroupId(u"CUSTOM", true);
    EXPECT_TRUE(msg(u"BUGS")->isEnabled());

    // Run-time replaced under the same ID.
    d.storeRuntimeMessageDescriptor(makeMessage(u"RT", 1, u"CUSTOM", &EnabledState::on, {}, {u"SEC"}));
    d.configureMessage(MessageSetting(u"SEC", false));
    EXPECT_FALSE(msg(u"RT")->isEnabled());
    // The replacement starts enabled again, so the next SEC setting has to find the new descriptor
    // to turn it off.
    d.storeRuntimeMessageDescriptor(makeMessage(u"RT", 1, u"CUSTOM", &EnabledState::on, {}, {u"SEC"}));
    EXPECT_EQ(memberIds(d, u"CUSTOM"), (V{u"MSNU", u"MSNE", u"BUGS", u"RT"}));
    d.configureMessage(MessageSetting(u"SEC", false));
    EXPECT_FALSE(msg(u"RT")->isEnabled());
    // There is no check after this call: walking the members is the test, since a stale pointer
    // would be used here.
    d.setEnabledStateByGroupId(u"CUSTOM", false);
}

// Reset puts back every changed built-in message however it was changed:
// over several cycles, changed before it was stored or handed in, replaced
// after a change, and a default moved by its feature switch.
TEST(DictionaryReset, EveryChangedBuiltinGoesBack) {
    foundation::feature::ScopedFeature restore("CADebugMessages", true);
    auto c = makeCatalogue();
    // The dictionary cannot see this change happen, so reset may not rely only on changes made
    // through its own calls.
    c.messages.at(u"BUGS")->setEnabled(true);  // changed before the dictionary sees it
    c.messages.emplace(u"DEBUGMSG", std::make_unique<BuiltinMessage>(
                                        u"DEBUGMSG", u"DEBUGMSG", Severity{1}, u"CUSTOM", &EnabledState::on,
                                        std::vector<FS>{}, std::vector<std::u16string>{}, ReleaseInformationMap{}, u"",
                                        u"", u"", ca::messaging::makeKeyFactory("DEBUGMSG", 0),
                                        std::vector<std::u16string>{}, "CADebugMessages"));
    MessageDictionary d(std::move(c));
    EXPECT_TRUE(d.findMessage(u"BUGS")->isEnabled());
    d.reset();
    EXPECT_FALSE(d.findMessage(u"BUGS")->isEnabled());

    for (int cycle = 0; cycle < 3; ++cycle) {
        d.setEnabledStateByGroupId(u"NITS", false);
        // The limit 6 is above INFO's level 5, so this reaches a message outside NITS, which the
        // group call before it left alone.
        d.disableMessageBySeverity(Severity{6});
        MessageSetting s(u"AGROW");
        s.setMessageText(u"custom");
        s.setSeverity(Severity{2});
        d.configureMessage(s);
        EXPECT_FALSE(d.findMessage(u"INFO")->isEnabled());
        d.reset();
        EXPECT_TRUE(d.findMessage(u"AGROW")->isEnabled());
        EXPECT_EQ(d.findMessage(u"AGROW")->getCurrentSeverity(), 0);
        EXPECT_TRUE(d.findMessage(u"AGROW")->getCustomMessageText().empty());
        EXPECT_TRUE(d.findMessage(u"NOPRT")->isEnabled());
        EXPECT_TRUE(d.findMessage(u"INFO")->isEnabled());
        EXPECT_FALSE(d.findMessage(u"BUGS")->isEnabled());
    }

    // Changed, then replaced (the sanitizer build catches a stale pointer),
    // then the replacement changed before and after it is stored.
    d.setEnabledStateBySuppressionId(u"NAMED", false);
    auto replacement = makeMessage(u"NAMED", 1, u"NITS", &EnabledState::on);
    // The level is changed before the dictionary gets the descriptor and the state afterwards.
    // Reset must undo both, taking the level from 0 back to its default of 1.
    replacement->setSeverity(Severity{0});
    d.storeBuiltinMessageDescriptor(std::move(replacement));
    d.setEnabledStateBySuppressionId(u"NAMED", false);
    d.reset();
    EXPECT_TRUE(d.findMessage(u"NAMED")->isEnabled());
    EXPECT_EQ(d.findMessage(u"NAMED")->getCurrentSeverity(), 1);

    // The switch moves the default without any setter; reset follows it.
    foundation::feature::setEnabled("CADebugMessages", false);
    d.reset();
    // The state object itself is compared, because isEnabled would be false for off as well as for
    // offHidden.
    EXPECT_EQ(d.findMessage(u"DEBUGMSG")->getCurrentEnabledState(), &EnabledState::offHidden);
    foundation::feature::setEnabled("CADebugMessages", true);
    d.reset();
    EXPECT_EQ(d.findMessage(u"DEBUGMSG")->getCurrentEnabledState(), &EnabledState::on);
}

TEST(DictionaryCatalogue, UnknownGroupThrowsFromFiller) {
    // The added group can be found, and building the dictionary succeeds. The exception comes only
    // when its members are requested.
    auto c = makeCatalogue();
    c.groups.emplace(u"EXTRA", std::make_unique<BuiltinGroup>(u"EXTRA", 9, false, ca::messaging::makeKeyFactory("EXTRA", 0)));
    MessageDictionary d(std::move(c));
    EXPECT_THROW(d.getMessagesInGroup(d.findGroup(u"EXTRA")), ca::utils::FatalInternalException);
}
