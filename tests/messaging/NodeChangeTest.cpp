/*
 * Builds small trees by hand over a one-line source and checks the edits the collector makes from
 * nodes: removing siblings, unwrapping calls, inserting and replacing text. leaf() and call() get
 * positions by searching the source, so setSource() has to come first. fixed() then stores one
 * message with one fix, runs the edit under test, dumps, and applies the resulting changes to the
 * source, so that a test can compare plain text. Where an edit or a placement must be refused, the
 * tests expect FatalInternalException and check that nothing was stored.
 */
#include "CollectorFixture.hpp"

#include "core/TreeNode.hpp"

using namespace vlint::test;
using ca::core::TreeNode;

namespace {

struct NodeChanges : Collector {
    // n picks the occurrence when the name is in the source more than once. The node's length is
    // the name's length, so the name must be the exact source text.
    TreeNode* leaf(std::u16string_view name, int n = 1) {
        return pool->newNode(TKIND::ID, 0, at(name, n), static_cast<std::uint32_t>(name.size()));
    }
    // A call name(args...) whose '(' is the first one after name; its value
    // is the matching ')'.
    TreeNode* call(TreeNode* callee, std::vector<TreeNode*> args, std::uint32_t open, std::uint32_t close) {
        // The node's own token is the '(' with length 1, and the closing bracket's position is
        // kept as its value.
        TreeNode* c = pool->newTreeNode(TKIND::CALL, close, callee, args.empty() ? ca::core::nullNode() : args[0], open, 1);
        for (std::size_t i = 0; i < args.size(); ++i) {
            // The first argument links back to the call and a later one to the argument before it,
            // as in a parsed tree. With f(a, b), a points back to the call and b to a.
            args[i]->backLink = i == 0 ? c : args[i - 1];
            if (i + 1 < args.size()) args[i]->next = args[i + 1];
        }
        return c;
    }
    // Reports one message with one fix whose changes `changes` makes, and
    // returns the source with them applied.
    std::u16string fixed(const std::function<void()>& changes) {
        // Each use starts from an empty collector, so several edits can be tried on one source.
        // The order matters: a fix attaches to the message before it, and a change to the fix
        // before it.
        out->reset_messages();
        out->addItem(msg(u"AGROW"), 1, 1);
        out->addItem(fix(u"AGROWf"));
        changes();
        out->dump_messages();
        EXPECT_EQ(io.getMessages().size(), 1u);
        // A value that matches no expected source, so a missing fix fails the caller's comparison
        // instead of indexing an empty list.
        if (io.getMessages().empty() || !io.getMessages()[0].hasFixes()) return u"<no fix>";
        return applyFix(io.getMessages()[0].getFixes()[0]);
    }
};

}  // namespace

TEST_F(NodeChanges, RemoveSiblings) {
    setSource(u"f(a, b, c);\n");
    TreeNode* a = leaf(u"a");
    TreeNode* b = leaf(u"b");
    TreeNode* c = leaf(u"c");
    call(leaf(u"f"), {a, b, c}, at(u"("), at(u")"));
    EXPECT_EQ(fixed([&] { out->remove(c, 1); }), u"f(a, b);\n");
    EXPECT_EQ(fixed([&] { out->remove(a, 1); }), u"f(b, c);\n");
    // A count of 0 removes one argument, just as 1 does.
    EXPECT_EQ(fixed([&] { out->remove(a, 0); }), u"f(b, c);\n");
    EXPECT_EQ(fixed([&] { out->remove(a, 2); }), u"f(c);\n");
    EXPECT_EQ(fixed([&] { out->remove(b, 9); }), u"f(a);\n");  // the walk stops at the last sibling
    EXPECT_EQ(fixed([&] { out->remove(a, 3); }), u"f();\n");

    // Nodes hold positions in the source, so a new source needs new nodes.
    setSource(u"g(a, b);\n");
    TreeNode* a2 = leaf(u"a");
    TreeNode* b2 = leaf(u"b");
    call(leaf(u"g"), {a2, b2}, at(u"("), at(u")"));
    EXPECT_EQ(fixed([&] { out->remove(a2, 2); }), u"g();\n");
}

TEST_F(NodeChanges, StripCalls) {
    setSource(u"y = f(g(x));\n");
    TreeNode* x = leaf(u"x");
    // The inner call opens at the second '(' (column 8) and closes at the first ')' (column 10);
    // the outer one has columns 6 and 11.
    TreeNode* inner = call(leaf(u"g"), {x}, at(u"(", 2), at(u")", 1));
    TreeNode* outer = call(leaf(u"f"), {inner}, at(u"(", 1), at(u")", 2));
    EXPECT_EQ(fixed([&] { out->strip(outer, 1); }), u"y = g(x);\n");
    EXPECT_EQ(fixed([&] { out->strip(outer, 2); }), u"y = x;\n");

    // Set up by hand because the changes themselves are examined here, not the text they produce.
    // They come with the later position first, so applying them in that order does not shift the
    // position still to be edited.
    out->reset_messages();
    out->addItem(msg(u"AGROW"), 1, 1);
    out->addItem(fix(u"AGROWf"));
    out->strip(outer, 1);
    out->dump_messages();
    const auto& changes = io.getMessages().at(0).getFixes().at(0).getChanges();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].getStartPosition(), (ca::messages::LineColumn{1, 11}));  // the closing bracket
    EXPECT_EQ(changes[1].getStartPosition(), (ca::messages::LineColumn{1, 5}));   // the callee
    EXPECT_EQ(changes[1].getEndPosition(), (ca::messages::LineColumn{1, 6}));     // up to the call's '('
}

TEST_F(NodeChanges, StripRefusesWhatItCannotUnwrap) {
    setSource(u"y = f(g(a, b)) + c;\n");
    // g has two arguments, so there is no single one to put in its place. That stops strip(inner,
    // 1), and also strip(outer, 2) at its second level.
    TreeNode* inner = call(leaf(u"g"), {leaf(u"a"), leaf(u"b")}, at(u"(", 2), at(u")", 1));
    TreeNode* outer = call(leaf(u"f"), {inner}, at(u"(", 1), at(u")", 2));
    out->addItem(msg(u"AGROW"), 1, 1);
    out->addItem(fix(u"AGROWf"));
    EXPECT_THROW(out->strip(outer, 2), ca::utils::FatalInternalException);
    EXPECT_THROW(out->strip(inner, 1), ca::utils::FatalInternalException);
    EXPECT_THROW(out->strip(leaf(u"c"), 1), ca::utils::FatalInternalException);
    EXPECT_THROW(out->strip(ca::core::nullNode(), 1), ca::utils::FatalInternalException);
    out->dump_messages();
    // A refusal is all or nothing: f alone could be unwrapped, yet strip(outer, 2) must not leave
    // the changes for that first level in the fix.
    EXPECT_TRUE(io.getMessages().at(0).getFixes().at(0).getChanges().empty());
}

TEST_F(NodeChanges, InsertionsAndReplacements) {
    setSource(u"f(a, b);\n");
    TreeNode* a = leaf(u"a");
    TreeNode* b = leaf(u"b");
    TreeNode* f = call(leaf(u"f"), {a, b}, at(u"("), at(u")"));
    // Appending to a call puts the text before its closing bracket; appending at a position, as in
    // the next check, puts it before the character there.
    EXPECT_EQ(fixed([&] { out->append(f, u", c"); }), u"f(a, b, c);\n");
    EXPECT_EQ(fixed([&] { out->append(at(u";"), u"x"); }), u"f(a, b)x;\n");
    EXPECT_EQ(fixed([&] { out->insertBeforeNode(f, u"y = "); }), u"y = f(a, b);\n");
    EXPECT_EQ(fixed([&] { out->insertAfterNode(f, u"'"); }), u"f(a, b)';\n");
    EXPECT_EQ(fixed([&] { out->replace(f, u"z"); }), u"z;\n");
    // Replacing a node by a node copies the second one's source text over the first; b itself
    // stays where it is.
    EXPECT_EQ(fixed([&] { out->replace(a, b); }), u"f(b, b);\n");
    EXPECT_EQ(fixed([&] { out->replaceToken(f->getLeft(), u"g"); }), u"g(a, b);\n");
    EXPECT_EQ(fixed([&] { out->replaceToken(f, u"{"); }), u"f{a, b);\n");  // the node's own token only

    // An insertion's end names the character before the insertion point.
    out->reset_messages();
    out->addItem(msg(u"AGROW"), 1, 1);
    out->addItem(fix(u"AGROWf"));
    out->append(5, u"q");
    out->dump_messages();
    const auto& c = io.getMessages().at(0).getFixes().at(0).getChanges().at(0);
    EXPECT_EQ(c.getStartPosition(), (ca::messages::LineColumn{1, 5}));
    EXPECT_EQ(c.getEndPosition(), (ca::messages::LineColumn{1, 4}));
}

TEST_F(NodeChanges, NodePlacement) {
    setSource(u"x = abc;\n");
    TreeNode* id = leaf(u"abc");
    out->addItem(msg(u"AGROW"), id);
    EXPECT_THROW(out->addItem(msg(u"NOPRT"), ca::core::nullNode()), ca::utils::FatalInternalException);
    TreeNode* emptyList = pool->newNode(TKIND::LIST, 0, 1);
    EXPECT_THROW(out->addItem(msg(u"NOPRT"), emptyList), ca::utils::FatalInternalException);
    // A null item keeps nothing, whatever its node, and the fix after it
    // attaches to no report.
    out->addItem(std::unique_ptr<MessageItem>(), emptyList);
    out->addItem(fix(u"AGROWf"));
    // The null node is refused even when there is no item to place, unlike the empty list above.
    EXPECT_THROW(out->addItem(std::unique_ptr<MessageItem>(), ca::core::nullNode()), ca::utils::FatalInternalException);
    EXPECT_THROW(out->remove(ca::core::nullNode(), 1), ca::utils::FatalInternalException);
    EXPECT_THROW(out->replace(ca::core::nullNode(), u""), ca::utils::FatalInternalException);
    EXPECT_THROW(out->append(ca::core::nullNode(), u""), ca::utils::FatalInternalException);
    // The one item left is the first: abc takes columns 5 to 7. It has no fix, since the one added
    // after the null item was dropped.
    EXPECT_EQ(dump(), (Lines{"AGROW 1:5-7"}));
}
