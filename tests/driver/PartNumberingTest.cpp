// Parts numbered on the threads that link them, in whatever order they come,
// give the numbers, table and counts of one walk over the statements.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "core/CodeManager.hpp"
#include "core/TreeNodePool.hpp"
#include "driver/PartNumbering.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/PartRunner.hpp"

namespace {

using ca::core::TreeNode;

class PartNumberingTest : public ::testing::Test {
protected:
    ca::utils::CodeManager code;
    ca::astapi::LineColumnMap lines;
    ca::core::TreeNodePool pool{&code, &lines};
    std::vector<TreeNode*> statements;
    std::vector<TreeNode*> all;     // every node, JOIN nodes too
    std::vector<TreeNode*> joins;
    std::vector<std::uint32_t> expected;  // the whole walk's numbers of `all`
    ca::driver::NodeNumbering whole;
    std::array<bool, ca::core::kKindCount> ids{};

    TreeNode* node(TKIND kind) {
        TreeNode* n = pool.newNode(kind, ca::core::nullNode(), ca::core::nullNode(), 1);
        all.push_back(n);
        return n;
    }
    TreeNode* join(TreeNode* left, TreeNode* right) {
        TreeNode* j = node(TKIND::JOIN);
        j->setLeft(left);
        j->setRight(right);
        joins.push_back(j);
        return j;
    }

    // Statement k: k % 4 + 1 assignments `x = y + 1` in its body, each x
    // defined by a JOIN node, every third one by a JOIN of JOIN nodes.
    void makeStatements(int count) {
        ids[ca::core::kindIndex(TKIND::ID)] = true;
        for (int k = 0; k < count; ++k) {
            TreeNode* f = node(TKIND::FUNCTION);
            TreeNode* last = ca::core::nullNode();
            for (int a = 0; a <= k % 4; ++a) {
                TreeNode* e = node(TKIND::EQUALS);
                TreeNode* x = node(TKIND::ID);
                TreeNode* plus = node(TKIND::PLUS);
                TreeNode* y = node(TKIND::ID);
                plus->setLeft(y);
                plus->setRight(node(TKIND::INT));
                e->setLeft(x);
                e->setRight(plus);
                x->definition = join(y, e);
                if (k % 3 == 0) x->definition = join(x->definition.get(), join(e, y));
                if (isNull(last)) f->setRight(e);
                else last->setNext(e);
                last = e;
            }
            if (!statements.empty()) statements.back()->setNext(f);
            statements.push_back(f);
        }
        resetNumbers();
        whole.kept = &ids;
        whole.number(statements.front());
        for (TreeNode* n : all) expected.push_back(n->serial);
        resetNumbers();
    }
    // Ordinary nodes unnumbered, JOIN nodes with their creation numbers:
    // the linking sets these again once every part is linked.
    // As the linking does once every part is in: the JOIN nodes take their
    // creation numbers, then the parts go to n in order.
    void handOver(ca::driver::PartNumbering& numbering, ca::driver::NodeNumbering& n) {
        std::uint32_t creation = 1;
        for (TreeNode* j : joins) j->serial = creation++;
        n.kept = &ids;
        n.begin();
        numbering.handOver(n);
    }

    void resetNumbers() {
        std::uint32_t creation = 1;
        for (TreeNode* n : all) n->serial = n->is(TKIND::JOIN) ? creation++ : 0;
    }

    void link(ca::driver::PartNumbering& numbering, std::size_t worker, std::size_t part) {
        numbering.linking(worker, part, statements[part]);
        numbering.linked(worker, part, statements[part]);
    }
    // Parts linked as `order` gives them (worker, part), then handed over.
    ca::driver::NodeNumbering run(std::vector<std::pair<std::size_t, std::size_t>> const& order,
                                  std::size_t lastPart = SIZE_MAX) {
        std::size_t const parts = lastPart == SIZE_MAX ? statements.size() : lastPart + 1;
        ca::driver::PartNumbering numbering(&ids, parts, ca::utils::partWorkers(), 0);
        for (auto [worker, part] : order) link(numbering, worker, part);
        // As the linking does once every part is in.
        ca::driver::NodeNumbering n;
        handOver(numbering, n);
        EXPECT_EQ(numbering.last(), statements[parts - 1]);
        if (parts < statements.size()) n.numberFrom(statements[parts]);
        n.finish();
        return n;
    }
    void expectWhole(ca::driver::NodeNumbering const& n) {
        EXPECT_EQ(n.nodeCount, whole.nodeCount);
        EXPECT_EQ(n.joinCount, whole.joinCount);
        EXPECT_EQ(n.table, whole.table);
        for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->serial, expected[i]) << i;
    }
};

std::vector<std::pair<std::size_t, std::size_t>> inTurn(std::size_t parts, std::size_t workers) {
    std::vector<std::pair<std::size_t, std::size_t>> order;
    for (std::size_t k = 0; k < parts; ++k) order.emplace_back(k % workers, k);
    return order;
}

TEST_F(PartNumberingTest, PartsInAnyOrderGiveTheWholeWalk) {
    makeStatements(60);
    // In order on one thread or on three; the first part linked last, with
    // the parts of other threads left waiting (more of them than the
    // calling thread numbers alone, and fewer); two threads far apart.
    auto firstLast = [](std::size_t parts) {
        std::vector<std::pair<std::size_t, std::size_t>> order;
        for (std::size_t k = 1; k < parts; ++k) order.emplace_back(1 + k % 2, k);
        order.emplace_back(0, 0);
        return order;
    };
    std::vector<std::pair<std::size_t, std::size_t>> apart;
    for (std::size_t k = 0; k < 30; ++k) {
        apart.emplace_back(0, k);
        apart.emplace_back(1, k + 30);
    }
    for (auto const& order : {inTurn(60, 1), inTurn(60, 3), firstLast(60), apart}) {
        ca::driver::NodeNumbering const n = run(order);
        expectWhole(n);
    }
    std::vector<std::pair<std::size_t, std::size_t>> few = firstLast(6);
    for (std::size_t k = 6; k < 60; ++k) few.emplace_back(0, k);
    expectWhole(run(few));
}

TEST_F(PartNumberingTest, StatementsAfterThePartsFollowInTheWalk) {
    makeStatements(20);
    std::vector<std::pair<std::size_t, std::size_t>> order = inTurn(12, 2);
    std::swap(order[3], order[9]);
    expectWhole(run(order, 11));
}

TEST_F(PartNumberingTest, APartWhoseCountNoLongerHoldsIsNumberedAgain) {
    makeStatements(30);
    // Part 4 waits for part 3, linked last, and gains a node meanwhile: it
    // and the parts after it are numbered again in order.
    std::vector<std::pair<std::size_t, std::size_t>> order;
    for (std::size_t k = 0; k < 30; ++k)
        if (k != 3) order.emplace_back(k == 4 ? 1 : 0, k);
    ca::driver::PartNumbering numbering(&ids, 30, ca::utils::partWorkers(), 0);
    for (auto [worker, part] : order) link(numbering, worker, part);
    TreeNode* added = node(TKIND::INT);
    statements[4]->getRight()->getRight()->getLeft()->setNext(added);
    link(numbering, 0, 3);
    ca::driver::NodeNumbering n;
    handOver(numbering, n);
    n.finish();

    std::vector<std::uint32_t> serials;
    for (TreeNode* x : all) serials.push_back(x->serial);
    resetNumbers();
    ca::driver::NodeNumbering again;
    again.kept = &ids;
    again.number(statements.front());
    EXPECT_EQ(n.nodeCount, again.nodeCount);
    EXPECT_EQ(n.table, again.table);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(serials[i], all[i]->serial) << i;
}

TEST_F(PartNumberingTest, FaultsComeInTheOrdersPlace) {
    makeStatements(20);
    // A JOIN node without its creation number in part 5: the parts before
    // it are handed over, then the fault.
    TreeNode* broken = node(TKIND::JOIN);
    statements[5]->getRight()->getLeft()->definition = broken;
    ca::driver::PartNumbering numbering(&ids, 20, ca::utils::partWorkers(), 0);
    for (auto [worker, part] : inTurn(20, 3)) link(numbering, worker, part);
    ca::driver::NodeNumbering n;
    n.kept = &ids;
    n.begin();
    EXPECT_THROW(numbering.handOver(n), ca::utils::FatalInternalException);
    std::size_t const at = static_cast<std::size_t>(std::find(all.begin(), all.end(), statements[5]) - all.begin());
    EXPECT_EQ(n.numbered(), expected[at]);

    // A part that was never linked cannot be numbered.
    ca::driver::PartNumbering missing(&ids, 3, ca::utils::partWorkers(), 0);
    link(missing, 0, 0);
    link(missing, 0, 2);
    ca::driver::NodeNumbering m;
    m.begin();
    EXPECT_THROW(missing.handOver(m), ca::utils::FatalInternalException);
}

}  // namespace
