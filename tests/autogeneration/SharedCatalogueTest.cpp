// Dictionaries over the shared built-in catalogue behave as dictionaries
// filled with a map of every catalogue descriptor of their own, whatever is
// looked up first, and keep their settings to themselves.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CatalogueTestSupport.hpp"
#include "autogeneration/CatalogueRows.hpp"

namespace {

using namespace cattest;
using ca::astapi::StringId;

// A dictionary filled from maps of its own descriptors.
std::unique_ptr<MessageDictionary> ownMaps() {
    // Starts from the create functions' maps rather than the default constructor, which is what
    // the tests use for a dictionary over the shared catalogue. Comparing the two kinds shows
    // whether sharing changes behaviour.
    MessageDictionary::Catalogue c;
    c.messages = ca::autogeneration::createBuiltinMessageMap();
    c.fixes = ca::autogeneration::createBuiltinFixMap();
    c.groups = ca::autogeneration::createBuiltinGroupMap();
    c.templates = ca::autogeneration::createTemplateMessageMap();
    c.groupMembers = &ca::autogeneration::fillBuiltinGroupMembers;
    return std::make_unique<MessageDictionary>(std::move(c));
}

// Joins the enabled state, severity, custom text and group into one line, so a difference in any
// of the four makes two snapshots unequal.
std::string describe(const IMessageDescriptor& m) {
    return std::string(stateName(m.getCurrentEnabledState())) + " " + std::to_string(m.getCurrentSeverity()) + " " +
           utf8(m.getCustomMessageText()) + " " + utf8(m.getGroupId());
}

// Every message's current settings by ID, and every group's members.
std::map<std::string, std::string> snapshot(const MessageDictionary& d) {
    std::map<std::string, std::string> out;
    // Keyed by ID, so the order in which messages are visited does not matter to a comparison.
    d.forEachMessage([&](const IMessageDescriptor& m) { out[utf8(m.getDescriptorID())] = describe(m); });
    for (const IGroupDescriptor* g : d.getGroupDescriptors()) {
        std::string members;
        // Members are joined in the order the dictionary gives them, so two snapshots are equal
        // only if that order agrees too.
        for (const IMessageDescriptor* m : d.getMessagesInGroup(g)) members += utf8(m->getDescriptorID()) + " ";
        // The "group " prefix keeps a group's entry from overwriting a message's entry with the
        // same ID.
        out["group " + utf8(g->getDescriptorID())] = members;
    }
    return out;
}

ca::messages::MessageSetting setting(const std::u16string& id, bool on, int severity, const std::u16string& text) {
    ca::messages::MessageSetting s(id, on);
    s.setSeverity(Severity{severity});
    s.setMessageText(text);
    return s;
}

// A message of the catalogue under a new descriptor: the template's text
// key with the catalogue message's group.
std::unique_ptr<IMessageDescriptor> storedMessage(const std::u16string& id, const std::u16string& group) {
    // Every message made here carries STORED2 beside its own ID. The last step stores two of them
    // and then configures STORED2, a name that is neither one's first ID.
    return std::make_unique<BuiltinMessage>(id, id, Severity{2}, group, &ca::EnabledState::on,
                                            std::vector<ca::messaging::FormatSpecifier>{},
                                            std::vector<std::u16string>{u"STORED2"}, ReleaseInformationMap{}, u"",
                                            u"", u"", ca::messaging::makeKeyFactory("DISVN", 0),
                                            std::vector<std::u16string>{});
}

// One named change to a dictionary. The name is more than a label for failures: two tests compare
// it with "stored built-in messages" to skip that step, so renaming the step means changing them
// as well.
struct Step {
    const char* what;
    std::function<void(MessageDictionary&)> apply;
};

const std::vector<Step>& steps() {
    // Built on the first call and shared from then on. The lambdas capture nothing and the vector
    // is const, so two threads can run the same step on dictionaries of their own. A step added
    // here joins the tests that loop over the list.
    static const std::vector<Step> all = {
        {"all off", [](MessageDictionary& d) { d.disableAllMessages(); }},
        {"below 1 off", [](MessageDictionary& d) { d.disableMessageBySeverity(Severity{1}); }},
        {"below 3 off", [](MessageDictionary& d) { d.disableMessageBySeverity(Severity{3}); }},
        {"by secondary ID", [](MessageDictionary& d) { d.configureMessage(setting(u"NOPRT", false, 0, u"own")); }},
        {"by a secondary ID no message has",
         [](MessageDictionary& d) { d.configureMessage(setting(u"velmor.code.maxNumFunctionLines", true, 2, u"")); }},
        {"off-by-default on", [](MessageDictionary& d) { d.setEnabledStateBySuppressionId(u"CTCH", true); }},
        {"group off", [](MessageDictionary& d) { d.setEnabledStateByGroupId(u"NITS", false); }},
        {"group on after all off",
         [](MessageDictionary& d) {
             // Everything goes off first, so that the messages switched on through the group stand
             // out from the rest.
             d.disableAllMessages();
             d.setEnabledStateByGroupId(u"SYNTAX", true);
         }},
        {"all off, reset, below 2 off",
         [](MessageDictionary& d) {
             d.disableAllMessages();
             // The reset between the two changes must undo the first completely. Otherwise
             // messages that the severity change leaves alone would still be off.
             d.reset();
             d.disableMessageBySeverity(Severity{2});
         }},
        {"run-time message from a template",
         [](MessageDictionary& d) {
             // The message has to exist under MYVAR before the next line can configure it by that
             // name.
             d.storeRuntimeMessageDescriptorFromTemplate(StringId(u"variableName"), u"MYVAR");
             d.configureMessage(setting(u"MYVAR", false, 1, u"mine"));
         }},
        {"stored built-in messages",
         [](MessageDictionary& d) {
             d.storeBuiltinMessageDescriptor(storedMessage(u"NOSEMI", u"FORMAT"));
             d.storeBuiltinMessageDescriptor(storedMessage(u"STORED1", u"NITS"));
             // Comes after both stores, because the name STORED2 is brought in by the stored
             // messages.
             d.configureMessage(setting(u"STORED2", false, 0, u""));
             d.configureMessage(setting(u"NOSEM", false, 0, u""));
         }},
    };
    return all;
}

TEST(SharedCatalogue, IdListFollowsTheRowTables) {
    namespace rows = ca::autogeneration::rows;
    // Collects the IDs in the order messages, fixes, groups, templates, keeping repeats. The text
    // and seed lists are compared by index, so moving one of these loops, or dropping a repeated
    // ID, would shift every later entry.
    std::vector<std::u16string_view> ids;
    for (const auto& table : rows::kMessageMapRows) {
        for (const auto& row : table) ids.emplace_back(rows::text(row.id));
    }
    for (const auto& row : rows::kFixRows) ids.emplace_back(rows::text(row.id));
    for (const auto& row : rows::kGroupRows) ids.emplace_back(rows::text(row.id));
    for (const auto& row : rows::kTemplateRows) ids.emplace_back(rows::text(row.id));
    // Both sizes are asserted before the loop, which indexes the two lists up to ids.size() and
    // would read past the end of a shorter one.
    ASSERT_EQ(rows::kIdTexts.size(), ids.size());
    ASSERT_EQ(rows::kIdSeeds.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(rows::view(rows::kIdTexts[i]), ids[i]);
        EXPECT_EQ(StringId::seeded(rows::kIdSeeds[i]).getString(), ids[i]);
        // An ID made from a seed must also equal one made from the text, since lookups elsewhere
        // in these tests build their IDs from text.
        EXPECT_EQ(StringId::seeded(rows::kIdSeeds[i]), StringId(ids[i]));
    }
}

// The lookups made when the program is built agree with the row tables:
// slots in catalogue order, the first row of an ID giving its message, fix
// and group, and only messages that follow a feature listed as such.
TEST(SharedCatalogue, BuiltLookupsFollowTheFirstRowOfEachId) {
    namespace rows = ca::autogeneration::rows;
    using ca::autogeneration::SharedCatalogue;
    const SharedCatalogue& shared = SharedCatalogue::get();
    std::map<std::u16string, const rows::MessageRow*> firstRow;
    std::vector<std::u16string> bySlot;
    for (const auto& table : rows::kMessageMapRows) {
        for (const auto& row : table) {
            std::u16string id(rows::text(row.id));
            // A slot is the position of an ID's first row. emplace inserts only a new key, so rows
            // with the IDs A, B, A give A slot 0 and B slot 1, and the third row changes neither
            // the map nor the slot list.
            if (firstRow.emplace(id, &row).second) bySlot.push_back(id);
        }
    }
    // Stops here on a mismatch, as the loop below passes each index to the catalogue as a slot.
    ASSERT_EQ(shared.messageCount(), bySlot.size());
    const std::set<std::uint32_t> features(shared.featureSlots().begin(), shared.featureSlots().end());
    for (std::uint32_t slot = 0; slot < bySlot.size(); ++slot) {
        const std::u16string& id = bySlot[slot];
        const rows::MessageRow& row = *firstRow[id];
        SCOPED_TRACE(utf8(id));
        EXPECT_EQ(shared.messageSlot(StringId(id)), slot);
        EXPECT_EQ(shared.messageId(slot).getString(), id);
        EXPECT_EQ(static_cast<int>(shared.defaultSeverity(slot)), row.severity);
        // Checks both directions: a slot with a feature must be listed, and a listed slot must
        // have one. count on a set is 0 or 1, so the comparison gives a plain yes or no.
        EXPECT_EQ(features.count(slot) == 1, row.feature != 0);
        EXPECT_EQ(shared.makeMessage(slot)->getGroupId(), rows::text(row.group));
    }
    EXPECT_EQ(shared.messageSlot(StringId(u"NO SUCH MESSAGE")), SharedCatalogue::kNoSlot);
    // A template's ID is known to the catalogue but has no message slot, so it gives the same
    // answer as an unknown ID.
    EXPECT_EQ(shared.messageSlot(StringId(rows::text(rows::kTemplateRows[0].id))), SharedCatalogue::kNoSlot);

    for (const auto& row : rows::kFixRows) {
        const IFixDescriptor* fix = shared.fix(StringId(rows::text(row.id)));
        ASSERT_NE(fix, nullptr);
        EXPECT_EQ(fix->descriptorId(), rows::text(row.id));
    }
    EXPECT_EQ(shared.fix(StringId(u"NO SUCH FIX")), nullptr);

    // Groups follow the same rule as messages: the first row of an ID counts, and later rows with
    // that ID add no group.
    std::vector<const rows::GroupRow*> groupRows;
    std::set<std::u16string> groupIds;
    for (const auto& row : rows::kGroupRows)
        if (groupIds.emplace(rows::text(row.id)).second) groupRows.push_back(&row);
    ASSERT_EQ(shared.groups().size(), groupRows.size());
    for (std::size_t g = 0; g < groupRows.size(); ++g) {
        const IGroupDescriptor* group = shared.group(StringId(rows::text(groupRows[g]->id)));
        // Compares addresses: the lookup by ID must return the very descriptor that the list holds
        // at this index, which also fixes the order of the list.
        EXPECT_EQ(group, shared.groups()[g]);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->descriptorId(), rows::text(groupRows[g]->id));
        EXPECT_EQ(group->getPriority(), groupRows[g]->priority);
    }
    EXPECT_EQ(shared.group(StringId(u"NO SUCH GROUP")), nullptr);
}

TEST(SharedCatalogue, DictionariesMatchOnesWithMapsOfTheirOwn) {
    for (const Step& step : steps()) {
        SCOPED_TRACE(step.what);
        // Applied to a new dictionary, then again after a reset, once every
        // descriptor is made.
        auto own = ownMaps();
        MessageDictionary shared;
        step.apply(*own);
        step.apply(shared);
        // Taking a snapshot visits every message and group, so the second round below starts from
        // dictionaries that have already been walked through, unlike the first.
        auto expected = snapshot(*own);
        EXPECT_EQ(snapshot(shared), expected);
        own->reset();
        shared.reset();
        // The two are compared with each other and not with the defaults, because stored messages
        // remain after a reset in both.
        EXPECT_EQ(snapshot(shared), snapshot(*own));
        step.apply(*own);
        step.apply(shared);
        EXPECT_EQ(snapshot(shared), snapshot(*own));
    }
}

TEST(SharedCatalogue, ResetRestoresTheDefaults) {
    // The snapshot holds strings of its own, so it outlives the temporary dictionary it was taken
    // from.
    const auto defaults = snapshot(MessageDictionary());
    // One dictionary goes through the steps in turn, so anything a reset leaves behind would also
    // show in the steps after it.
    MessageDictionary d;
    for (const Step& step : steps()) {
        if (std::string(step.what) == "stored built-in messages") continue;  // stored ones stay
        SCOPED_TRACE(step.what);
        step.apply(d);
        d.reset();
        EXPECT_EQ(snapshot(d), defaults);
    }
}

TEST(SharedCatalogue, LookupsGiveOneDescriptorPerDictionary) {
    MessageDictionary a, b;
    const StringId id(u"NOPTS");
    const IMessageDescriptor* first = a.getBuiltinMessage(id);
    ASSERT_NE(first, nullptr);
    // Both ways of looking up must lead to one descriptor, or a setting made through one would not
    // be seen through the other.
    EXPECT_EQ(a.findMessage(id), first);
    // Messages carry settings, so each dictionary needs a descriptor of its own.
    EXPECT_NE(b.getBuiltinMessage(id), first);
    a.configureMessage(setting(u"NOPTS", false, 2, u"changed"));
    a.reset();
    // Neither configuring nor resetting replaces the descriptor, so a pointer obtained earlier
    // still refers to the current one.
    EXPECT_EQ(a.getBuiltinMessage(id), first);
    // Fixes, groups and templates hold no settings: every dictionary has the same.
    EXPECT_EQ(a.getBuiltinFix(StringId(u"NOSEMf")), b.getBuiltinFix(StringId(u"NOSEMf")));
    EXPECT_EQ(a.findGroup(u"NITS"), b.findGroup(u"NITS"));
    EXPECT_EQ(&a.getTemplates(), &b.getTemplates());
    // The lookups keep the kinds apart: a fix's ID finds no message, and a message's ID finds no
    // fix.
    EXPECT_EQ(a.getBuiltinMessage(StringId(u"NOSEMf")), nullptr);
    EXPECT_EQ(a.getBuiltinFix(StringId(u"NOPTS")), nullptr);
    EXPECT_EQ(a.getBuiltinMessage(StringId(u"no such message")), nullptr);
}

TEST(SharedCatalogue, DictionariesOnTwoThreadsKeepTheirSettings) {
    // The expected snapshots are taken on one thread, each from a new dictionary, before the
    // threads start. After that the vector is only read.
    std::vector<std::map<std::string, std::string>> expected;
    for (const Step& step : steps()) {
        MessageDictionary d;
        step.apply(d);
        expected.push_back(snapshot(d));
    }
    auto work = [&expected](std::size_t step, std::vector<std::string>& failures) {
        MessageDictionary d;
        const std::size_t n = steps().size();
        for (std::size_t k = 0; k < 2 * n; ++k) {
            // Walks the list with a stride so that the threads apply the steps in different
            // orders. With 11 steps, stride 5 visits 0, 5, 10, 4, 9, 3, 8, 2, 7, 1, 6, then
            // repeats. A stride sharing a factor with the number of steps would miss some: with 10
            // steps, only 0 and 5.
            const std::size_t i = (k * step) % n;
            // Stored messages survive the reset below and would appear in every later snapshot of
            // this dictionary.
            if (std::string(steps()[i].what) == "stored built-in messages") continue;
            steps()[i].apply(d);
            // Failures go into a vector that belongs to one thread, so no lock is needed, and the
            // main thread does the checking.
            if (snapshot(d) != expected[i]) failures.push_back(steps()[i].what);
            d.reset();
        }
    };
    std::vector<std::string> first, second;
    // std::thread copies its arguments, so std::ref is needed for the failures to reach the
    // vectors declared here.
    std::thread a(work, 1, std::ref(first));
    std::thread b(work, 5, std::ref(second));
    // Both threads must be joined before the vectors are read, and before the locals they refer to
    // go away.
    a.join();
    b.join();
    EXPECT_EQ(first, std::vector<std::string>{});
    EXPECT_EQ(second, std::vector<std::string>{});
}

}  // namespace
