#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "driver/KeptBlocks.hpp"

namespace {

using ca::driver::makeKept;

// Each test uses its own type, so that each starts with no kept block.
template <int N>
struct Counted {
    static inline int alive = 0;
    int value;
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() { --alive; }
};

TEST(KeptBlocks, ObjectsAreMadeAndDestroyedAsWithMakeShared) {
    using T = Counted<1>;
    void* first = nullptr;
    {
        auto a = makeKept<T>(7);
        EXPECT_EQ(a->value, 7);
        EXPECT_EQ(T::alive, 1);
        first = a.get();
    }
    EXPECT_EQ(T::alive, 0);
    // The next object takes the block the last one left.
    auto b = makeKept<T>(8);
    EXPECT_EQ(static_cast<void*>(b.get()), first);
    EXPECT_EQ(b->value, 8);
}

TEST(KeptBlocks, AFewBlocksAreKeptAndTheRestFreed) {
    using T = Counted<2>;
    std::vector<std::shared_ptr<T>> many;
    for (int i = 0; i < 10; ++i) many.push_back(makeKept<T>(i));
    many.clear();
    EXPECT_EQ(T::alive, 0);
    // Under the sanitizers, a block kept twice or lost shows here.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 10; ++i) many.push_back(makeKept<T>(i));
        for (int i = 0; i < 10; ++i) EXPECT_EQ(many[static_cast<std::size_t>(i)]->value, i);
        many.clear();
    }
}

TEST(KeptBlocks, AnObjectMayBeDroppedOnAnotherThread) {
    using T = Counted<3>;
    auto a = makeKept<T>(1);
    std::thread([p = std::move(a)]() mutable { p.reset(); }).join();
    EXPECT_EQ(T::alive, 0);
    auto b = makeKept<T>(2);
    EXPECT_EQ(b->value, 2);
}

}  // namespace
