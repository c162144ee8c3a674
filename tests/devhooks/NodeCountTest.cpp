// The node count of real files and of hand-built trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "SourceFiles.hpp"
#include "ast/TreeFixture.hpp"
#include "devhooks/Bridges.hpp"
#include "devhooks/NodeCount.hpp"
#include "platform/analysis/Analysis.hpp"

using namespace ca::devhooks;

namespace {

// Checks node counting at two levels: through dataCollector, which takes a file name, and through
// countSubtreeNodes, which adds to a caller's counter while it walks a tree. Counts for small
// sources are written out by hand, and those for the corpus are compared with the largest Index
// found by a separate walk. The hand-built trees at the end hold shapes chosen to make the walk
// throw, and show how far the counter got.
std::uint64_t largestIndex(const ca::astapi::Node& root) {
    std::uint64_t largest = 0;
    // An explicit stack keeps deep trees off the call stack. The visiting order does not matter,
    // as only the maximum is kept.
    std::vector<const ca::astapi::Node*> stack{&root};
    while (!stack.empty()) {
        const ca::astapi::Node* n = stack.back();
        stack.pop_back();
        largest = std::max(largest, n->Index);
        for (const ca::astapi::Node* c : ca::astapi::getChildren(*n)) stack.push_back(c);
    }
    return largest;
}

class NodeCount : public devhooks_test::SourceFiles {};

// The first case counts Program, Assignment, x and 1. An empty file still has its Program node,
// and a comment adds nothing. In the fourth case the body adds three nodes, the Assignment, o and
// a, so the sum is 1+1+1+2+2+1+3 = 11.
TEST_F(NodeCount, OfSmallFiles) {
    struct {
        std::u16string source;
        std::uint64_t count;
    } const cases[] = {
        {u"x = 1;\n", 4},
        {u"", 1},
        {u"% only a comment\n", 1},
        // Function, name, input a, input ~ (each InputArgument and its child), output o, body.
        {u"function o = f(a, ~)\no = a;\nend\n", 11},
        {u"function f(x)\narguments (Repeating)\n  x\nend\nend\n", 11},
    };
    for (const auto& c : cases) EXPECT_EQ(dataCollector().countNodes(write(c.source)), c.count) << ca::text::toUtf8(c.source);
}

TEST_F(NodeCount, OfEveryCorpusFileIsItsLargestIndex) {
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures/corpus")) {
        if (e.path().extension() != ".m") continue;
        const std::u16string name = ca::text::fromUtf8(e.path().string());
        const std::uint64_t count = dataCollector().countNodes(name);
        // A file that could not be analysed would count 0, and one without code 1.
        EXPECT_GT(count, 1u) << e.path();
        // The two agree only if the indexes run from 1 without gaps. The temporary analysis lives
        // until the walk over its tree has finished.
        EXPECT_EQ(count, largestIndex(ca::createAnalysis(name)->getTreeRoot())) << e.path();
        ++files;
    }
    // Without this, a directory holding no .m files would pass with nothing checked.
    EXPECT_GT(files, 0);
}

// Depth 2 gives "x = ((a));".
std::u16string parenthesized(std::size_t depth) {
    return u"x = " + std::u16string(depth, u'(') + u"a" + std::u16string(depth, u')') + u";\n";
}

TEST_F(NodeCount, FilesThatCannotBeAnalysedCountNothing) {
    // Failure is reported as 0, not as an exception, unlike the pretty-print bridge, which throws
    // for a missing file.
    EXPECT_EQ(dataCollector().countNodes(missing()), 0u);
    const std::u16string deep = write(parenthesized(300));
    devhooks_test::onSmallStack([&] { EXPECT_EQ(dataCollector().countNodes(deep), 0u); });
}

TEST_F(NodeCount, DeepAndLongExpressionsOnASmallStack) {
    std::u16string sum = u"x = 1";
    // Starting at 1 appends 799 terms to the first number, which makes 800 numbers.
    for (int i = 1; i < 800; ++i) sum += u"+1";
    const std::u16string sumFile = write(sum + u";\n");
    const std::u16string deepFile = write(parenthesized(255));
    devhooks_test::onSmallStack([&] {
        // Program, Assignment, x, 800 numbers and 799 additions.
        EXPECT_EQ(dataCollector().countNodes(sumFile), 3u + 800u + 799u);
        // Program, Assignment, x, 255 parentheses and a.
        EXPECT_EQ(dataCollector().countNodes(deepFile), 3u + 255u + 1u);
    });
}

using namespace ca::ast;
using namespace ca::ast::testing;

// A node with any kind byte.
struct OddNode : lf::astapi::Node<ca::astapi::CA> {
    explicit OddNode(unsigned kind) : Node(static_cast<NodeKind>(kind), 0x01, 1) {}
};

TEST(CountSubtreeNodes, UnknownKindsThrowUncounted) {
    for (unsigned kind : {0u, 67u, 255u}) {
        // Declared before the fixture, so it is destroyed after the tree that points to it.
        OddNode odd(kind);
        TreeFixture t;
        auto* prog = t.f().constructNode<ProgramImpl>(t.list<Node>({t.id(u"a", 1), &odd}), 1u);
        // A start other than 0 shows that the function adds to the counter and does not reset it.
        std::uint64_t counter = 5;
        try {
            countSubtreeNodes(counter, *prog);
            // Reached only when nothing was thrown; a walk that silently skipped the odd node
            // would otherwise pass with the same count.
            ADD_FAILURE() << kind;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Unhandled node kind encountered in AstDispatcher");
        }
        EXPECT_EQ(counter, 5u + 2u) << kind;  // Program and a
    }
}

TEST(CountSubtreeNodes, AnEmptyInputArgumentIsCountedThenThrows) {
    TreeFixture t;
    // The null child stands for an argument that is neither an Identifier nor an Ignored.
    auto* bad = t.f().constructNode<InputArgumentImpl>(static_cast<Identifier*>(nullptr), 5u);
    auto* anon = t.f().constructNode<AnonymousFunctionImpl>(t.list<InputArgument>({bad}), t.id(u"z", 9), 1u);
    std::uint64_t counter = 0;
    try {
        countSubtreeNodes(counter, *anon);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "InputArgument has neither an Identifier nor an Ignored");
    }
    // The InputArgument is counted before its child is looked at, whereas a node of unknown kind
    // throws before it is counted.
    EXPECT_EQ(counter, 2u);  // the function and the InputArgument, not z
}

TEST(CountSubtreeNodes, LeavesAndOptionalChildren) {
    TreeFixture t;
    std::uint64_t counter = 0;
    countSubtreeNodes(counter, *t.id(u"a", 1));
    EXPECT_EQ(counter, 1u);
    auto* noStep = t.f().constructNode<ColonVectorImpl>(t.num(1, 1), nullptr, t.num(3, 3), 1u);
    // Needed because counts add up: without the reset the result would be 4.
    counter = 0;
    countSubtreeNodes(counter, *noStep);
    EXPECT_EQ(counter, 3u);
}

}  // namespace
