// The top-level functions and classes linked on every core print what the
// linking in statement order prints: every listing and message, the node
// counts, and the faults (node limit, MXASET) in the order's places.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "analyses/flow/UseDefinitionParts.hpp"
#include "clients/BasicAnalyzer.hpp"
#include "core/TreeNodePool.hpp"
#include "driver/VLNT.hpp"
#include "platform/base/Text.hpp"
#include "support/PrintedMessages.hpp"

namespace {

using ca::clients::velmorUse::Default;

// A function file of many functions of every flow shape (loops with
// breaks, branches, try/catch, switch, nested functions, preallocations,
// arrays that grow, unused values), or with `inClass` a class file whose
// methods have them, followed by the functions. The function at deepAt nests
// its ifs `depth` deep.
std::u16string manyParts(int count, int deepAt = -1, int depth = 0, bool inClass = false) {
    char const* const bodies[] = {
        "  x = 0; y = 0; z = 0;\n  for k = 1:a\n    if k > b\n      x = x + k; y = x;\n    else\n      z = y;\n"
        "    end\n    while z < 3\n      z = z + 1;\n      if z == 2, break; end\n    end\n  end\n  r = x + y + z;\n",
        "  q = zeros(1, a);\n  for k = 1:a\n    q(k) = k * b;\n  end\n  g = [];\n  for k = 1:b\n    g(k) = k;\n  end\n"
        "  w = zeros(1, 3);\n  w = b;\n  r = q + g + w;\n",
        "  try\n    r = a / b;\n    t = r;\n  catch e\n    r = 0;\n    disp(e);\n  end\n  switch a\n"
        "    case 1\n      r = t;\n    case 2\n      r = 2;\n    otherwise\n      u = 1;\n  end\n",
        "  r = inner(a) + b;\n  function v = inner(c)\n    v = c;\n    for m = 1:c\n      if m == 2, continue; end\n"
        "      v = v + m;\n    end\n  end\n",
        "  r = a;\n  while r > b\n    r = r - 1;\n    if r == 5\n      return;\n    end\n  end\n  n = r;\n",
    };
    auto function = [&](std::string const& name, int k, bool method) {
        std::string f = method ? "    function r = " + name + "(o, a, b)\n" : "function r = " + name + "(a, b)\n";
        if (k == deepAt) {
            f += "  r = 0;\n";
            for (int d = 0; d < depth; ++d) f += "  if a > " + std::to_string(d) + "\n";
            f += "  r = a;\n";
            for (int d = 0; d < depth; ++d) f += "  end\n";
        } else {
            f += bodies[k % 5];
        }
        return f + (method ? "    end\n" : "end\n");
    };
    std::string s;
    int k = 0;
    if (inClass) {
        s += "classdef C\n  properties\n    p = 1\n  end\n  methods\n";
        for (; k < count / 2; ++k) s += function("m" + std::to_string(k), k, true);
        s += "  end\nend\n";
    }
    for (; k < count; ++k) s += function("f" + std::to_string(k), k, false);
    return ca::text::fromUtf8(s);
}

struct Printed {
    std::vector<std::string> lines;
    std::uint64_t nodes;  // counted against the pool's limit
    std::int32_t nextJoin;
    bool operator==(Printed const&) const = default;
};

// One fresh analyzer's run, with the parts linked on every core or in order.
Printed lint(std::u16string const& text, std::vector<std::u16string> const& words, bool allCores,
             std::uint64_t blocks = ca::core::TreeNodePool::kMaxBlocks) {
    ca::usedef::setPartLinking(allCores ? ca::usedef::PartLinking::Always : ca::usedef::PartLinking::Never);
    zizudavirudo::BasicAnalyzer a;
    a.getEngine().getPool().setBlockLimit(blocks);
    a.setArguments(words);
    auto const& messages = a.getMessages(text, u"", Default);
    Printed p{vlint_test::printedLines(a, messages), a.getEngine().getPool().getNodeCount(),
              a.getEngine().getNextJoinSerial()};
    ca::usedef::setPartLinking(ca::usedef::PartLinking::Auto);
    return p;
}

bool hasTag(Printed const& p, char const* tag) {
    for (std::string const& l : p.lines)
        if (l.find(tag) != std::string::npos) return true;
    return false;
}

TEST(UseDefinitionParts, AllCoresPrintEveryListingAsInOrder) {
    std::vector<std::vector<std::u16string>> const wordSets = {
        {u"-id", u"-fix", u"-severity"}, {u"-tree"}, {u"-db"}, {u"-tab"}, {u"-ty"}, {u"-id", u"-codegen"}};
    for (bool const inClass : {false, true}) {
        std::u16string const text = manyParts(400, -1, 0, inClass);
        for (auto const& words : wordSets) {
            Printed const inOrder = lint(text, words, false);
            ASSERT_GT(inOrder.lines.size(), 1u);
            for (int round = 0; round < 2; ++round)
                EXPECT_TRUE(lint(text, words, true) == inOrder) << inClass << " " << round;
        }
        // The listings show what the merge orders: the preallocations' and
        // the JOIN nodes.
        Printed const messages = lint(text, {u"-id"}, true);
        EXPECT_TRUE(hasTag(messages, "PREALL") && hasTag(messages, "AGROW"));
        EXPECT_TRUE(hasTag(lint(text, {u"-db"}, true), "JOIN"));
    }
}

TEST(UseDefinitionParts, FaultsComeInTheOrdersPlaces) {
    // MXASET in the linking of one function, with functions after it.
    std::u16string const deep = manyParts(300, 200, 40);
    std::vector<std::u16string> const words{u"-id", u"-maxDepthExpression=30"};
    Printed const deepInOrder = lint(deep, words, false);
    EXPECT_TRUE(hasTag(deepInOrder, "MXASET"));
    EXPECT_TRUE(lint(deep, words, true) == deepInOrder);

    // The node limit at every block: in the parse, the classification and
    // the linking, alone and with MXASET before or after it.
    std::u16string const text = manyParts(300);
    std::uint64_t const blocks = lint(text, {u"-id"}, false).nodes / ca::core::TreeNodePool::kNodesPerBlock + 2;
    int limited = 0;
    for (std::u16string const* t : {&text, &deep}) {
        for (std::uint64_t b = 1; b <= blocks; ++b) {
            Printed const inOrder = lint(*t, words, false, b);
            limited += hasTag(inOrder, "MBIG") ? 1 : 0;
            Printed const allCores = lint(*t, words, true, b);
            EXPECT_TRUE(allCores == inOrder) << b << ": nodes " << allCores.nodes << " / " << inOrder.nodes
                                             << ", JOIN numbers from " << allCores.nextJoin << " / "
                                             << inOrder.nextJoin << ", " << allCores.lines.front() << " / "
                                             << inOrder.lines.front();
        }
    }
    EXPECT_GT(limited, 2);
}

}  // namespace
