// The five message maps, each filled by its builder alone: the figures that
// describe each map, recomputed from the descriptors it builds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CatalogueTestSupport.hpp"
#include "autogeneration/CatalogueRows.hpp"

namespace {

using namespace cattest;

using IntHist = std::map<int, int>;
using TextHist = std::map<std::string, int>;

struct MapFigures {
    int map;
    std::size_t size;
    IntHist severities;      // empty: not checked
    TextHist states;         // empty: not checked
    IntHist arities;         // number of holes
    IntHist specifiers;      // empty: not checked
    int withDefaults;        // -1: not checked
    int keyNotId;
    int distinctKeys;        // -1: not checked
    TextHist releaseKeySets; // empty: not checked
    int withSecondary;       // -1: not checked
};

const MapFigures kFigures[] = {
    {1, 200, {{0, 34}, {1, 87}, {2, 67}, {3, 11}, {5, 1}}, {{"on", 182}, {"off", 15}, {"onAlways", 3}},
     {{0, 131}, {1, 26}, {2, 19}, {3, 1}, {4, 23}}, {{0, 146}, {7, 5}, {2, 3}, {6, 2}, {3, 1}, {4, 1}, {5, 1}}, 48, 49,
     173, {{"", 109}, {"0", 49}, {"0,1", 12}, {"0,1,2", 28}, {"0,3", 2}}, 23},
    {2, 199, {}, {}, {{0, 124}, {1, 32}, {2, 18}, {3, 2}, {4, 23}}, {}, -1, 48, 171, {}, -1},
    {3, 199, {}, {}, {}, {}, -1, -1, 170, {}, -1},
    {4, 199, {{0, 41}, {1, 77}, {2, 70}, {3, 10}, {5, 1}}, {{"off", 16}, {"on", 179}, {"onAlways", 4}}, {},
     {{0, 143}, {1, 3}, {2, 5}, {3, 1}, {4, 2}, {5, 2}, {7, 8}}, -1, -1, -1,
     {{"", 108}, {"0", 53}, {"0,1", 14}, {"0,1,2", 20}, {"0,3", 4}}, -1},
    {5, 199, {{0, 33}, {1, 88}, {2, 65}, {3, 12}, {5, 1}}, {{"on", 177}, {"off", 18}, {"onAlways", 4}},
     {{0, 135}, {1, 29}, {2, 10}, {3, 4}, {4, 21}}, {{0, 132}, {1, 3}, {2, 2}, {4, 2}, {5, 2}, {7, 4}}, 41, 44, 175,
     {{"", 105}, {"0", 49}, {"0,1", 13}, {"0,1,2", 26}, {"0,3", 6}}, 21},
};

TEST(MessageMaps, FiguresOfEachMap) {
    for (const MapFigures& f : kFigures) {
        SCOPED_TRACE("map " + std::to_string(f.map));
        BuiltinMessageMap map = buildMap(f.map);
        EXPECT_EQ(map.size(), f.size);
        std::vector<int> sev, arity, specs;
        std::vector<std::string> states, rels;
        std::set<std::string> keys;
        int withDefaults = 0, keyNotId = 0, withSecondary = 0;
        for (const BuiltinMessage* m : messagesOf(map)) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->getSuppressionID(), m->getDescriptorID());
            sev.push_back(m->getDefaultSeverity());
            states.push_back(stateName(m->getDefaultEnabledState()));
            arity.push_back(static_cast<int>(m->getFormatSpecifiers().size()));
            for (auto s : m->getFormatSpecifiers()) specs.push_back(s);
            rels.push_back(releaseKeys(*m));
            withDefaults += m->getPresetHoleTexts().empty() ? 0 : 1;
            withSecondary += m->getSecondarySuppressionIDs().empty() ? 0 : 1;
            KeySeen k = keyOf(*m);
            EXPECT_EQ(k.arguments, m->getFormatSpecifiers().size()) << utf8(m->getDescriptorID());
            keyNotId += k.textKey != utf8(m->getDescriptorID()) ? 1 : 0;
            keys.insert(k.textKey);
        }
        if (!f.severities.empty()) { EXPECT_EQ(histogram(sev), f.severities); }
        if (!f.states.empty()) { EXPECT_EQ(histogram(states), f.states); }
        if (!f.arities.empty()) { EXPECT_EQ(histogram(arity), f.arities); }
        if (!f.specifiers.empty()) { EXPECT_EQ(histogram(specs), f.specifiers); }
        if (f.withDefaults >= 0) { EXPECT_EQ(withDefaults, f.withDefaults); }
        if (f.keyNotId >= 0) { EXPECT_EQ(keyNotId, f.keyNotId); }
        if (f.distinctKeys >= 0) { EXPECT_EQ(static_cast<int>(keys.size()), f.distinctKeys); }
        if (!f.releaseKeySets.empty()) { EXPECT_EQ(histogram(rels), f.releaseKeySets); }
        if (f.withSecondary >= 0) { EXPECT_EQ(withSecondary, f.withSecondary); }
    }
}

TEST(MessageMaps, MapOneGroupsDocumentationAndReleases) {
    BuiltinMessageMap map = buildMap(1);
    std::vector<std::string> groups;
    int anchorOwn = 0, anchorEmpty = 0, anchorOther = 0;
    int velmor = 0, otherSameMap = 0, otherHelptargets = 0, otherRn = 0;
    std::string minTag = "Q9999b", maxTag = "Q0000a";
    for (const BuiltinMessage* m : messagesOf(map)) {
        groups.push_back(utf8(m->getGroupId()));
        const std::u16string& a = m->getDocAnchorID();
        if (a.empty()) {
            ++anchorEmpty;
            EXPECT_TRUE(m->getHelpFolder().empty() && m->getHelpMap().empty());
        } else if (a == u"CA_" + m->getDescriptorID()) {
            ++anchorOwn;
        } else {
            ++anchorOther;
        }
        const std::u16string& folder = m->getHelpFolder();
        const std::u16string& hmap = m->getHelpMap();
        if (folder == u"velmor" && hmap == u"helptargets") ++velmor;
        else if (!folder.empty() && folder != u"velmor" && hmap == folder) ++otherSameMap;
        else if (!folder.empty() && folder != u"velmor" && hmap == u"helptargets") ++otherHelptargets;
        else if (!folder.empty() && hmap == folder + u"_rn") ++otherRn;
        std::string prev;
        for (int k = 0; k < 4; ++k) {
            std::string tag = utf8(m->getReleaseInformation(static_cast<ca::messages::ReleaseInformation>(k)));
            if (tag.empty()) continue;
            minTag = std::min(minTag, tag);
            maxTag = std::max(maxTag, tag);
            EXPECT_GE(tag, prev) << "tags never decrease with the key: " << utf8(m->getDescriptorID());
            prev = tag;
        }
    }
    EXPECT_EQ(histogram(groups), (TextHist{{"COMPAT", 73}, {"LANER", 29}, {"USAGE", 25}, {"OLDAPI", 14},
                                           {"NITS", 10}, {"SYNTAX", 10}, {"SPEED", 9}, {"BUGS", 4},
                                           {"CUSTOM", 4}, {"UNUSD", 4}, {"INTRN", 3}, {"UNDOC", 3},
                                           {"BEHAVELOW", 2}, {"DCC", 2}, {"FORMAT", 2}, {"BEHAVEHIGHFUT", 1},
                                           {"FCOMPAT", 1}, {"MINFO", 1}, {"OHR", 1}, {"SYSOBJ", 1},
                                           {"UNSEV", 1}}));
    EXPECT_EQ(anchorOwn, 88);
    EXPECT_EQ(anchorEmpty, 96);
    EXPECT_EQ(anchorOther, 16);
    EXPECT_EQ(velmor, 43);
    EXPECT_EQ(otherSameMap, 56);
    EXPECT_EQ(otherHelptargets, 3);
    EXPECT_EQ(otherRn, 2);
    EXPECT_EQ(minTag, "Q2008a");
    EXPECT_EQ(maxTag, "Q2024b");
}

// How many messages of each later map build the shared keys that map 1 is
// the first to build.
TEST(MessageMaps, LaterMapsBuildTheKeysOfMapOne) {
    std::set<std::string> mapOneKeys;
    BuiltinMessageMap mapOne = buildMap(1);
    for (const BuiltinMessage* m : messagesOf(mapOne)) mapOneKeys.insert(keyOf(*m).textKey);
    EXPECT_EQ(mapOneKeys.size(), 173u);

    const std::map<int, TextHist> expected = {
        {2, {{"MTHCS", 11}, {"PROCS", 6}, {"PROCS1", 5}, {"IncompatRemoveFuture1", 4}, {"MRASTER2", 3},
             {"PROPERROR", 3}, {"DATENUM1", 1}, {"IncompatDiscourage1Direct", 2}, {"MTHCS2", 1}, {"MTHCS3", 2},
             {"LEGACYTR", 1}, {"CONTAINS", 1}, {"IncompatRemoveNow1", 1}, {"PRINTPS", 1}, {"MRASTER1", 1},
             {"QAMDEP", 1}}},
        {3, {{"MTHCS", 12}, {"PROCS", 5}, {"PROCS1", 5}, {"IncompatRemoveFuture1", 5}, {"MRASTER2", 4},
             {"PROPERROR", 2}, {"DATENUM1", 2}, {"MTHCS2", 1}, {"MTHCS3", 1}, {"LEGACYTR", 1}, {"PRINTPS", 1},
             {"IncompatDiscourage1", 1}}},
        {4, {{"MTHCS", 12}, {"PROCS", 4}, {"PROCS1", 4}, {"IncompatRemoveFuture1", 3}, {"MRASTER2", 4},
             {"PROPERROR", 2}, {"DATENUM1", 2}, {"IncompatDiscourage1Direct", 2}, {"MTHCS2", 1}, {"MTHCS3", 1},
             {"LEGACYTR", 1}, {"CONTAINS", 1}, {"IncompatRemoveNow1", 1}, {"PRINTPS", 1}, {"FPARK", 1},
             {"IncompatRemoveFuture0", 1}}},
        {5, {{"MTHCS", 13}, {"PROCS", 5}, {"PROCS1", 3}, {"IncompatRemoveFuture1", 3}, {"MRASTER2", 3},
             {"PROPERROR", 2}, {"DATENUM1", 1}, {"IncompatDiscourage1Direct", 1}, {"MTHCS2", 2}, {"MTHCS3", 1},
             {"LEGACYTR", 1}, {"CONTAINS", 1}, {"FPARK", 1}, {"IncompatRemoveFuture0", 1},
             {"LXEINCOMPATIBLE", 1}}},
    };
    for (const auto& [n, hist] : expected) {
        SCOPED_TRACE("map " + std::to_string(n));
        TextHist seen;
        BuiltinMessageMap map = buildMap(n);
        for (const BuiltinMessage* m : messagesOf(map)) {
            std::string k = keyOf(*m).textKey;
            if (mapOneKeys.count(k) != 0) ++seen[k];
        }
        EXPECT_EQ(seen, hist);
    }
}

// Key classes that each map is the first to build, by argument count.
TEST(MessageMaps, KeyClassesIntroducedByEachMap) {
    std::set<std::string> before;
    {
        MessageDictionary dictionary;
        for (const IGroupDescriptor* g : dictionary.getGroupDescriptors()) before.insert(keyOf(*g).textKey);
        for (const auto& [id, t] : dictionary.getTemplates()) before.insert(keyOf(*t).textKey);
    }
    for (const auto& [id, f] : ca::autogeneration::createBuiltinFixMap()) before.insert(keyOf(*f).textKey);

    const std::map<int, IntHist> introduced = {
        {1, {{0, 131}, {1, 22}, {2, 15}, {3, 1}, {4, 4}}},
        {2, {{0, 124}, {1, 21}, {2, 8}, {3, 1}, {4, 1}}},
        {3, {{0, 124}, {1, 23}, {2, 7}, {3, 2}}},
        {4, {{0, 121}, {1, 24}, {2, 7}, {3, 3}}},
        {5, {{0, 135}, {1, 20}, {2, 3}, {3, 1}}},
    };
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("map " + std::to_string(n));
        std::map<std::string, std::size_t> fresh;
        BuiltinMessageMap map = buildMap(n);
        for (const BuiltinMessage* m : messagesOf(map)) {
            KeySeen k = keyOf(*m);
            if (before.count(k.textKey) == 0) fresh[k.textKey] = k.arguments;
        }
        IntHist byArity;
        for (const auto& [k, a] : fresh) ++byArity[static_cast<int>(a)];
        auto it = introduced.find(n);
        if (it != introduced.end()) { EXPECT_EQ(byArity, it->second); }
        for (const auto& [k, a] : fresh) before.insert(k);
    }
    EXPECT_EQ(before.size(), 933u);
}

TEST(MessageMaps, MapFiveFigures) {
    BuiltinMessageMap map = buildMap(5);
    int emptyAnchor = 0, otherHelp = 0, mthcs = 0;
    for (const BuiltinMessage* m : messagesOf(map)) {
        emptyAnchor += m->getDocAnchorID().empty() ? 1 : 0;
        const std::u16string& folder = m->getHelpFolder();
        otherHelp += (!folder.empty() && folder != u"velmor" && folder != u"dravelin") ? 1 : 0;
        mthcs += keyOf(*m).textKey == "MTHCS" ? 1 : 0;
        if (!m->getReleaseInformation(static_cast<ca::messages::ReleaseInformation>(3)).empty()) {
            EXPECT_EQ(releaseKeys(*m), "0,3") << utf8(m->getDescriptorID());
            EXPECT_TRUE(m->getGroupId() == u"BEHAVELOW" || m->getGroupId() == u"BEHAVEHIGH");
        }
    }
    EXPECT_EQ(emptyAnchor, 92);
    EXPECT_EQ(otherHelp, 53);
    EXPECT_EQ(mthcs, 13);
}

// Map 5 group by group: entries, severities and default states.
TEST(MessageMaps, MapFiveByGroup) {
    struct Row {
        std::string group;
        int entries;
        IntHist severities;
        TextHist states;
    };
    const Row rows[] = {
        {"COMPAT", 69, {{1, 43}, {2, 26}}, {{"on", 69}}},
        {"LANER", 29, {{2, 29}}, {{"on", 29}}},
        {"USAGE", 21, {{1, 21}}, {{"on", 21}}},
        {"OLDAPI", 16, {{0, 16}}, {{"on", 16}}},
        {"SYNTAX", 10, {{2, 2}, {3, 8}}, {{"on", 10}}},
        {"SPEED", 9, {{0, 8}, {1, 1}}, {{"on", 9}}},
        {"NITS", 7, {{0, 6}, {1, 1}}, {{"on", 7}}},
        {"BUGS", 6, {{2, 6}}, {{"on", 6}}},
        {"INTRN", 4, {{3, 4}}, {{"onAlways", 4}}},
        {"CUSTOM", 4, {{1, 4}}, {{"on", 1}, {"off", 3}}},
        {"UNUSD", 3, {{1, 3}}, {{"on", 3}}},
        {"FORMAT", 3, {{0, 3}}, {{"on", 3}}},
        {"BEHAVELOW", 3, {{1, 3}}, {{"off", 3}}},
        {"BEHAVEHIGH", 3, {{1, 3}}, {{"off", 3}}},
        {"UNDOC", 3, {{1, 3}}, {{"off", 3}}},
        {"DCC", 2, {{1, 2}}, {{"off", 2}}},
        {"SYSOBJ", 2, {{1, 2}}, {{"on", 1}, {"off", 1}}},
        {"UNSEV", 1, {{1, 1}}, {{"on", 1}}},
        {"OHR", 1, {{2, 1}}, {{"on", 1}}},
        {"MINFO", 1, {{5, 1}}, {{"off", 1}}},
        {"FCOMPAT", 1, {{2, 1}}, {{"off", 1}}},
        {"BEHAVELOWFUT", 1, {{1, 1}}, {{"off", 1}}},
    };
    BuiltinMessageMap map = buildMap(5);
    std::map<std::string, std::vector<const BuiltinMessage*>> byGroup;
    for (const BuiltinMessage* m : messagesOf(map)) byGroup[utf8(m->getGroupId())].push_back(m);
    EXPECT_EQ(byGroup.size(), std::size(rows));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.group);
        std::vector<int> sev;
        std::vector<std::string> states;
        for (const BuiltinMessage* m : byGroup[r.group]) {
            sev.push_back(m->getDefaultSeverity());
            states.push_back(stateName(m->getDefaultEnabledState()));
        }
        EXPECT_EQ(static_cast<int>(sev.size()), r.entries);
        EXPECT_EQ(histogram(sev), r.severities);
        EXPECT_EQ(histogram(states), r.states);
    }
}

TEST(MessageMaps, OnlyInternalMessagesCannotBeSwitchedOff) {
    const std::map<int, std::set<std::string>> onAlways = {
        {1, {"QUIT", "MDZELT", "DEEPC"}},
        {2, {"NOSPC", "BDCFG", "DEEPN"}},
        {3, {"TMMSG", "MBIG", "EOFER", "DEEPS"}},
        {4, {"TMSMS", "NOFIL", "EOFMI", "TEXTL"}},
        {5, {"MXASET", "MDOTM", "RDERR", "MDEEP"}},
    };
    for (const auto& [n, expected] : onAlways) {
        BuiltinMessageMap map = buildMap(n);
        std::set<std::string> seen;
        for (const BuiltinMessage* m : messagesOf(map)) {
            if (m->getDefaultEnabledState() == &ca::EnabledState::onAlways) {
                seen.insert(utf8(m->getDescriptorID()));
                EXPECT_EQ(m->getGroupId(), u"INTRN");
                EXPECT_FALSE(m->canBeDisabled());
            }
        }
        EXPECT_EQ(seen, expected) << "map " << n;
    }
}

// Figures stated for stretches of a map's entries (positions in insertion
// order). The positions come from the row order; the values are read from
// the descriptors that the builder made.
TEST(MessageMaps, FiguresOfStretches) {
    struct Stretch {
        int map, first, last;
        IntHist severities;
        TextHist states;
        IntHist arities;
        TextHist releaseKeySets;
        int keyNotId;  // -1: not checked
    };
    const Stretch stretches[] = {
        {2, 1, 66, {}, {}, {{0, 45}, {1, 14}, {2, 6}, {3, 1}}, {}, 3},
        {2, 106, 199, {{0, 7}, {1, 56}, {2, 28}, {3, 3}}, {{"on", 84}, {"off", 10}}, {},
         {{"", 27}, {"0", 41}, {"0,1", 8}, {"0,1,2", 17}, {"0,3", 1}}, -1},
        {2, 133, 199, {}, {}, {{0, 29}, {1, 8}, {2, 7}, {3, 1}, {4, 22}}, {}, 36},
        {3, 57, 88, {{0, 12}, {1, 5}, {2, 15}}, {{"on", 32}}, {}, {}, 1},
        {3, 155, 199, {{0, 3}, {1, 34}, {2, 8}}, {{"on", 39}, {"off", 6}}, {},
         {{"", 7}, {"0", 28}, {"0,1", 5}, {"0,1,2", 5}}, -1},
        {4, 1, 27, {{1, 5}, {2, 14}, {3, 8}}, {{"on", 23}, {"onAlways", 4}}, {}, {{"", 26}, {"0,1", 1}}, 0},
        {4, 84, 111, {{0, 7}, {1, 3}, {2, 16}, {3, 1}, {5, 1}}, {{"on", 25}, {"off", 3}}, {}, {}, 5},
    };
    for (const Stretch& st : stretches) {
        SCOPED_TRACE("map " + std::to_string(st.map) + " entries " + std::to_string(st.first) + " to " +
                     std::to_string(st.last));
        BuiltinMessageMap map = buildMap(st.map);
        const auto& rows = ca::autogeneration::rows::kMessageMapRows[st.map - 1];
        std::vector<int> sev, arity;
        std::vector<std::string> states, rels;
        int keyNotId = 0;
        for (int i = st.first; i <= st.last; ++i) {
            const IMessageDescriptor* m = map.at(ca::astapi::StringId(ca::autogeneration::rows::text(rows[static_cast<std::size_t>(i - 1)].id))).get();
            sev.push_back(m->getDefaultSeverity());
            states.push_back(stateName(m->getDefaultEnabledState()));
            arity.push_back(static_cast<int>(m->getFormatSpecifiers().size()));
            rels.push_back(releaseKeys(*m));
            keyNotId += keyOf(*m).textKey != utf8(m->getDescriptorID()) ? 1 : 0;
        }
        if (!st.severities.empty()) { EXPECT_EQ(histogram(sev), st.severities); }
        if (!st.states.empty()) { EXPECT_EQ(histogram(states), st.states); }
        if (!st.arities.empty()) { EXPECT_EQ(histogram(arity), st.arities); }
        if (!st.releaseKeySets.empty()) { EXPECT_EQ(histogram(rels), st.releaseKeySets); }
        if (st.keyNotId >= 0) { EXPECT_EQ(keyNotId, st.keyNotId); }
    }
}

TEST(MessageMaps, BuildingAMapTwiceKeepsTheFirstDescriptors) {
    BuiltinMessageMap map = buildMap(1);
    const IMessageDescriptor* before = map.at(ca::astapi::StringId(u"CLCLS")).get();
    ca::autogeneration::addToBuiltinMessageMap1(map);
    EXPECT_EQ(map.size(), 200u);
    EXPECT_EQ(map.at(ca::astapi::StringId(u"CLCLS")).get(), before);
}

}  // namespace
