// Counting nodes against the pool's limit in bulk, and the limit handler.
#include <gtest/gtest.h>

#include <string>

#include "core/PoolFixture.hpp"
#include "core/TreeNodePool.hpp"

using namespace ca::core;

namespace {

// Puts the whole charge state into one string, so a single comparison covers it and a failure
// shows every number.
std::string describe(const TreeNodePool& pool) {
    const auto s = pool.getChargeState();
    return std::to_string(s.blocks) + " " + std::to_string(s.left) + " " + std::to_string(s.nodes) + " room " +
           std::to_string(pool.chargeableNodes());
}

// Charges n nodes one by one or at once; the state after, and whether it threw.
std::string charge(TreeNodePool& pool, std::uint64_t n, bool bulk) {
    try {
        if (bulk) {
            pool.chargeNodes(n);
        } else {
            for (std::uint64_t i = 0; i < n; ++i) pool.chargeNode();
        }
    } catch (const TooManyNodesAllocatedException&) {
        // The state at the throw is part of the result: bulk charging must stop at the same totals
        // as charging singly.
        return describe(pool) + " thrown";
    }
    return describe(pool);
}

}  // namespace

TEST(PoolCharge, ChargeNodesCountsAsOneByOne) {
    for (const bool cleared : {false, true}) {
        for (const std::uint64_t before : {0u, 1u, 3999u, 4000u}) {
            // The counts lie around the 4000 nodes of a block. Four blocks hold 16000, so 20000
            // goes over the limit in either way of charging.
            for (const std::uint64_t n : {0u, 1u, 3999u, 4000u, 4001u, 12345u, 20000u}) {
                std::string results[2];
                for (const bool bulk : {false, true}) {
                    PoolFixture f(u"x = 1;");
                    if (cleared) f.pool.clear();
                    f.pool.setBlockLimit(4);
                    for (std::uint64_t i = 0; i < before; ++i) f.pool.chargeNode();
                    // Index 0 holds the result of single charges and index 1 that of the bulk
                    // call, each from a fresh pool.
                    results[bulk] = charge(f.pool, n, bulk);
                }
                EXPECT_EQ(results[1], results[0]) << cleared << " " << before << " " << n;
            }
        }
    }
}

TEST(PoolCharge, TheHandlerMakesRoomOrLetsTheLimitThrow) {
    PoolFixture f(u"x = 1;");
    f.pool.setBlockLimit(2);
    const auto start = f.pool.getChargeState();
    // Two blocks of 4000 are filled exactly, which does not throw yet.
    f.pool.chargeNodes(8000);
    EXPECT_EQ(f.pool.chargeableNodes(), 0u);
    // The handler gives back 5000 of the nodes the first time, nothing after.
    struct Context {
        TreeNodePool* pool;
        TreeNodePool::ChargeState start;
        int calls = 0;
    } context{&f.pool, start};
    f.pool.setLimitHandler(
        [](void* p) {
            auto* c = static_cast<Context*>(p);
            // The count goes up before the decision, so a refused call is counted too. Returning
            // false lets the limit throw.
            if (c->calls++ > 0) return false;
            // Going back to the start and charging 3000 leaves room for 5000, just what the
            // waiting call needs: 3000 + 5000 = 8000.
            c->pool->setChargeState(c->start);
            c->pool->chargeNodes(3000);
            return true;
        },
        &context);
    f.pool.chargeNodes(5000);
    EXPECT_EQ(describe(f.pool), "2 0 8000 room 0");
    EXPECT_THROW(f.pool.chargeNode(), TooManyNodesAllocatedException);
    EXPECT_EQ(context.calls, 2);
    f.pool.setLimitHandler(nullptr, nullptr);
    EXPECT_THROW(f.pool.chargeNode(), TooManyNodesAllocatedException);
    // Still 2: with the handler removed, the limit throws without calling it.
    EXPECT_EQ(context.calls, 2);
}
