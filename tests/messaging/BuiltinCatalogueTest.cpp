/*
 * Counts the groups and messages of a newly built dictionary and uses those counts as the expected
 * line numbers of both listings. It then applies a configuration text to the same dictionary and
 * reads the enabled states back from its descriptors.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "messaging/ConfigText.hpp"
#include "messaging/MessageDictionary.hpp"
#include "messaging/MessagePrinter.hpp"

// The dictionary and listing over the built-in catalogue.
TEST(BuiltinCatalogue, DictionaryAndListing) {
    MessageDictionary d;
    std::size_t groups = 0;
    std::size_t publicGroups = 0;
    std::size_t publicRows = 0;
    std::size_t allRows = 0;
    std::set<std::u16string> internal;
    for (const IGroupDescriptor* g : d.getGroupDescriptors()) {
        ++groups;
        std::size_t members = 0;
        for (const IMessageDescriptor* m : d.getMessagesInGroup(g)) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->getGroupId(), g->getDescriptorID());
            ++members;
        }
        allRows += members;
        if (g->isInternal()) {
            internal.insert(g->getDescriptorID());
        } else {
            ++publicGroups;
            publicRows += members;
        }
    }
    // Must come before the group lookup below, which uses the result of findGroup without a null
    // check.
    if (groups == 0) GTEST_SKIP() << "no built-in catalogue";
    EXPECT_EQ(internal, (std::set<std::u16string>{u"INTRN", u"CUSTOM", u"INTER", u"MINFO"}));
    EXPECT_EQ(d.findGroup(u"SYNTAX")->getPriority(), 23u);

    auto countLines = [](const std::u16string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), u'\n')); };
    ca::core::WideStream msg;
    msg << ca::messaging::MessageListing{&d, false};
    // A listing has one line for each group and one for each message. With false, internal groups
    // and their messages are left out; with true, they count as well.
    EXPECT_EQ(countLines(msg.str()), publicGroups + publicRows);
    ca::core::WideStream all;
    all << ca::messaging::MessageListing{&d, true};
    EXPECT_EQ(countLines(all.str()), groups + allRows);
    // The first group is the one of highest priority.
    EXPECT_EQ(all.str().find(u"   INTRN    ========== "), 0u);

    // Settings over the real groups.
    auto r = ca::messaging::processConfigText(u"0*\n1SYNTAX\n1AGROW\n");
    // An errorLine of 0 is what a text read without error gives, so the three settings can be
    // applied.
    EXPECT_EQ(r.errorLine, 0u);
    ca::messaging::applyConfigResult(r, d);
    const IMessageDescriptor* agrow = d.getBuiltinMessage(u"AGROW");
    ASSERT_NE(agrow, nullptr);
    EXPECT_TRUE(agrow->isEnabled());
    for (const IMessageDescriptor* m : d.getMessagesInGroup(d.findGroup(u"SYNTAX"))) EXPECT_TRUE(m->isEnabled());
    d.reset();
}
