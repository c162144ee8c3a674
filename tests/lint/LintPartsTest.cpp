// Lint on every core prints what lint in order prints: messages, fixes and
// changes, suppressed messages, the message cap, the parfor listing, and
// the same again for a file analysed after another one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analyses/flow/UseDefinitionParts.hpp"
#include "clients/BasicAnalyzer.hpp"
#include "driver/EngineTestSupport.hpp"
#include "lint/LintParts.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"
#include "stage/StageContext.hpp"
#include "support/PrintedMessages.hpp"

namespace {

using ca::clients::velmorUse::Default;

// A function file of `count` functions, each with lint messages of many
// kinds (unset outputs, unused inputs, globals and persistents with their
// fixes, growing arrays, one silenced by a pragma, a parfor loop, a shown
// value), every fifth one calling the next so that not all are unused.
std::u16string manyMessages(int count) {
    std::string s;
    for (int k = 0; k < count; ++k) {
        std::string const n = std::to_string(k);
        s += "function [r, s" + n + "] = f" + n + "(a, b, unused" + n + ")\n";
        s += "global G" + n + "\npersistent P" + n + "\n";
        s += "x = [];\nfor k = 1:a\n  x(k) = k;\nend\n";
        s += "y = [];\nfor k = 1:b\n  y(end+1) = k; %#ok<AGROW>\nend\n";
        s += "parfor i = 1:a\n  t = a + i;\n  z(i) = t * b;\nend\n";
        s += "r = x + y;\n";
        if (k % 5 == 0) s += "r = r + f" + std::to_string(k + 1) + "(a, b, 1);\n";
        s += "q = " + n + "\nend\n";
    }
    return ca::text::fromUtf8(s);
}

std::vector<std::string> run(zizudavirudo::BasicAnalyzer& a, std::u16string const& text,
                             std::vector<std::u16string> const& words, bool allCores) {
    ca::usedef::setPartLinking(allCores ? ca::usedef::PartLinking::Always : ca::usedef::PartLinking::Never);
    a.setArguments(words);
    auto const& messages = a.getMessages(text, u"", Default);
    std::vector<std::string> lines = vlint_test::printedLines(a, messages);
    ca::usedef::setPartLinking(ca::usedef::PartLinking::Auto);
    return lines;
}

std::vector<std::string> lint(std::u16string const& text, std::vector<std::u16string> const& words, bool allCores) {
    zizudavirudo::BasicAnalyzer a;
    return run(a, text, words, allCores);
}

int countOf(std::vector<std::string> const& lines, std::string const& tag) {
    int n = 0;
    for (std::string const& l : lines)
        for (std::size_t p = l.find(tag); p != std::string::npos; p = l.find(tag, p + tag.size())) ++n;
    return n;
}

TEST(LintParts, AllCoresPrintWhatLintInOrderPrints) {
    std::vector<std::vector<std::u16string>> const wordSets = {
        {u"-id", u"-fix"}, {u"-id", u"-includeSuppression"}, {u"-notok", u"-id"}, {u"-pf"}, {u"-id", u"-m2"}};
    // Under the message cap, and far past it (the cap falls inside the
    // statement walk, and the use checks come after it).
    for (int const count : {60, 1500}) {
        std::u16string const text = manyMessages(count);
        for (auto const& words : wordSets) {
            std::vector<std::string> const inOrder = lint(text, words, false);
            for (int round = 0; round < 2; ++round)
                EXPECT_TRUE(lint(text, words, true) == inOrder) << count << " " << ca::text::toUtf8(words[0]);
        }
        std::vector<std::string> const shown = lint(text, {u"-id", u"-fix", u"-includeSuppression"}, true);
        EXPECT_GT(countOf(shown, "silenced"), 0);
        EXPECT_GT(countOf(shown, "CHANGE MESSAGE"), 0);
        // Past the cap the parfor and use checks come too late.
        EXPECT_EQ(countOf(shown, "PFOUS") > 0, count < 1000);
        EXPECT_EQ(countOf(shown, "DEFNU") > 0, count < 1000);
        EXPECT_EQ(countOf(shown, "TMMSG"), count < 1000 ? 0 : 1);
        EXPECT_EQ(countOf(lint(text, {u"-pf"}, true), "PFOR loop"), count);
    }
}

// `count` functions of many variables each; the one at `at` makes `call`.
std::u16string manyRecords(int count, int at, std::string const& call) {
    std::string s;
    for (int k = 0; k < count; ++k) {
        s += "function [r, w] = g" + std::to_string(k) + "(a)\nv1 = a;\n";
        for (int v = 2; v <= 8; ++v) s += "v" + std::to_string(v) + " = v" + std::to_string(v - 1) + " + 1;\n";
        if (k == at) s += call + "\n";
        s += "r = v8;\nw = r;\nend\n";
    }
    return ca::text::fromUtf8(s);
}

TEST(LintParts, TheFirstCallThatCountsIsFoundInAnyRun) {
    // A call of localfunctions or of dynamic code anywhere marks every local
    // function used; only the first such call counts.
    struct Case {
        int at;
        char const* call;
        int unused;
    };
    for (Case const& c : {Case{-1, "", 599}, Case{0, "eval('1');", 0}, Case{450, "eval('1');", 0},
                          Case{520, "h = localfunctions;", 0}, Case{300, "h = feval(@sin, 1);", 0}}) {
        std::u16string const text = manyRecords(600, c.at, c.call);
        std::vector<std::string> const inOrder = lint(text, {u"-id"}, false);
        EXPECT_EQ(countOf(inOrder, "DEFNU"), c.unused) << c.at;
        EXPECT_TRUE(lint(text, {u"-id"}, true) == inOrder) << c.at;
    }
}

TEST(LintParts, AFileAfterAnotherPrintsAsAlone) {
    std::u16string const big = manyMessages(300);
    std::u16string const other = manyMessages(7);
    std::vector<std::u16string> const words{u"-id", u"-fix"};
    std::vector<std::string> const alone = lint(big, words, false);
    zizudavirudo::BasicAnalyzer a;
    run(a, other, words, false);
    EXPECT_TRUE(run(a, big, words, true) == alone);
    EXPECT_TRUE(run(a, other, words, true) == lint(other, words, false));
    EXPECT_TRUE(run(a, big, words, true) == alone);
}

TEST(LintParts, AClassFileIsLintedInOrder) {
    std::u16string text = u"classdef C\n  methods\n    function r = m(o, a)\n      x = [];\n"
                          u"      for k = 1:a\n        x(k) = k;\n      end\n      r = x\n    end\n  end\nend\n";
    text += manyMessages(40);
    std::vector<std::string> const inOrder = lint(text, {u"-id", u"-fix"}, false);
    EXPECT_GT(countOf(inOrder, "AGROW"), 1);
    EXPECT_TRUE(lint(text, {u"-id", u"-fix"}, true) == inOrder);
}

TEST(LintParts, AFaultStoresTheRunsBeforeItAndEndsTheWalk) {
    // Run k reports at column k + 1; run 3 fails after its report. The runs
    // after it leave nothing, as a walk in order never reaches them.
    vlint_test::EngineFixture f;
    f.lint(u"x = 1; y = 2; z = 3;\n");
    for (bool const parted : {false, true}) {
        f.engine.getMSG_OUT().reset_messages();
        f.io.reset();
        ca::stage::StageContext context = f.engine.getStageContext();
        auto walk = [](ca::stage::StageContext& c, std::size_t k) {
            c.out.addItem(ca::messaging::makeBuiltinMessageItem(c.dictionary, ca::ids::msg::AGROW()),
                          static_cast<std::uint32_t>(k + 1), 1);
            if (k == 3) throw ca::utils::FatalInternalException();
        };
        bool thrown = false;
        try {
            if (parted) {
                ca::lint::walkPartsInOrder(context, 6, walk);
            } else {
                for (std::size_t k = 0; k < 6; ++k) walk(context, k);
            }
        } catch (ca::utils::FatalInternalException const&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown);
        std::vector<std::uint32_t> columns;
        for (auto const& m : f.messages()) columns.push_back(m.getPosition().startColumn);
        EXPECT_EQ(columns, (std::vector<std::uint32_t>{1, 2, 3, 4})) << parted;
    }
}

}  // namespace
