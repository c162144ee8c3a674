// The entries of the display, end and format rule file and of the
// System-object rule file: their rules in order, and their fixes over real
// sources giving text that still parses cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FirstMatchLines.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messaging/MessageDictionary.hpp"
#include "rulesystem/RuleFixture.hpp"
#include "support/LintRun.hpp"

namespace {

using namespace vlint_test;

// The 0-based line of each rule's first match, -1 for none.
std::vector<int> firstMatchLines(ParsedFile& file, void (*registerRules)(ca::messagegen::MessagingRuleRegistry&),
                                 std::size_t expectedCount) {
    // The rules go into a list of their own, so the indexes seen here are those of one rule file
    // and not of the engine's full list. The registry fills this list by reference, which is why
    // the list is declared first.
    ca::messagegen::MessagingRuleList rules;
    ca::messagegen::MessagingRuleRegistry registry(file.f.engine.getMSG_OUT(), file.f.engine.getDictionary(), rules);
    registerRules(registry);
    // A wrong count does not stop the helper, so the caller's comparison still shows the lines
    // that were found.
    EXPECT_EQ(rules.size(), expectedCount);
    return vlint_test::firstMatchLines(file, rules);
}

// The seven first matches fall on seven different lines, so two rules swapped in the list would
// swap two numbers in the result. Later matches of a rule do not matter, as one line per rule is
// recorded.
TEST(DisplayEndSprintfRules, SevenRulesInTheirOrder) {
    ParsedFile file(
        "function f(x, n)\n"                          // 0
        "try\n"                                       // 1
        "    disp(x);\n"                              // 2
        "catch e\n"                                   // 3
        "    warning('a:b', e.message);\n"            // 4  VEXCEP
        "end\n"                                       // 5
        "s = 'abc';\n"                                // 6
        "display(s)\n"                                // 7  DISPLAYPROG
        "disp(sprintf('%d', n));\n"                   // 8  DSPSP
        "display(sprintf('%d', n));\n"                // 9  DSPSY
        "a = x(@() end);\n"                           // 10 IDXCOLND
        "b = numel(end);\n"                           // 11 FNCOLND
        "c = sprintf('%d');\n"                        // 12 CTPCT
        "disp([a b c]);\n"
        "end\n");
    EXPECT_EQ(firstMatchLines(file, ca::messagegen::registerDisplayEndSprintfRules, 7),
              (std::vector<int>{4, 7, 8, 9, 10, 11, 12}));
}

TEST(SystemObjectRules, SevenRulesInTheirOrder) {
    // The expected numbers count newlines before the match, starting at 0, so adding a line to
    // this source shifts the expected value of every form below it.
    ParsedFile file(
        "classdef (StrictDefaults) f < velmor.System\n"           // 0
        "    properties (Dependent)\n"                            // 1
        "        d\n"                                             // 2  SODEPPROP
        "    end\n"                                               // 3
        "    properties (DiscreteState)\n"                        // 4
        "        s = 0;\n"                                        // 5  SODFLTVAL
        "    end\n"                                               // 6
        "    properties\n"                                        // 7
        "        UserData\n"                                      // 8  SORSRVDNM
        "    end\n"                                               // 9
        "    properties (Logical)\n"                              // 10
        "        flag\n"                                          // 11 SOTUNPROP1
        "    end\n"                                               // 12
        "    methods (Access = protected)\n"                      // 13
        "        function varargout = stepImpl(obj, varargin)\n"  // 14 SONUMIN, SONUMOUT
        "            varargout = {obj, varargin};\n"              // 15
        "        end\n"                                           // 16
        "    end\n"                                               // 17
        "    methods\n"                                           // 18
        "        function v = get.d(obj)\n"                       // 19
        "            v = velmor.system.StringSet({'a'});\n"       // 20 STRSET
        "            disp(obj);\n"                                // 21
        "        end\n"                                           // 22
        "    end\n"                                               // 23
        "end\n");
    // The numbers follow the rule list, not the source: the two rules on the stepImpl line come
    // first with 14 and 14, and the property rules higher up in the class follow with 2, 5, 8 and
    // 11.
    EXPECT_EQ(firstMatchLines(file, ca::messagegen::registerSystemObjectRules, 7),
              (std::vector<int>{14, 14, 2, 5, 8, 11, 20}));
}

std::vector<std::filesystem::path> sourcesWithRuleCases() {
    std::vector<std::filesystem::path> paths;
    // The folders are read without their subfolders, and a folder that does not exist makes the
    // iterator throw.
    for (char const* folder : {"/tests/fixtures/corpus", "/tests/fixtures/rules"})
        for (auto const& e : std::filesystem::directory_iterator(std::string(VLINT_SOURCE_DIR) + folder))
            if (e.path().extension() == ".m") paths.push_back(e.path());
    // Directory iteration has no specified order; sorting makes the runs and their failure traces
    // come in the same order each time.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::u16string readText(std::filesystem::path const& path) {
    // Binary mode keeps line endings as they are on disk, so the text analysed has the same
    // characters as the file. A file that cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ca::text::fromUtf8(ss.str());
}

// Each fix of the two files' messages, applied, gives text whose syntax
// messages are those of the original; no run ends in QUIT.
TEST(DisplayEndSprintfRules, FixesOverRealSourcesKeepTheTextValid) {
    std::vector<std::u16string> const fixIds{u"DISPLAYPROGf", u"DSPSPf", u"DSPSYf"};
    // This engine lints nothing; it is kept alive for its dictionary, to which the reference below
    // and the lambda refer.
    EngineFixture catalogue;
    MessageDictionary const& dictionary = catalogue.engine.getDictionary();
    auto syntaxMessages = [&](LintRun const& run) {
        std::size_t n = 0;
        for (auto const& m : run.messages) {
            const IMessageDescriptor* d = dictionary.getBuiltinMessage(ca::astapi::StringId(m.getMessageTag()));
            // A tag without a built-in descriptor gives null and is not counted as a syntax
            // message.
            if (d != nullptr && d->getGroupId() == u"SYNTAX") ++n;
        }
        return n;
    };
    std::size_t applied = 0;
    for (auto const& path : sourcesWithRuleCases()) {
        SCOPED_TRACE(path.string());
        LintRun const run = analyse(readText(path));
        EXPECT_FALSE(run.has(u"QUIT"));
        std::size_t const before = syntaxMessages(run);
        // Every chosen fix is applied alone to the original text, not on top of the one before, so
        // its positions still fit the text they were computed for.
        for (auto const& m : run.messages)
            for (auto const& fix : m.getFixes()) {
                if (std::find(fixIds.begin(), fixIds.end(), fix.getMessageTag()) == fixIds.end()) continue;
                std::u16string const fixed = run.apply(fix);
                // A fix that cannot be applied comes back as this marker text; the assertion ends
                // the test before the marker is analysed as if it were source.
                ASSERT_NE(fixed, u"<bad fix>");
                LintRun const again = analyse(fixed);
                EXPECT_FALSE(again.has(u"QUIT"));
                // The counts are compared, not the messages, and a fix may lower the count: a
                // source with 2 syntax messages passes with 0, 1 or 2 afterwards and fails with 3.
                EXPECT_LE(syntaxMessages(again), before) << ca::text::toUtf8(fixed);
                ++applied;
            }
    }
    // Without this check the test would pass with nothing tested if no source triggered one of the
    // three fixes.
    EXPECT_GT(applied, 0u);
}

}  // namespace
