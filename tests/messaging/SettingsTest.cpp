/*
 * Applies settings to a fresh dictionary and reads the effect back from its messages, then checks
 * what copying and moving a MessageSetting leave in the source object. The steps of the first test
 * build on each other up to the reset.
 */
#include <gtest/gtest.h>

#include "TestCatalogue.hpp"

using namespace vlint::test;
using namespace ca::messages;

TEST(Settings, EachKindApplies) {
    MessageDictionary d(makeCatalogue());
    // A setting with neither a state nor a severity leaves both as they were.
    MessageSetting onlyId(u"AGROW");
    onlyId.configureMessageDictionary(&d);
    EXPECT_TRUE(d.findMessage(u"AGROW")->isEnabled());
    EXPECT_EQ(d.findMessage(u"AGROW")->getCurrentSeverity(), 0);

    MessageSetting sev(u"AGROW");
    sev.setSeverity(Severity{2});
    sev.configureMessageDictionary(&d);
    EXPECT_EQ(d.findMessage(u"AGROW")->getCurrentSeverity(), 2);
    EXPECT_TRUE(d.findMessage(u"AGROW")->isEnabled());

    GroupSetting(u"NITS", false).configureMessageDictionary(&d);
    EXPECT_FALSE(d.findMessage(u"AGROW")->isEnabled());
    EXPECT_FALSE(d.findMessage(u"NAMED")->isEnabled());
    EXPECT_TRUE(d.findMessage(u"INFO")->isEnabled());
    // An unknown group is ignored without an error, and AGROW stays off.
    GroupSetting(u"NOSUCH", true).configureMessageDictionary(&d);
    EXPECT_FALSE(d.findMessage(u"AGROW")->isEnabled());

    // AGROW is off by now, so without the reset the next check on it would pass whatever the
    // setting did.
    d.reset();
    DisableAllMessagesSetting().configureMessageDictionary(&d);
    EXPECT_FALSE(d.findMessage(u"AGROW")->isEnabled());
    EXPECT_TRUE(d.findMessage(u"SYNERR")->isEnabled());
    EXPECT_TRUE(DisableAllMessagesSetting().getMessageId().empty());
    EXPECT_FALSE(DisableAllMessagesSetting().getEnabled());
}

TEST(Settings, MoveTakesOnlyTheText) {
    MessageSetting s(u"AGROW", false);
    s.setMessageText(u"text");
    s.setSeverity(Severity{1});
    MessageSetting copy(s);
    EXPECT_EQ(copy.getMessageText(), u"text");
    MessageSetting moved(std::move(s));
    EXPECT_EQ(moved.getMessageText(), u"text");
    // Reading s after the move is deliberate: its text is emptied, while ID, state and severity
    // are copied and remain.
    EXPECT_EQ(s.getMessageText(), u"");
    EXPECT_EQ(s.getMessageId(), u"AGROW");
    EXPECT_EQ(s.getEnabled(), std::optional<bool>(false));
    EXPECT_EQ(s.getSeverity(), std::optional<Severity>(Severity{1}));
    MessageSetting assigned(u"X");
    assigned = std::move(moved);
    EXPECT_EQ(assigned.getMessageId(), u"AGROW");
    EXPECT_EQ(assigned.getMessageText(), u"text");
    EXPECT_EQ(moved.getMessageText(), u"");
}
