// The code lookup's lists on parsed trees, and its trace on channel 8 of
// "ca::vlint::rulesystem".
#include <filesystem>
#include <fstream>
#include <map>

#include <boost/log/core.hpp>
#include <boost/log/expressions.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>

#include "core/Loggers.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "rulesystem/RuleFixture.hpp"

namespace {

using namespace vlint_test;
using namespace ca::rulesystem;

// Gives each node as its kind followed by its source text, in list order, so a comparison checks
// order as well as content.
std::vector<std::string> listed(ParsedFile const& p, NodeListRange r) {
    return p.sources(std::vector<const TreeNode*>(r.begin(), r.end()));
}

// Sums the lists of every known key, so a reference filed under an unexpected name still shows up
// in the total.
std::size_t allFieldReferences(CodeLookup const& l) {
    std::size_t n = 0;
    for (unsigned k = 0; k < ca::core::kIdKeyCount; ++k) n += l.getFieldReferences(static_cast<IdKey>(k)).size();
    return n;
}
std::size_t allCalls(CodeLookup const& l) {
    std::size_t n = 0;
    for (unsigned k = 0; k < ca::core::kIdKeyCount; ++k) n += l.getFunctionCalls(static_cast<IdKey>(k)).size();
    return n;
}

TEST(CodeLookup, CallsInPreOrderAndCommandsByName) {
    // The outer max comes before the max in its argument, and the command form disp on is filed
    // under disp beside ordinary calls.
    ParsedFile p("y = max(max(x));\ndisp on\nmax(1);\nzzq(2);\n");
    EXPECT_EQ(listed(p, p.lookup->getFunctionCalls(IdKey::K_max)),
              (std::vector<std::string>{"CALL max(max(x))", "CALL max(x)", "CALL max(1)"}));
    auto disp = listed(p, p.lookup->getFunctionCalls(IdKey::K_disp));
    ASSERT_EQ(disp.size(), 1u);
    // The comparison covers the 13 characters of "DCALL disp on" and leaves open what the source
    // text holds after them.
    EXPECT_EQ(disp[0].substr(0, 13), "DCALL disp on");
    EXPECT_TRUE(p.lookup->getFunctionCalls(IdKey::NO_MATCH).empty());  // zzq is no known name
    // Three calls of max and one of disp; zzq(2) adds nothing under any key.
    EXPECT_EQ(allCalls(*p.lookup), 4u);
}

// Few and many listed calls take different sorts; both keep source order
// within a name and give every name only its own calls.
TEST(CodeLookup, ManyCallsKeepTheirOrderUnderEachName) {
    // Two of every three statements call a known name, so the lists hold 2, 27 and 100 calls in
    // total for the three sizes.
    for (int statements : {3, 40, 150}) {
        std::string text;
        std::vector<std::string> maxCalls, dispCalls;
        for (int i = 0; i < statements; ++i) {
            std::string const n = std::to_string(i);
            // The names take turns, so calls of one name are never adjacent in the source and have
            // to be gathered from between the others. The running number as argument makes each
            // call's text unique, so a swapped pair would be noticed.
            std::string const name = i % 3 == 0 ? "max" : i % 3 == 1 ? "disp" : "zzq";
            std::string const call = name + "(" + n + ")";
            text += call + ";\n";
            if (i % 3 == 0) maxCalls.push_back("CALL " + call);
            if (i % 3 == 1) dispCalls.push_back("CALL " + call);
        }
        ParsedFile p(text);
        EXPECT_EQ(listed(p, p.lookup->getFunctionCalls(IdKey::K_max)), maxCalls) << statements;
        EXPECT_EQ(listed(p, p.lookup->getFunctionCalls(IdKey::K_disp)), dispCalls) << statements;
        EXPECT_TRUE(p.lookup->getFunctionCalls(IdKey::K_min).empty());
        // Equal totals show that the zzq calls were not filed under some other known name.
        EXPECT_EQ(allCalls(*p.lookup), maxCalls.size() + dispCalls.size());
    }
}

TEST(CodeLookup, FieldReferencesAreOutermostDotsUnderTheirField) {
    // The last field of a dotted chain decides the list. In s.max.message that is message, so max
    // stays empty; in s.zzq.message.zzr it is the unknown zzr, so the message further inside is
    // not listed either.
    ParsedFile p("s.max.message\nt = s(2).message;\nu = s.zzq;\nv = s.zzq.message.zzr;\n");
    EXPECT_EQ(listed(p, p.lookup->getFieldReferences(IdKey::K_message)),
              (std::vector<std::string>{"DOT s.max.message", "DOT s(2).message"}));
    EXPECT_TRUE(p.lookup->getFieldReferences(IdKey::K_max).empty());
    EXPECT_EQ(allFieldReferences(*p.lookup), 2u);  // the unknown fields are in no list
}

TEST(CodeLookup, EmptyFileGivesEmptyLists) {
    ParsedFile p("x = 1;\n");
    EXPECT_TRUE(p.lookup->getClassdefs().empty());
    EXPECT_TRUE(p.lookup->getFunctions().empty());
    EXPECT_EQ(allCalls(*p.lookup), 0u);
    EXPECT_EQ(allFieldReferences(*p.lookup), 0u);
    // The lookup passes on the engine's own objects, which is why addresses are compared and not
    // contents.
    EXPECT_EQ(p.lookup->getSymbolTable(), &p.f.engine.getSymbolTable());
    EXPECT_EQ(p.lookup->getContextAnalysis(), p.f.engine.getContextAnalysis());
}

TEST(CodeLookup, LaterStatementsNestedAndLocalFunctionsInPreOrder) {
    // g is nested between two statements of f. The walk has to return to f after g to find
    // disp(3), and go on to h afterwards; the arguments 1 to 5 number the calls in the expected
    // order.
    ParsedFile p(
        "function f\n"
        "disp(1);\n"
        "function g\n"
        "disp(2);\n"
        "end\n"
        "disp(3);\n"
        "end\n"
        "function h\n"
        "disp(4); disp(5);\n"
        "end\n");
    std::vector<std::string> names;
    for (const TreeNode* fn : p.lookup->getFunctions()) {
        ASSERT_EQ(fn->getKind(), TKIND::FUNCTION);
        names.push_back(ca::text::toUtf8(ca::core::function::getName(fn)->getText().view()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"f", "g", "h"}));
    std::vector<std::string> args;
    for (const TreeNode* c : p.lookup->getFunctionCalls(IdKey::K_disp)) args.push_back(p.source(c));
    EXPECT_EQ(args, (std::vector<std::string>{"disp(1)", "disp(2)", "disp(3)", "disp(4)", "disp(5)"}));
}

TEST(CodeLookup, ClassdefsAndOneIdentifierPerRecord) {
    // o and P occur repeatedly in the method body, so a list of occurrences would be longer than a
    // list of records.
    ParsedFile p("classdef C\nproperties\nP = 1;\nend\nmethods\nfunction r = m(o)\nr = o.P + o.P;\nend\nend\nend\n");
    ASSERT_EQ(p.lookup->getClassdefs().size(), 1u);
    EXPECT_EQ((*p.lookup->getClassdefs().begin())->getKind(), TKIND::CLASSDEF);
    EXPECT_EQ(p.lookup->getFunctions().size(), 1u);
    auto const& table = p.f.engine.getSymbolTable();
    // Counts independently how many records have an identifier among their occurrences. The chain
    // ends at a null node, not a null pointer, and the break makes a record count once however
    // many identifiers it has.
    std::size_t withId = 0;
    for (auto const& r : table.getRecords())
        for (const TreeNode* n = r.head; !n->isNull(); n = n->getNextOccurrence())
            if (n->getKind() == TKIND::ID) {
                ++withId;
                break;
            }
    std::set<std::uint32_t> records;
    std::uint32_t lastRecord = 0;
    for (const TreeNode* id : p.lookup->getSymbolIdentifiers()) {
        EXPECT_EQ(id->getKind(), TKIND::ID);
        // An identifier's value is the index of its record, so a failed insert would mean two
        // identifiers listed for one record.
        EXPECT_TRUE(records.insert(id->getValue()).second);
        // Because lastRecord starts at 0, this also demands that no listed identifier belongs to
        // record 0.
        EXPECT_GT(id->getValue(), lastRecord);  // record order
        lastRecord = id->getValue();
        // If the chain's head is an identifier, it must be the listed one. If the head is of
        // another kind, the listed node has to come from further along the chain, and both sides
        // are false.
        EXPECT_EQ(table.getRecord(id->getValue()).head->getKind() == TKIND::ID, table.getRecord(id->getValue()).head == id);
    }
    EXPECT_EQ(records.size(), withId);
    EXPECT_GE(withId, 4u);  // C, P, m, r, o at least
}

// Collects the records of the rule-system logger while it lives.
struct LookupTraces {
    // Synchronized feeding makes the frontend serialise the calls of consume, so the plain vector
    // needs no lock of its own.
    struct Backend : boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
        std::vector<std::string>* out = nullptr;
        void consume(boost::log::record_view const& r) {
            // The extracted value is empty when a record has no channel or one of another type;
            // such records are skipped along with those of other loggers.
            auto channel = r.attribute_values()["Channel"].extract<std::string>();
            if (!channel || *channel != "ca::vlint::rulesystem") return;
            if (auto m = r[boost::log::expressions::smessage]) out->push_back(*m);
        }
    };
    using Sink = boost::log::sinks::synchronous_sink<Backend>;
    // The old mask is saved before it is changed, and the backend gets its target before the sink
    // is added, so no record can arrive while out is still null. The backend keeps the address of
    // lines, so the object has to stay where it was built.
    explicit LookupTraces(std::uint32_t mask) : old(ca::globals::rulesystemLogger().mask()) {
        auto backend = boost::make_shared<Backend>();
        backend->out = &lines;
        sink = boost::make_shared<Sink>(backend);
        boost::log::core::get()->add_sink(sink);
        ca::globals::rulesystemLogger().setMask(mask);
    }
    // The core shares ownership of the sink, so it must be removed here, while lines still exists;
    // otherwise later records would be written through a dangling pointer.
    ~LookupTraces() {
        ca::globals::rulesystemLogger().setMask(old);
        boost::log::core::get()->remove_sink(sink);
    }
    std::uint32_t old;
    std::vector<std::string> lines;
    boost::shared_ptr<Sink> sink;
};

// Rebuilds the trace text of a node. The lines are counted by their full text, so this has to
// match the lookup's format character for character.
std::string traceLine(const TreeNode* n) {
    return "tree node: num=" + std::to_string(n->getSerial()) + " pos=" + std::to_string(n->getPos()) + " kind='" +
           ca::text::toUtf8(ca::core::nodeKindDisplayText(n->getKind())) + "' text='" +
           ca::text::toUtf8(n->getText().view()) + "'";
}

TEST(CodeLookup, TracesListedNodesTwiceOthersOnce) {
    ParsedFile p("disp on\nx = s.message;\n");
    std::vector<std::string> lines;
    {
        // The scope bounds the capture to one build of the lookup. The lines are copied out
        // because they end with the object.
        LookupTraces t(8);
        p.makeLookup();
        lines = t.lines;
    }
    std::map<std::string, int> count;
    for (auto const& l : lines) ++count[l];
    const TreeNode* dcall = *p.lookup->getFunctionCalls(IdKey::K_disp).begin();
    const TreeNode* dot = *p.lookup->getFieldReferences(IdKey::K_message).begin();
    // The operand of the command is in none of the lists, so it serves as the example of a node
    // traced just by the walk.
    const TreeNode* on = dcall->getRight();
    EXPECT_EQ(count[traceLine(dcall)], 2);
    EXPECT_EQ(count[traceLine(dot)], 2);
    EXPECT_EQ(count[traceLine(on)], 1);
    EXPECT_NE(traceLine(on).find("text='on'"), std::string::npos);
    // Every identifier of the symbol list: once from the walk, once listed.
    for (const TreeNode* id : p.lookup->getSymbolIdentifiers()) EXPECT_EQ(count[traceLine(id)], 2);
    std::size_t visited = 0;
    // A separate walk counts the nodes. Children are pushed unchecked and null ones are dropped
    // when popped, so the number is that of real nodes.
    std::vector<const TreeNode*> stack{p.f.engine.getTreeRoot()};
    while (!stack.empty()) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        if (n->isNull()) continue;
        ++visited;
        stack.insert(stack.end(), {n->getNext(), n->getRight(), n->getLeft()});
    }
    // One line for each visited node, two more for the listed command and field reference, and one
    // more for each listed identifier.
    EXPECT_EQ(lines.size(), visited + 2 + p.lookup->getSymbolIdentifiers().size());

    LookupTraces other(7);  // channel 8 off
    p.makeLookup();
    EXPECT_TRUE(other.lines.empty());
}

}  // namespace

namespace {

// Puts the lists in a fixed order, calls and field references alternating by key, then the three
// lists without a key. Comparing two results thus compares node addresses, their order and the
// list they are in.
std::vector<std::vector<const TreeNode*>> allLists(CodeLookup const& l) {
    std::vector<std::vector<const TreeNode*>> out;
    auto add = [&](NodeListRange r) { out.emplace_back(r.begin(), r.end()); };
    for (unsigned k = 0; k < ca::core::kIdKeyCount; ++k) {
        add(l.getFunctionCalls(static_cast<IdKey>(k)));
        add(l.getFieldReferences(static_cast<IdKey>(k)));
    }
    add(l.getClassdefs());
    add(l.getFunctions());
    add(l.getSymbolIdentifiers());
    return out;
}

// The engine hands the lookup its numbered nodes instead of a walk; both
// must give the same lists.
TEST(CodeLookup, NumberedNodesGiveTheWalksLists) {
    std::size_t files = 0;
    for (auto const& entry : std::filesystem::directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures/corpus")) {
        std::ifstream in(entry.path());
        std::string const source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ParsedFile p(source);
        auto const& e = p.f.engine;
        ASSERT_NE(e.getTreeRoot(), nullptr) << entry.path();
        // The lookup gets a raw pointer from this holder, so the holder is declared first and
        // outlives it.
        auto analyzer = p.f.engine.getVcosAnalyzer();
        // Built on the same engine as p.lookup, so equal lists hold the very same nodes. The span
        // covers the ordinary nodes at the front of the table and not what follows them.
        CodeLookupImpl numbered(e.getTreeRoot(), &e.getSymbolTable(), e.getContextAnalysis(), e.getVcosAnalysis(),
                                e.getParams(), analyzer.get(),
                                std::span<TreeNode* const>(e.getNodeTable().data(), e.getOrdinaryNodeCount()));
        EXPECT_EQ(allLists(numbered), allLists(*p.lookup)) << entry.path();
        ++files;
    }
    // Without this the test would pass on an empty directory, since the loop would compare
    // nothing.
    EXPECT_GT(files, 10u);
}

}  // namespace
