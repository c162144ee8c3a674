// Checks over the whole registered rule list, so that every rule file is
// covered as it lands: the IDs the rules can report, the list's order and
// sameness between engines, and the rules on real sources with their fixes
// applied.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "RuleByRule.hpp"
#include "driver/EngineTestSupport.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "platform/base/Text.hpp"
#include "rulesystem/RuleSystem.hpp"
#include "support/LintRun.hpp"

namespace {

namespace fs = std::filesystem;
using namespace vlint_test;
using ca::astapi::StringId;
using ca::core::TreeNode;

std::string readFile(fs::path const& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The rule code: every source of the messagegen area, rule files included.
// IDs reach a report only through the generated accessors (a literal ID
// fails the ReportedIds test), so the accessor names written here are every
// ID a registered rule can report.
std::vector<fs::path> ruleSources() {
    std::vector<fs::path> out;
    for (auto const& e : fs::recursive_directory_iterator(fs::path(VLINT_SOURCE_DIR) / "src" / "messagegen"))
        if (e.is_regular_file() && (e.path().extension() == ".cpp" || e.path().extension() == ".hpp"))
            out.push_back(e.path());
    return out;
}

// Comments dropped, so a commented-out accessor does not count.
std::string withoutComments(std::string const& s) {
    static const std::regex comment(R"(//[^\n]*|/\*[\s\S]*?\*/)");
    return std::regex_replace(s, comment, " ");
}

struct Accessor {
    std::string kind;  // msg or fix
    std::string id;
    std::string where;
};

std::vector<Accessor> accessorsIn(std::string const& code, std::string const& where) {
    static const std::regex use(R"(\bids::(msg|fix)::([A-Za-z0-9]+?)_?\b)");
    std::vector<Accessor> out;
    for (std::sregex_iterator i(code.begin(), code.end(), use), e; i != e; ++i)
        out.push_back({(*i)[1].str(), (*i)[2].str(), where});
    return out;
}

// The argument text of every call of one of the names.
std::vector<std::string> callArguments(std::string const& code, std::set<std::string> const& names) {
    std::vector<std::string> out;
    static const std::regex callee(R"(\b([A-Za-z_][A-Za-z0-9_]*)\s*\()");
    for (std::sregex_iterator i(code.begin(), code.end(), callee), e; i != e; ++i) {
        if (!names.count((*i)[1].str())) continue;
        std::size_t p = static_cast<std::size_t>(i->position(0) + i->length(0));
        int depth = 0;
        std::size_t const from = p;
        for (; p < code.size(); ++p) {
            if (code[p] == '(') ++depth;
            if (code[p] == ')' && depth-- == 0) break;
        }
        out.push_back(code.substr(from, p - from));
    }
    return out;
}

TEST(RegisteredRules, EveryReportableIdIsInTheBuiltCatalogueWithItsKind) {
    MessageDictionary dictionary;
    std::size_t seen = 0;
    for (auto const& path : ruleSources()) {
        std::string const code = withoutComments(readFile(path));
        std::string const where = fs::relative(path, VLINT_SOURCE_DIR).string();
        for (auto const& a : accessorsIn(code, where)) {
            ++seen;
            std::u16string const id = ca::text::fromUtf8(a.id);
            if (a.kind == "msg") {
                EXPECT_NE(dictionary.getBuiltinMessage(StringId(id)), nullptr) << a.where << ": message " << a.id;
            } else {
                EXPECT_NE(dictionary.getBuiltinFix(StringId(id)), nullptr) << a.where << ": fix " << a.id;
            }
        }
        // A fix ID handed where a message is fetched, or the reverse, gives a
        // null descriptor and a silently dropped report.
        for (auto const& args : callArguments(code, {"reportMessage", "reportMessageOverNode", "getBuiltinMessage",
                                                     "calledNameMessageCallback", "addStandaloneFunMessage",
                                                     "addPackageFunMessage", "makeBuiltinMessageItem"}))
            EXPECT_EQ(args.find("ids::fix::"), std::string::npos) << where << ": a fix ID as a message in (" << args << ")";
        for (auto const& args : callArguments(code, {"reportFix", "getBuiltinFix"}))
            EXPECT_EQ(args.find("ids::msg::"), std::string::npos) << where << ": a message ID as a fix in (" << args << ")";
        for (auto const& args : callArguments(code, {"addStandaloneFunMessageAndFix", "standaloneFunMessageAndFixCallback"})) {
            auto const m = args.find("ids::msg::");
            auto const f = args.find("ids::fix::");
            if (m != std::string::npos && f != std::string::npos) {
                EXPECT_LT(m, f) << where << ": the message ID comes before the fix ID in (" << args << ")";
            }
        }
    }
    EXPECT_GT(seen, 10u);  // the scan found the rule files' IDs at all
}

// The IDs each rule reports on one file, rule by rule in list order: each
// rule is run alone over the engine's tree with a fresh collector.
std::vector<std::vector<std::u16string>> reportsPerRule(EngineFixture& f, std::u16string const& text) {
    f.lint(text);
    RuleByRule alone(f);
    std::vector<std::vector<std::u16string>> out;
    for (auto const& rule : f.engine.getRules()) {
        std::vector<std::u16string> ids;
        for (auto const& m : alone.run(rule)) ids.push_back(m.getMessageTag());
        out.push_back(ids);
    }
    return out;
}

TEST(RegisteredRules, TheListHoldsTheRulesInRegistrationOrder) {
    EngineFixture f;
    auto const per = reportsPerRule(f,
                                    u"path(vehicle(drivingScenario()), [0 0; 1 1], 5);\n"
                                    u"fis = addrule(mamfis(), [1 1 1 1 1]);\n"
                                    u"c = corner(I);\n"
                                    u"m = cornermetric(I);\n"
                                    u"o = marrowfen.Options; o.Reporting = 1; o.ComputingSettings = 2;\n"
                                    u"h = smithchart(z);\n"
                                    u"smithchart(z);\n"
                                    u"parfor i = 1:n\n  sim('m');\nend\n"
                                    u"g = wlanGeneratorConfig();\n");
    std::vector<std::u16string> reporting;
    for (auto const& ids : per) {
        ASSERT_LE(ids.size(), 1u);
        if (!ids.empty()) reporting.push_back(ids.front());
    }
    EXPECT_EQ(reporting, (std::vector<std::u16string>{u"ADTPATH", u"FISADR", u"CRNR", u"CRNRM", u"MARRREP", u"MARRCS",
                                                      u"SMTHC", u"SMTHC", u"SIM", u"WLGC"}));
}

// The annotated rule fixtures and the corpus of real sources.
std::vector<fs::path> sources() {
    std::vector<fs::path> out;
    fs::path const root = fs::path(VLINT_SOURCE_DIR) / "tests" / "fixtures";
    for (auto const* folder : {"rules", "corpus"})
        for (auto const& e : fs::recursive_directory_iterator(root / folder))
            if (e.is_regular_file() && e.path().extension() == ".m") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// Engines share one registration; rule by rule, it gives the matches of a
// fresh registration on the same trees.
TEST(RegisteredRules, TheSharedListMatchesAFreshRegistration) {
    EngineFixture a;
    EngineFixture other;
    auto const& ra = a.engine.getRules();
    EXPECT_EQ(&ra, &other.engine.getRules());
    ca::messagegen::MessagingRuleList rb;
    ca::messagegen::MessagingRuleRegistry registry(a.engine.getMSG_OUT(), a.engine.getDictionary(), rb);
    registerAllMessagingRules(registry);
    ASSERT_EQ(ra.size(), rb.size());
    ASSERT_FALSE(ra.empty());
    auto ib = rb.begin();
    for (auto ia = ra.begin(); ia != ra.end(); ++ia, ++ib) {
        EXPECT_EQ(typeid(*(*ia)->filter), typeid(*(*ib)->filter));
        EXPECT_NE((*ia)->filter, (*ib)->filter);  // separate objects
    }
    // Rule by rule, the same matches on the same trees.
    for (auto const& path : sources()) {
        std::u16string const text = ca::text::fromUtf8(readFile(path));
        a.lint(text);
        auto analyzer = a.engine.getVcosAnalyzer();
        ca::rulesystem::CodeLookupImpl lookup(a.engine.getTreeRoot(), &a.engine.getSymbolTable(),
                                              a.engine.getContextAnalysis(), a.engine.getVcosAnalysis(),
                                              a.engine.getParams(), analyzer.get());
        if (a.engine.getTreeRoot() == nullptr || a.engine.getTreeRoot()->isNull()) continue;
        std::size_t index = 0;
        ib = rb.begin();
        for (auto ia = ra.begin(); ia != ra.end(); ++ia, ++ib, ++index) {
            std::vector<const TreeNode*> na, nb;
            (*ia)->filter->start(lookup);
            while (const TreeNode* n = (*ia)->filter->next()) na.push_back(n);
            (*ib)->filter->start(lookup);
            while (const TreeNode* n = (*ib)->filter->next()) nb.push_back(n);
            EXPECT_EQ(na, nb) << path.filename() << ": rule " << index;
        }
    }
}

// A rule is passed over in a file only when its filter would yield nothing
// there: every rule is drained on every source and compared with the rules
// the source index picks, and the occupancy agrees with the lists.
TEST(RegisteredRules, RulesPassedOverYieldNothing) {
    using ca::rulesystem::ListOccupancy;
    using ca::rulesystem::LookupList;
    EngineFixture a;
    auto const& rules = a.engine.getRules();
    auto const& index = ca::messagegen::sharedMessagingRules().registry.getSourceIndex();
    ASSERT_TRUE(index.describes(rules));
    std::size_t known = 0;
    for (auto const& rule : rules) known += rule->sourceBit != ca::messagegen::MessagingRule::kUnknownSources;
    EXPECT_EQ(known, rules.size());  // every registered chain names its sources
    std::size_t passedOver = 0;
    for (auto const& path : sources()) {
        a.lint(ca::text::fromUtf8(readFile(path)));
        if (a.engine.getTreeRoot() == nullptr || a.engine.getTreeRoot()->isNull()) continue;
        auto analyzer = a.engine.getVcosAnalyzer();
        ca::rulesystem::CodeLookupImpl lookup(a.engine.getTreeRoot(), &a.engine.getSymbolTable(),
                                              a.engine.getContextAnalysis(), a.engine.getVcosAnalysis(),
                                              a.engine.getParams(), analyzer.get());
        ListOccupancy const& occupancy = *lookup.getOccupancy();
        for (unsigned k = 0; k < ca::core::kIdKeyCount; ++k) {
            auto const key = static_cast<ca::core::IdKey>(k);
            EXPECT_EQ(occupancy.mayHold({LookupList::Calls, key}), !lookup.getFunctionCalls(key).empty())
                << path.filename() << ": calls of key " << k;
            EXPECT_EQ(occupancy.mayHold({LookupList::FieldReferences, key}), !lookup.getFieldReferences(key).empty())
                << path.filename() << ": fields of key " << k;
        }
        EXPECT_EQ(occupancy.mayHold({LookupList::Classdefs}), !lookup.getClassdefs().empty());
        EXPECT_EQ(occupancy.mayHold({LookupList::Functions}), !lookup.getFunctions().empty());
        if (!lookup.getSymbolIdentifiers().empty()) {
            EXPECT_TRUE(occupancy.mayHold({LookupList::SymbolIdentifiers}));
        }
        std::set<const ca::messagegen::MessagingRule*> picked;
        index.forEachRuleToRun(occupancy, [&picked](ca::messagegen::MessagingRule const& r) { picked.insert(&r); });
        std::size_t position = 0;
        for (auto const& rule : rules) {
            std::vector<const TreeNode*> yielded;
            rule->filter->start(lookup);
            while (const TreeNode* n = rule->filter->next()) yielded.push_back(n);
            if (!picked.count(rule.get())) {
                EXPECT_TRUE(yielded.empty()) << path.filename() << ": rule " << position << " passed over";
                ++passedOver;
            }
            ++position;
        }
    }
    EXPECT_GT(passedOver, 0u);
}

// The IDs of the messages of the syntax group.
std::set<std::u16string> syntaxMessages() {
    std::set<std::u16string> out;
    std::istringstream in(readFile(fs::path(VLINT_SOURCE_DIR) / "data" / "catalogue" / "members.tsv"));
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("SYNTAX\t", 0) == 0) out.insert(ca::text::fromUtf8(line.substr(7)));
    return out;
}

std::size_t countOf(LintRun const& run, std::set<std::u16string> const& ids) {
    std::size_t n = 0;
    for (auto const& m : run.messages) n += ids.count(m.getMessageTag());
    return n;
}

TEST(RegisteredRules, RealSourcesRunWithoutQuitAndRuleFixesKeepThemParsable) {
    std::set<std::u16string> ruleFixes;
    for (auto const& path : ruleSources())
        for (auto const& a : accessorsIn(withoutComments(readFile(path)), ""))
            if (a.kind == "fix") ruleFixes.insert(ca::text::fromUtf8(a.id));
    auto const syntax = syntaxMessages();
    ASSERT_FALSE(syntax.empty());
    std::size_t applied = 0;
    for (auto const& path : sources()) {
        std::u16string const text = ca::text::fromUtf8(readFile(path));
        LintRun const run = analyse(text);
        EXPECT_FALSE(run.has(u"QUIT")) << path.filename();
        std::size_t const before = countOf(run, syntax);
        for (auto const& m : run.messages)
            for (auto const& fix : m.getFixes()) {
                if (!ruleFixes.count(fix.getMessageTag())) continue;
                std::u16string const fixed = run.apply(fix);
                ASSERT_NE(fixed, u"<bad fix>") << path.filename() << ": " << ca::text::toUtf8(fix.getMessageTag());
                LintRun const after = analyse(fixed);
                EXPECT_LE(countOf(after, syntax), before)
                    << path.filename() << ": " << ca::text::toUtf8(fix.getMessageTag()) << " gives\n"
                    << ca::text::toUtf8(fixed);
                EXPECT_FALSE(after.has(u"QUIT")) << path.filename();
                ++applied;
            }
    }
    EXPECT_GT(applied, 0u);  // the rule fixtures hold fixes
}

}  // namespace
