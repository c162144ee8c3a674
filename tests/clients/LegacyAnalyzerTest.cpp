/*
 * Runs short source texts through BasicAnalyzer and VTREE and checks the messages, trees and
 * numeric tables that come back. One BasicAnalyzer serves several requests within a test, because
 * its options, file type and output lines are state that outlasts a call. Options given to
 * setArguments therefore have to be in place before the request they should affect. Failed runs
 * are covered too: they end in a message and an empty tree or table.
 */
#include <gtest/gtest.h>

#include "clients/BasicAnalyzer.hpp"
#include "clients/VTREE.hpp"
#include "driver/VLNT.hpp"

namespace {

using ca::clients::velmorUse::Default;

// Keeps the report order, so one comparison with a literal vector checks the number, order and
// identity of the messages.
std::vector<std::u16string> tagsOf(std::vector<ca::messages::Message> const& messages) {
    std::vector<std::u16string> t;
    for (auto const& m : messages) t.push_back(m.getMessageTag());
    return t;
}

TEST(BasicAnalyzer, MessagesOfEachRequestReplaceTheLast) {
    zizudavirudo::BasicAnalyzer a;
    EXPECT_EQ(a.getFileType(), ca::FileType::Undetermined);
    // first is bound by reference, so it is read before the next request on the same analyzer.
    auto const& first = a.getMessages(u"x = 1 != 2;", u"", Default);
    EXPECT_EQ(tagsOf(first), std::vector<std::u16string>{u"BADNE"});
    EXPECT_TRUE(first.front().hasFixes());
    // Asking again gives the messages once.
    EXPECT_EQ(a.getMessages(u"x = 1 != 2;", u"", Default).size(), 1u);
    EXPECT_TRUE(a.getMessages(u"x = 1;", u"", Default).empty());
    EXPECT_EQ(a.getFileType(), ca::FileType::Script);
}

TEST(BasicAnalyzer, OptionWordsApplyToEveryRequestUntilReset) {
    zizudavirudo::BasicAnalyzer a;
    a.setArguments({u"-id", u"-msg"});
    EXPECT_TRUE(a.getMessages(u"x = 1;", u"", Default).empty());
    EXPECT_TRUE(a.getOptions().getPrintIds());
    EXPECT_EQ(a.getOutput().size(), 1u);
    a.resetOptions();
    // The returned messages are not needed; the request is made so that the checks below describe
    // a run without option words.
    a.getMessages(u"x = 1;", u"", Default);
    EXPECT_FALSE(a.getOptions().getPrintIds());
    EXPECT_TRUE(a.getOutput().empty());
}

TEST(BasicAnalyzer, FailedRunGivesItsMessagesNotAnException) {
    zizudavirudo::BasicAnalyzer a;
    EXPECT_EQ(tagsOf(a.getMessages(u"", u"/nonexistent/nowhere.m", Default)), std::vector<std::u16string>{u"NOFIL"});
    a.setArguments({u"-maxDecorateTree=1"});
    EXPECT_EQ(tagsOf(a.getMessages(u"x = 1;", u"", Default)), std::vector<std::u16string>{u"MXASET"});
    // The limit of 1 is still in force, so this request fails as well. hasSyntaxError is then true
    // although the text itself is valid.
    zizudavirudo::BasicTree const tree = a.getTree(u"x = 1;", u"", Default);
    EXPECT_EQ(tree.getNumberOfNodes(), 0u);
    EXPECT_TRUE(tree.hasSyntaxError());
}

TEST(BasicAnalyzer, TreeHoldsEveryNodeInSerialOrder) {
    zizudavirudo::BasicAnalyzer a;
    zizudavirudo::BasicTree const tree = a.getTree(u"x = 1;\ny = 2;\n", u"", Default);
    EXPECT_FALSE(tree.hasSyntaxError());
    ASSERT_EQ(tree.getNumberOfNodes(), a.getEngine().getOrdinaryNodeCount());
    std::uint64_t serial = 0;
    for (ca::clients::ASTNode const& n : tree) EXPECT_EQ(n.getSerialNumber(), serial++);
    ca::clients::ASTNode const* root = tree.getRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getNodeKind(), static_cast<std::uint32_t>(TKIND::EXPR));
    ca::clients::ASTNode const* second = root->getNext();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getParent(), root);
    // The first statement is reached through the back link; no node encloses the second one, so
    // its true parent is null.
    EXPECT_EQ(second->getTrueParent(), nullptr);
    EXPECT_EQ(second->getLine(), 2u);
    // The root's range runs on through the statements after it and so ends at the last node.
    EXPECT_EQ(root->getRightTreeLeafIndex(), tree.getNumberOfNodes() - 1);
    // The tree no longer depends on the engine.
    a.getTree(u"z = 3;", u"", Default);
    EXPECT_EQ(second->getLine(), 2u);
}

TEST(BasicAnalyzer, TreeAfterMessagesHoldsEveryNode) {
    // A request for messages numbers the nodes but keeps few of them.
    std::u16string const code = u"function f(s)\ny = s.a + g(1);\nend\nfunction z = g(x)\nz = x;\nend\n";
    zizudavirudo::BasicAnalyzer fresh;
    std::size_t const nodes = fresh.getTree(code, u"", Default).getNumberOfNodes();
    ASSERT_GT(nodes, 10u);
    zizudavirudo::BasicAnalyzer a;
    auto const messages = tagsOf(a.getMessages(code, u"", Default));
    // Alternating both kinds of request on one analyzer must change neither result; fresh supplies
    // the count to compare with.
    EXPECT_EQ(a.getTree(code, u"", Default).getNumberOfNodes(), nodes);
    EXPECT_EQ(tagsOf(a.getMessages(code, u"", Default)), messages);
    EXPECT_EQ(a.getTree(code, u"", Default).getNumberOfNodes(), nodes);
}

TEST(VTREE, TablesAreColumnMajorWithNumbersForLinks) {
    EXPECT_STREQ(VTREE::get_version(), "2.50");
    EXPECT_EQ(VTREE::ct_nodenames(), 107u);
    EXPECT_STREQ(VTREE::get_nodenames()[static_cast<int>(TKIND::EQUALS)], "EQUALS");
    VTREE v;
    EXPECT_EQ(v.getFileType(), ca::FileType::Undetermined);
    v.vlint_text(ca::CodeInput::createFromSourceCode(u"x = 'a';\ny = 'a';\n"), {});
    std::uint32_t const n = v.getNumberOfNodes();
    ASSERT_GT(n, 4u);
    ASSERT_EQ(v.getTree().size(), 15u * n);
    // column counts from 1 and row from 0: with n = 8, cell(2, 0) reads index 8. Links are stored
    // as node number + 1, so 0 means no link.
    auto cell = [&](unsigned column, unsigned row) { return v.getTree()[(column - 1) * n + row]; };
    EXPECT_EQ(cell(1, 0), static_cast<double>(static_cast<int>(TKIND::EXPR)));
    EXPECT_EQ(cell(2, 0), 2.0);  // left: node 1 + 1
    EXPECT_EQ(cell(9, 0), 0.0);  // no back link
    EXPECT_EQ(cell(9, 1), 1.0);
    EXPECT_EQ(cell(5, 0), 3.0);  // the statement sits at its '='
    EXPECT_EQ(cell(11, 0), 1.0);
    // Names and literals each get their own string entry, in row order.
    EXPECT_EQ(v.getStrings(), (std::vector<std::u16string>{u"x", u"'a'", u"y", u"'a'"}));
    // Records x and y, five columns each; record 0 is not listed.
    EXPECT_EQ(v.getNumberOfSymbols(), 2u);
    EXPECT_EQ(v.getSymbolTable().size(), 10u);
    // With two records, index 2 is the first row of the second column.
    EXPECT_EQ(v.getSymbolTable()[2], 0.0);  // x's scope: the file level
    EXPECT_TRUE(v.getMessages().empty());
    EXPECT_EQ(v.getLineTable().size(), 3u);
}

TEST(VTREE, FailedRunLeavesEmptyTables) {
    VTREE v;
    v.vlint_text(ca::CodeInput::createFromSourceCode(u"x = 1;"), {u"-maxDecorateTree=1"});
    EXPECT_EQ(v.getNumberOfNodes(), 0u);
    EXPECT_TRUE(v.getTree().empty());
    EXPECT_EQ(tagsOf(v.getMessages()), std::vector<std::u16string>{u"MXASET"});
}

}  // namespace
