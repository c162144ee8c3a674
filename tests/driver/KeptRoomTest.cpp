/*
 * Checks how the room behind a KeptRoom passes from a destroyed holder to the next one on the same
 * thread. A first holder grows its room and dies at the end of an inner scope. The capacity a
 * second holder then starts with shows whether that room was kept.
 */
#include <gtest/gtest.h>

#include <thread>

#include "driver/KeptRoom.hpp"

namespace {

using ca::driver::KeptRoom;

// Each test uses its own element type, so that each starts with no spare room.
template <int N>
struct Item {
    int v[N];
};

TEST(KeptRoom, TheNextHolderGetsTheRoomEmptied) {
    std::size_t kept = 0;
    {
        KeptRoom<Item<1>> a;
        a.get().resize(100);
        kept = a.get().capacity();
    }
    KeptRoom<Item<1>> b;
    EXPECT_TRUE(b.get().empty());
    EXPECT_EQ(b.get().capacity(), kept);
}

TEST(KeptRoom, ARoomOverTheCapIsFreed) {
    {
        KeptRoom<Item<2>, 1024> a;
        // With a 4-byte int an item takes 8 bytes, so the 129 items need 1032 bytes, just over the
        // cap of 1024.
        a.get().resize(1024 / sizeof(Item<2>) + 1);
    }
    KeptRoom<Item<2>, 1024> b;
    EXPECT_EQ(b.get().capacity(), 0u);
}

TEST(KeptRoom, AHolderMadeWhileAnotherIsAliveStartsEmpty) {
    {
        KeptRoom<Item<3>> a;
        a.get().resize(10);
    }
    KeptRoom<Item<3>> outer;
    EXPECT_GE(outer.get().capacity(), 10u);
    outer.get().push_back({});
    {
        KeptRoom<Item<3>> inner;
        EXPECT_EQ(inner.get().capacity(), 0u);
        inner.get().resize(3);
    }
    // The outer holder's own items stay its own.
    ASSERT_EQ(outer.get().size(), 1u);
}

TEST(KeptRoom, EachThreadHasItsOwnRoom) {
    {
        KeptRoom<Item<4>> a;
        a.get().resize(50);
    }
    // Starts at 1, so that a 0 can only come from the thread.
    std::size_t other = 1;
    std::thread([&] {
        KeptRoom<Item<4>> b;
        other = b.get().capacity();
    }).join();
    EXPECT_EQ(other, 0u);
    KeptRoom<Item<4>> c;
    EXPECT_GE(c.get().capacity(), 50u);
}

}  // namespace
