// The core tree helpers beside the symbol table, on parsed source.
#include <gtest/gtest.h>

#include "core/Loggers.hpp"
#include "core/TreeUtils.hpp"
#include "driver/EngineTestSupport.hpp"
#include "platform/base/Text.hpp"

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;

// Lints short sources with the test engine and checks the tree helpers on the nodes that result.
// Each test reaches its nodes by fixed steps from the tree root, so the order of statements in a
// source matters. The nodes belong to the engine inside Parsed, which must therefore outlive the
// pointers taken from it. The trace channel test needs no tree.
struct Parsed : vlint_test::EngineFixture {
    explicit Parsed(std::u16string const& text) { lint(text); }
    // The condition of the first if statement from the top.
    TreeNode const* condition() {
        for (TreeNode* n = engine.getTreeRoot(); !ca::core::isNull(n); n = n->getNext())
            if (n->is(TKIND::IF)) return n->getLeft()->getLeft();
        ADD_FAILURE() << "no if";
        // ADD_FAILURE does not end the test, so the caller still gets a node it can pass on.
        return ca::core::nullNode();
    }
};

TEST(CoreHelpers, KnownConditionValue) {
    struct Row {
        std::u16string text;
        int value;
    };
    // The result is a truth value, not the number: 7 gives 1, and -1 means not known, as for x and
    // 2.5.
    Row const rows[] = {
        {u"if (((true)))\nend\n", 1},
        {u"if false\nend\n", 0},
        {u"if 0x0\nend\n", 0},
        {u"if 0\nend\n", 0},
        {u"if 7\nend\n", 1},
        {u"if -1\nend\n", -1},
        {u"if 2.5\nend\n", -1},
        {u"if x\nend\n", -1},
        {u"done = false;\nif done\nend\n", 0},  // linked to its lone assignment
    };
    for (Row const& r : rows) {
        Parsed run(r.text);
        EXPECT_EQ(ca::core::knownConditionValue(run.condition()), r.value) << ca::text::toUtf8(r.text);
    }
    // A variable whose definition link leads to its lone assignment.
    Parsed run(u"done = false;\nif done\nend\n");
    TreeNode* use = const_cast<TreeNode*>(run.condition());
    ASSERT_TRUE(use->is(TKIND::ID));
    // The first statement is the assignment, and its left side is the node of done.
    use->definition = run.engine.getTreeRoot()->getLeft()->getLeft();
    EXPECT_EQ(ca::core::knownConditionValue(use), 0);
}

TEST(CoreHelpers, CallArgumentsAndColons) {
    Parsed run(u"y = f(1, 2);\nz = y(:, 1);\nw = y(1:end);\n");
    TreeNode const* call = run.engine.getTreeRoot()->getLeft()->getRight();
    ASSERT_TRUE(call->is(TKIND::CALL));
    // Arguments count from 1, and 0 also gives the first. With two arguments, 3 gives the null
    // node.
    EXPECT_EQ(call->getCallArgument(0), call->getRight());
    EXPECT_EQ(call->getCallArgument(1), call->getRight());
    EXPECT_EQ(call->getCallArgument(2), call->getRight()->getNext());
    EXPECT_TRUE(ca::core::isNull(call->getCallArgument(3)));
    TreeNode const* index = run.engine.getTreeRoot()->getNext()->getLeft()->getRight();
    EXPECT_TRUE(ca::core::isNull(index->getCallArgument(1)));  // indexing is no call
    EXPECT_TRUE(ca::core::hasColonArgument(index->getRight()));
    // The colon in 1:end builds a range and is no bare colon argument.
    TreeNode const* range = run.engine.getTreeRoot()->getNext()->getNext()->getLeft()->getRight();
    EXPECT_FALSE(ca::core::hasColonArgument(range->getRight()));
}

TEST(CoreHelpers, TraceChannels) {
    EXPECT_TRUE(ca::core::isTraceChannelEnabled(0xffffffffu, 8));
    // A full mask does not switch on 0x8000, so the test is more than a bitwise and.
    EXPECT_FALSE(ca::core::isTraceChannelEnabled(0xffffffffu, 0x8000));
    EXPECT_FALSE(ca::core::isTraceChannelEnabled(0x7, 8));
    EXPECT_FALSE(ca::core::isTraceChannelEnabled(ca::globals::coreLogger(), 0x8000));
}

}  // namespace
