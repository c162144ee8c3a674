// The whole built-in catalogue as a freshly constructed dictionary holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CatalogueTestSupport.hpp"
#include "platform/base/Exception.hpp"

namespace {

using namespace cattest;

using TextHist = std::map<std::string, int>;
using IntHist = std::map<int, int>;

// The pointers refer to descriptors held by d, so they are of use only while d lives.
std::vector<const IMessageDescriptor*> allMessages(const MessageDictionary& d) {
    std::vector<const IMessageDescriptor*> out;
    d.forEachMessage([&](const IMessageDescriptor& m) { out.push_back(&m); });
    return out;
}

// Gives null for an ID that names no group.
const IGroupDescriptor* group(const MessageDictionary& d, const std::u16string& id) { return d.findGroup(id); }

// Keeps the order in which the dictionary lists the members, so callers can compare positions as
// well as contents. The group is passed on without a null check, so groupId has to be a known one.
std::vector<std::string> memberIds(const MessageDictionary& d, const std::u16string& groupId) {
    std::vector<std::string> out;
    for (const IMessageDescriptor* m : d.getMessagesInGroup(group(d, groupId))) out.push_back(utf8(m->getDescriptorID()));
    return out;
}

TEST(Catalogue, MessagesBySeverityStateAndGroup) {
    MessageDictionary dictionary;
    auto messages = allMessages(dictionary);
    ASSERT_EQ(messages.size(), 996u);
    std::vector<int> severities;
    // Records which severities occur in a group, not how often, which is enough for the rules
    // checked after the loop.
    std::map<std::string, std::set<int>> severitiesByGroup;
    TextHist states;
    int withFeature = 0;
    for (const IMessageDescriptor* m : messages) {
        severities.push_back(m->getDefaultSeverity());
        severitiesByGroup[utf8(m->getGroupId())].insert(m->getDefaultSeverity());
        ++states[stateName(m->getDefaultEnabledState())];
        // A message is suppressed under its own ID unless other IDs are listed besides it.
        EXPECT_EQ(m->getSuppressionID(), m->getDescriptorID());
        if (!m->getFeatureName().empty()) {
            ++withFeature;
            // Together with the count of 1 after the loop, this pins the feature name to a single
            // message.
            EXPECT_EQ(m->getDescriptorID(), u"DEBUGMSG");
            EXPECT_EQ(m->getFeatureName(), "CADebugMessages");
        }
        // Compares addresses: the walk over the messages and the lookup by ID must reach the same
        // object, or a setting made through one would not show through the other.
        EXPECT_EQ(dictionary.getBuiltinMessage(ca::astapi::StringId(m->getDescriptorID())), m);
    }
    // The counts add up to the 996 messages: 168 + 415 + 348 + 59 + 6. Severity 4 does not occur.
    EXPECT_EQ(histogram(severities), (IntHist{{0, 168}, {1, 415}, {2, 348}, {3, 59}, {5, 6}}));
    EXPECT_EQ(states.count("offHidden"), 0u);
    EXPECT_EQ(withFeature, 1);
    for (const auto& [g, sevs] : severitiesByGroup) {
        // Severity 3 is kept to two groups: 41 messages in SYNTAX and the 18 of INTRN make the 59
        // counted above.
        if (g != "SYNTAX" && g != "INTRN") { EXPECT_EQ(sevs.count(3), 0u) << g; }
        // The six messages of severity 5 are the six members of MINFO.
        if (g != "MINFO") { EXPECT_EQ(sevs.count(5), 0u) << g; }
    }
    EXPECT_EQ(severitiesByGroup["INTRN"], (std::set<int>{3}));
    EXPECT_EQ(severitiesByGroup["MINFO"], (std::set<int>{5}));

    IntHist syntax;
    for (const IMessageDescriptor* m : dictionary.getMessagesInGroup(group(dictionary, u"SYNTAX"))) ++syntax[m->getDefaultSeverity()];
    // 9 + 41 gives the 50 members of SYNTAX, so that group uses no other severity.
    EXPECT_EQ(syntax, (IntHist{{2, 9}, {3, 41}}));
    for (const IMessageDescriptor* m : dictionary.getMessagesInGroup(group(dictionary, u"INTRN"))) {
        EXPECT_EQ(m->getDefaultEnabledState(), &ca::EnabledState::onAlways) << utf8(m->getDescriptorID());
    }
}

TEST(Catalogue, GroupsPrioritiesAndInternalFlags) {
    MessageDictionary dictionary;
    // A set drops duplicates, so its size shows whether two groups share a priority.
    std::set<std::uint64_t> priorities;
    std::set<std::string> internal;
    std::size_t count = 0;
    for (const IGroupDescriptor* g : dictionary.getGroupDescriptors()) {
        ++count;
        priorities.insert(g->getPriority());
        if (g->isInternal()) internal.insert(utf8(g->getDescriptorID()));
        KeySeen k = keyOf(*g);
        // A group's key is its own ID and takes no arguments, which is why the texts passed below
        // have no effect on the message.
        EXPECT_EQ(k.textKey, utf8(g->getDescriptorID()));
        EXPECT_EQ(k.arguments, 0u);
        fl::i18n::clearLastLookup();
        EXPECT_EQ(g->getFormattedMessage({u"ignored", u"too"}), g->getFormattedMessageWithDefaults());
    }
    EXPECT_EQ(count, 25u);
    // 25 different whole numbers with smallest 0 and largest 24 can only be 0 to 24 without a gap,
    // so adding a group means assigning the priorities consistently and changing these numbers.
    EXPECT_EQ(priorities.size(), 25u);
    EXPECT_EQ(*priorities.begin(), 0u);
    EXPECT_EQ(*priorities.rbegin(), 24u);
    EXPECT_EQ(group(dictionary, u"INTRN")->getPriority(), 24u);
    EXPECT_EQ(group(dictionary, u"MINFO")->getPriority(), 0u);
    EXPECT_EQ(internal, (std::set<std::string>{"INTRN", "CUSTOM", "INTER", "MINFO"}));
    // functionCall is the ID of a message template, and the group lookup must not find it.
    EXPECT_EQ(group(dictionary, u"functionCall"), nullptr);
}

TEST(Catalogue, GroupMembersInListingOrder) {
    MessageDictionary dictionary;
    // The sizes of the 25 groups add up to 996, so a message that moves between groups changes two
    // entries and a new one also changes the totals.
    const std::map<std::u16string, std::size_t> sizes = {
        {u"OHR", 5}, {u"UNSEV", 7}, {u"COMPAT", 339}, {u"BEHAVEHIGH", 5}, {u"FORMAT", 7}, {u"LANER", 155},
        {u"MINFO", 6}, {u"UNUSD", 21}, {u"SYSOBJ", 9}, {u"BEHAVELOW", 12}, {u"BEHAVELOWFUT", 1}, {u"INTER", 6},
        {u"BEHAVEHIGHFUT", 3}, {u"USAGE", 103}, {u"SYNTAX", 50}, {u"DCC", 10}, {u"UNDOC", 13}, {u"CUSTOM", 20},
        {u"SPEED", 42}, {u"NITS", 35}, {u"INTRN", 18}, {u"BUGS", 36}, {u"FCOMPAT", 6}, {u"OLDAPI", 86},
        {u"FIXPT", 1}};
    // Kept across the groups, so a message listed in two of them is noticed as well as one listed
    // twice in the same group.
    std::set<const IMessageDescriptor*> seen;
    for (const auto& [g, n] : sizes) {
        SCOPED_TRACE(utf8(g));
        std::size_t count = 0;
        for (const IMessageDescriptor* m : dictionary.getMessagesInGroup(group(dictionary, g))) {
            ++count;
            // The link has to hold in both directions: the group lists the message and the message
            // names that group.
            EXPECT_EQ(m->getGroupId(), g);
            EXPECT_TRUE(seen.insert(m).second) << "listed twice: " << utf8(m->getDescriptorID());
            EXPECT_EQ(m, dictionary.getBuiltinMessage(ca::astapi::StringId(m->getDescriptorID())));
        }
        EXPECT_EQ(count, n);
    }
    // No message was seen twice and the number equals that of the whole catalogue, so no message
    // is left without a group.
    EXPECT_EQ(seen.size(), 996u);

    EXPECT_EQ(memberIds(dictionary, u"FIXPT"), (std::vector<std::string>{"FPASE"}));
    EXPECT_EQ(memberIds(dictionary, u"BEHAVELOWFUT"), (std::vector<std::string>{"ROSDFMISSING"}));
    EXPECT_EQ(memberIds(dictionary, u"OHR"), (std::vector<std::string>{"EMVDF", "EMGRO", "EMNODEF", "EMFCN", "PRMNOIN"}));
    auto compat = memberIds(dictionary, u"COMPAT");
    // Has to stop the test on a mismatch, because the next statement reads the first three
    // elements.
    ASSERT_EQ(compat.size(), 339u);
    EXPECT_EQ(std::vector<std::string>(compat.begin(), compat.begin() + 3),
              (std::vector<std::string>{"IMPIVD", "IMPKEY", "IMPORTDYN"}));
    EXPECT_EQ(compat.back(), "HPFLTR");
}

TEST(Catalogue, MemberListsAreSelectedByExactGroupId) {
    MessageDictionary dictionary;
    auto members = ca::autogeneration::fillBuiltinGroupMembers(dictionary, group(dictionary, u"COMPAT"));
    EXPECT_EQ(members->size(), 339u);
    // Capacity equal to size means that the list was given room for exactly its members and did
    // not grow while being filled.
    EXPECT_EQ(members->capacity(), 339u);
    // The IDs are near misses: other case, a trailing blank, the last letter missing, one letter
    // too many. A comparison by prefix or without regard to case would accept some of them.
    for (const char16_t* bad : {u"compat", u"COMPAT ", u"", u"BEHAVEHIG", u"FCOMPATX"}) {
        // The key is that of a real group in every round, so the exception shows that the member
        // list is chosen by the group's ID and not by its key.
        BuiltinGroup stranger(bad, 0, false, ca::messaging::makeKeyFactory("COMPAT", 0));
        EXPECT_THROW(ca::autogeneration::fillBuiltinGroupMembers(dictionary, &stranger), ca::utils::FatalInternalException)
            << utf8(bad);
    }
}

TEST(Catalogue, GroupSwitchReachesEveryMember) {
    MessageDictionary dictionary;
    dictionary.setEnabledStateByGroupId(u"FORMAT", false);
    for (const IMessageDescriptor* m : dictionary.getMessagesInGroup(group(dictionary, u"FORMAT"))) {
        EXPECT_FALSE(m->isEnabled()) << utf8(m->getDescriptorID());
    }
    // The loop above would also pass for an empty list; this lookup by ID checks one message in
    // any case.
    EXPECT_FALSE(dictionary.getBuiltinMessage(ca::astapi::StringId(u"NOSEMI"))->isEnabled());
}

TEST(Catalogue, Fixes) {
    // This map is built apart from the dictionary's own, so the two are compared through their IDs
    // and not by the addresses of their descriptors.
    BuiltinFixMap fixes = ca::autogeneration::createBuiltinFixMap();
    ASSERT_EQ(fixes.size(), 139u);
    EXPECT_GE(fixes.bucket_count(), 139u);
    MessageDictionary dictionary;
    IntHist reliability, holes;
    TextHist lastLetter, keys;
    std::set<std::string> multi, reliableDirect;
    std::map<std::string, int> fixesPerMessage;
    // Collected once before the loop, since each fix is tried against the complete set.
    const std::set<std::string> allIds = [&] {
        std::set<std::string> ids;
        for (const IMessageDescriptor* m : allMessages(dictionary)) ids.insert(utf8(m->getDescriptorID()));
        ids.insert("NOCOL");  // used with a fix though no message has that ID
        return ids;
    }();
    for (const auto& [id, f] : fixes) {
        std::string fid = utf8(f->getDescriptorID());
        EXPECT_EQ(dictionary.getBuiltinFix(id), dictionary.findFix(id));
        // Needed beside the comparison above, which would also hold if both lookups gave null.
        ASSERT_NE(dictionary.getBuiltinFix(id), nullptr) << fid;
        EXPECT_EQ(dictionary.getBuiltinMessage(id), nullptr) << "a fix ID is never a message ID";
        EXPECT_EQ(f->numHolesToFill(), 0u);
        ++reliability[f->getReliability()];
        ++holes[static_cast<int>(f->getFormatSpecifiers().size())];
        for (auto s : f->getFormatSpecifiers()) { EXPECT_EQ(s, 0); }
        ++lastLetter[fid.substr(fid.size() - 1)];
        KeySeen k = keyOf(*f);
        EXPECT_EQ(k.arguments, f->getFormatSpecifiers().size()) << fid;
        // Keys equal to the fix's own ID are counted together as "own", so that only the keys
        // shared by several fixes show by name.
        ++keys[k.textKey == fid ? "own" : k.textKey];
        if (k.textKey == "IncompatDirectFix" && f->getReliability() == 1) reliableDirect.insert(fid);
        if (f->getNumMessagesUsedWith() > 1) multi.insert(fid);
        // Turns the relation round. A fix answers only whether it is used with a given ID, so
        // trying each ID against each fix gives the number of fixes per message.
        for (const std::string& m : allIds) {
            if (f->isUsedWith(ca::text::fromUtf8(m))) ++fixesPerMessage[m];
        }
    }
    // Each of the four histograms adds up to the 139 fixes, for instance 85 + 54 here and 106 + 2
    // + 31 for the holes. A new fix therefore changes one entry in each of them.
    EXPECT_EQ(reliability, (IntHist{{0, 85}, {1, 54}}));
    EXPECT_EQ(holes, (IntHist{{0, 106}, {1, 2}, {2, 31}}));
    EXPECT_EQ(lastLetter, (TextHist{{"f", 131}, {"g", 7}, {"h", 1}}));
    EXPECT_EQ(keys, (TextHist{{"own", 106}, {"IncompatDirectFix", 31}, {"NEWLINEf", 2}}));
    EXPECT_EQ(reliableDirect, (std::set<std::string>{"STREMPf", "STREMPg"}));
    EXPECT_EQ(multi, (std::set<std::string>{"ADPROPf", "PROPf", "CPROPf", "NOSEMf", "NOCOMf", "ATVIZf", "ATVIZg",
                                            "RGXPf", "TWIDf", "NOPRTf", "NOPRTg", "MSNUf", "NVREPLf", "QAMDEPf",
                                            "PMRTMf"}));
    // An entry appears only when a fix matches, so this is the number of IDs with at least one
    // fix, NOCOL among them. With the nine repeated IDs below that makes 141 + 3 + 8 * 2 = 160
    // pairs of fix and message.
    EXPECT_EQ(fixesPerMessage.size(), 150u);
    std::map<std::string, int> several;
    for (const auto& [m, n] : fixesPerMessage) if (n > 1) several[m] = n;
    EXPECT_EQ(several, (std::map<std::string, int>{{"BADOT", 3}, {"MXFND", 2}, {"NOPRC", 2}, {"STREMP", 2},
                                                   {"NOPRT", 2}, {"NOPTS", 2}, {"ATVIZW", 2}, {"ATVIZE", 2},
                                                   {"SEMFU", 2}}));

    const IFixDescriptor* nbrakf = dictionary.getBuiltinFix(ca::astapi::StringId(u"NBRAKf"));
    EXPECT_TRUE(nbrakf->isUsedWith(u"NBRAK2"));
    // The name of a fix does not tell its messages: NBRAKf goes with NBRAK2 but not with NBRAK1.
    EXPECT_FALSE(nbrakf->isUsedWith(u"NBRAK1"));
    const IFixDescriptor* nocomf = dictionary.getBuiltinFix(ca::astapi::StringId(u"NOCOMf"));
    EXPECT_TRUE(nocomf->isUsedWith(u"NOCOL")) << "kept as written though no message has that ID";
    // The unmatched NOCOL is one of these four, so the count follows the list as written and not
    // the messages that exist.
    EXPECT_EQ(nocomf->getNumMessagesUsedWith(), 4u);
    EXPECT_EQ(dictionary.getBuiltinFix(ca::astapi::StringId(u"MCFIL")), nullptr);
}

TEST(Catalogue, TemplateMessages) {
    MessageDictionary dictionary;
    const TemplateMessageMap& templates = dictionary.getTemplates();
    ASSERT_EQ(templates.size(), 2u);
    const std::map<std::u16string, std::string> keys = {{u"functionCall", "DISFN"}, {u"variableName", "DISVN"}};
    // Here the key differs from the ID, so the template functionCall takes its text from DISFN.
    for (const auto& [id, key] : keys) {
        const BuiltinMessage& t = *templates.at(ca::astapi::StringId(id));
        EXPECT_EQ(t.getDescriptorID(), id);
        EXPECT_EQ(t.getSuppressionID(), id);
        EXPECT_EQ(t.getDefaultSeverity(), 1);
        EXPECT_EQ(t.getGroupId(), u"CUSTOM");
        EXPECT_EQ(t.getDefaultEnabledState(), &ca::EnabledState::on);
        EXPECT_EQ(t.numHolesToFill(), 0u);
        EXPECT_TRUE(t.getDocAnchorID().empty() && t.getHelpFolder().empty() && t.getHelpMap().empty());
        KeySeen k = keyOf(t);
        EXPECT_EQ(k.textKey, key);
        EXPECT_EQ(k.arguments, 0u);
        // Templates are reached only through their own map; a lookup among the built-in messages
        // must not find them, or they could be taken for real messages.
        EXPECT_EQ(dictionary.getBuiltinMessage(ca::astapi::StringId(id)), nullptr);
    }
    // The templates name CUSTOM as their group, so this makes sure that neither that group's list
    // nor another one contains them.
    for (const IGroupDescriptor* g : dictionary.getGroupDescriptors()) {
        for (const IMessageDescriptor* m : dictionary.getMessagesInGroup(g)) {
            EXPECT_NE(m->getDescriptorID(), u"functionCall");
            EXPECT_NE(m->getDescriptorID(), u"variableName");
        }
    }
}

// Dictionaries built from the same catalogue keep their settings apart,
// also while one of them lives on after the other is gone; a message cloned
// from a template takes its new ID as suppression ID without touching the
// template.
TEST(Catalogue, DictionariesKeepTheirSettingsApart) {
    const ca::astapi::StringId id(u"BADCT");
    // Held by pointer so that it can be destroyed in the middle of the test while second lives on.
    auto first = std::make_unique<MessageDictionary>();
    MessageDictionary second;
    ca::messages::MessageSetting s(u"BADCT", false);
    s.setMessageText(u"own text");
    s.setSeverity(Severity{0});
    // Only the first dictionary is configured; the text, the severity and the enabled state of the
    // same message in the second must stay at their defaults.
    first->configureMessage(s);
    const IMessageDescriptor* a = first->getBuiltinMessage(id);
    const IMessageDescriptor* b = second.getBuiltinMessage(id);
    EXPECT_FALSE(a->isEnabled());
    EXPECT_EQ(a->getFormattedMessageWithDefaults(), u"own text");
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(b->getCurrentSeverity(), b->getDefaultSeverity());
    EXPECT_NE(b->getFormattedMessageWithDefaults(), u"own text");
    // Settings change how a message is shown, not the ID that suppresses it.
    EXPECT_EQ(a->getSuppressionID(), b->getSuppressionID());
    EXPECT_EQ(a->getDocAnchorID(), u"CA_BADCT");
    // From here on a points to a destroyed descriptor, so only b may be used. The texts read
    // through b must not depend on the first dictionary.
    first.reset();
    EXPECT_EQ(b->getDocAnchorID(), u"CA_BADCT");
    EXPECT_EQ(b->getGroupId(), u"SYNTAX");

    ASSERT_TRUE(second.storeRuntimeMessageDescriptorFromTemplate(ca::astapi::StringId(u"variableName"), u"MYVAR"));
    // The clone is found under the new ID in the dictionary that stored it, while the template
    // keeps its old ID, as the last check shows.
    const IMessageDescriptor* clone = second.findMessage(ca::astapi::StringId(u"MYVAR"));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getSuppressionID(), u"MYVAR");
    EXPECT_TRUE(clone->getSecondarySuppressionIDs().empty());
    EXPECT_EQ(second.getTemplates().at(ca::astapi::StringId(u"variableName"))->getSuppressionID(), u"variableName");
}

TEST(Catalogue, MessageMapIsSizedBeforeFilling) {
    BuiltinMessageMap map = ca::autogeneration::createBuiltinMessageMap();
    EXPECT_EQ(map.size(), 996u);
    // 1992 is twice the 996 messages, so the map is at most half full. With a maximum load factor
    // of 1.0 it has room for as many entries again before it must rehash.
    EXPECT_GE(map.bucket_count(), 1992u);
    EXPECT_FLOAT_EQ(map.max_load_factor(), 1.0f);
}

// Texts with quotes and backslashes reach the key exactly, formatted by
// their hole's specifier.
TEST(Catalogue, DefaultTextsWithQuotesAndBackslashes) {
    MessageDictionary dictionary;
    struct Case {
        const char16_t* id;
        bool fix;
        std::vector<std::u16string> arguments;
    };
    // The expected texts include the single quotes that formatting puts around each argument. In
    // SPRINTFNf the argument holds a backslash followed by the letter n, two characters and not a
    // line break.
    const Case cases[] = {
        {u"TNOW1", false, {u"'now'", u"'datetime(\"now\")'"}},
        {u"TTDAY1", false, {u"'today'", u"'datetime(\"today\")'"}},
        {u"TNOW2f", true, {u"'datetime(now, 'ConvertFrom', 'datenum')'", u"'datetime(\"now\")'"}},
        {u"TTDAY2f", true, {u"'datetime(today, 'ConvertFrom', 'datenum')'", u"'datetime(\"today\")'"}},
        {u"SPRINTFNf", true, {u"'sprintf('\\n')'"}},
        {u"CHARTENf", true, {u"'char(10)'"}},
        {u"DEBUGMSG", false, {u"'ca_debug_function'"}},
        {u"STREMP", false, {u"'~contains(str1, str2)'", u"'isempty(strfind(str1, str2))'"}},
        {u"TCFWR", false, {u"'fwrite'", u"'tcpclient'", u"'write'", u"'tcpclient'"}},
        {u"TSFOP", false, {u"'fopen'", u"'tcpserver'", u"'tcpserver'"}},
        {u"LINPROGS", false, {u"'simplex'", u"'interior-point'", u"'dual-simplex'"}},
        {u"COEFFD2", false, {u"'SecondFilterCoefficientsDataType'"}},
        {u"DEFSIZE", false, {u"'size'"}},
        {u"WAVLAZ", false, {u"'waveletAnalyzer'"}},
        {u"OPGLD", false, {u"'opengl('data')'", u"'rendererinfo'"}},
        {u"HHCNAf", true, {u"'North America'", u"'hrn:here:data::olp-here-had:here-hdlm-protobuf-na-2'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.id));
        // The two lookups return unrelated pointer types, so one branch is cast to the common base
        // and the other converts to it.
        const IDescriptor* d = c.fix ? static_cast<const IDescriptor*>(dictionary.getBuiltinFix(ca::astapi::StringId(c.id)))
                                     : dictionary.getBuiltinMessage(ca::astapi::StringId(c.id));
        ASSERT_NE(d, nullptr);
        // keyOf collects only string arguments, so an argument of another type would make the list
        // shorter and fail the comparison.
        EXPECT_EQ(keyOf(*d).texts, c.arguments);
    }
    auto tnow1 = dynamic_cast<const BuiltinMessage*>(dictionary.getBuiltinMessage(ca::astapi::StringId(u"TNOW1")));
    // The stored text has no surrounding quotes: datetime("now") is 8 + 1 + 5 + 1 = 15 characters.
    // The quotes seen in the key above are added by formatting. With "today" the same count gives
    // 17.
    EXPECT_EQ(tnow1->getPresetHoleTexts().at(1).size(), 15u);
    auto ttday1 = dynamic_cast<const BuiltinMessage*>(dictionary.getBuiltinMessage(ca::astapi::StringId(u"TTDAY1")));
    EXPECT_EQ(ttday1->getPresetHoleTexts().at(1).size(), 17u);
}

TEST(Catalogue, SecondarySuppressionIdsKeepTheirOrder) {
    MessageDictionary dictionary;
    // The vectors are compared element by element, so the order of the IDs counts. CLCLS stands
    // for a message without secondary IDs.
    const std::map<std::u16string, std::vector<std::u16string>> cases = {
        {u"MCSOH", {u"MCSV", u"MCHV1", u"MCHV2", u"MCHV3"}},
        {u"MCSNOV", {u"MCSH", u"MCHV1", u"MCHV2", u"MCHV3", u"MCSNO"}},
        {u"MTAGS3", {u"MTAGS1", u"MTAGS2", u"MTAGS"}},
        {u"NOSEMI", {u"NOSEM", u"NOSEL"}},
        {u"NVREPLP", {u"NVREPL", u"FPARK"}},
        {u"FCNLL", {u"velmor.code.maxNumFunctionLines"}},
        {u"FCNOL", {u"velmor.code.maxNumFunctionOutputs"}},
        {u"FNCOLND", {u"COLND"}},
        {u"CLCLS", {}},
    };
    for (const auto& [id, expected] : cases) {
        const IMessageDescriptor* m = dictionary.getBuiltinMessage(ca::astapi::StringId(id));
        ASSERT_NE(m, nullptr) << utf8(id);
        EXPECT_EQ(m->getSecondarySuppressionIDs(), expected) << utf8(id);
        // Listing an ID is not enough; a suppression written with it must also take effect on the
        // message.
        for (const auto& s : expected) { EXPECT_TRUE(m->isSuppressedBy(s)); }
    }
}

// Rows whose documentation data is stated only in notes.
TEST(Catalogue, DocumentationFromNotes) {
    MessageDictionary dictionary;
    struct Case {
        const char16_t* id;
        const char16_t* anchor;
        const char16_t* folder;
        const char16_t* map;
    };
    // Anchors cannot be derived from the IDs: many are "CA_" and the ID, but XFRWSP leads to
    // CA_XFERWSP and HESSM to CA_HESS. The last row has none of the three values, in keeping with
    // the generator's rule that they are all set or all empty.
    const Case cases[] = {
        {u"OPGLO", u"CA_OPGLO", u"velmor", u"helptarget"},
        {u"OPGLI", u"CA_OPGLI", u"velmor", u"helptarget"},
        {u"SIM", u"CA_SIM", u"extdocs", u"helptargets"},
        {u"FISGET", u"CA_FISGET", u"extdocs", u"extdocs_rn"},
        {u"XFRWSP", u"CA_XFERWSP", u"extdocs", u"helptargets"},
        {u"HESSM", u"CA_HESS", u"extdocs", u"helptargets"},
        {u"OLDSIM", u"CA_OLDSIM", u"dravelin", u"dravelin"},
        {u"XFRWSB", u"CA_XFRWSB", u"dravelin", u"helptargets"},
        {u"NVREPLP", u"CA_NVREPL", u"extdocs", u"extdocs"},
        {u"ISCLSTR", u"", u"", u""},
    };
    for (const Case& c : cases) {
        const IMessageDescriptor* m = dictionary.getBuiltinMessage(ca::astapi::StringId(c.id));
        ASSERT_NE(m, nullptr) << utf8(c.id);
        EXPECT_EQ(m->getDocAnchorID(), c.anchor) << utf8(c.id);
        EXPECT_EQ(m->getHelpFolder(), c.folder) << utf8(c.id);
        EXPECT_EQ(m->getHelpMap(), c.map) << utf8(c.id);
    }
}

}  // namespace
