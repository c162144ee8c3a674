// The two call sources on parsed trees.
#include "nameresolution/CoreSymbolTable.hpp"
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;

std::shared_ptr<FunctionCall> eventListener() {
    return make<FunctionCallWithDottedIdKey>(std::vector<IdKey>{IdKey::K_event, IdKey::K_listener});
}

TEST(CallSources, DottedNameIsSpelledWholeAndDoesNotStartAtAVariable) {
    struct Case {
        const char* source;
        std::vector<std::string> found;
    };
    // A match needs the whole chain: a longer one on either side, such as y.event.listener or
    // event.listener.x, yields nothing. The last two rows make event a variable, by assignment and
    // as a parameter, and that hides the dotted name.
    for (auto const& c : std::vector<Case>{
             {"event.listener(1)\n", {"DOT event.listener"}},
             {"x = event.listener;\n", {"DOT event.listener"}},
             {"x = [event.listener(1), event.listener];\n", {"DOT event.listener", "DOT event.listener"}},
             {"y.event.listener(1)\n", {}},
             {"foo.listener(1)\n", {}},
             {"event.listener.x(1)\n", {}},
             {"z = listener;\n", {}},
             {"event = 1;\nevent.listener(1)\n", {}},
             {"function f(event)\nevent.listener(1)\nend\n", {}},
         }) {
        ParsedFile p(c.source);
        auto s = eventListener();
        EXPECT_EQ(p.drainSources(*s), c.found) << c.source;
    }
}

TEST(CallSources, DegenerateDottedNamesYieldNothing) {
    ParsedFile p("event.listener(1)\nx = listener;\n");
    EXPECT_TRUE(drain(*make<FunctionCallWithDottedIdKey>(std::vector<IdKey>{}), *p.lookup).empty());
    // The text holds listener both after a dot and alone, yet a list with one key matches neither.
    EXPECT_TRUE(drain(*make<FunctionCallWithDottedIdKey>(std::vector<IdKey>{IdKey::K_listener}), *p.lookup).empty());
}

TEST(CallSources, HeadWithoutARecordIsDropped) {
    ParsedFile p("event.listener(1)\n");
    auto s = eventListener();
    ASSERT_EQ(drain(*s, *p.lookup).size(), 1u);
    // A head whose value names no record: not read, the candidate dropped.
    auto* head = const_cast<TreeNode*>(p.node(TKIND::ID, 1));
    ASSERT_EQ(head->getIdKey(), IdKey::K_event);
    std::uint32_t const value = head->getValue();
    // A value beyond the record count must be caught before it is used as an index; zero, tried
    // next, also names no record.
    head->setValue(p.f.engine.getSymbolTable().getRecordCount() + 1000);
    EXPECT_TRUE(drain(*s, *p.lookup).empty());
    head->setValue(0);
    EXPECT_TRUE(drain(*s, *p.lookup).empty());
    // Restoring the value brings the match back from the same source, so the drop depended on that
    // value alone and left nothing behind in s.
    head->setValue(value);
    EXPECT_EQ(drain(*s, *p.lookup).size(), 1u);
}

TEST(CallSources, TwoSourcesOnOneNameDoNotDisturbEachOther) {
    ParsedFile p("y = max(max(x));\nmax on\nz = max(3);\n");
    auto a = make<FunctionCallWithIdKey>(IdKey::K_max);
    auto b = make<FunctionCallWithIdKey>(IdKey::K_max);
    a->start(*p.lookup);
    // Source a is stopped after one call while b runs to its end over the same lookup. If the
    // position were kept in the lookup, a would resume in the wrong place and restOfA would differ
    // from all.
    const TreeNode* firstOfA = a->next();
    auto all = drain(*b, *p.lookup);
    // Four calls: the nested pair on the first line, the command form "max on", and the last
    // assignment.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], firstOfA);  // the outer call first
    EXPECT_EQ(p.source(all[1]), "max(x)");
    EXPECT_EQ(all[2]->getKind(), TKIND::DCALL);
    std::vector<const TreeNode*> restOfA{firstOfA};
    while (const TreeNode* n = a->next()) restOfA.push_back(n);
    EXPECT_EQ(restOfA, all);
}

}  // namespace
