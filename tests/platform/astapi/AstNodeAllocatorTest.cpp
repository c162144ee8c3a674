/*
 * Exercises an allocator that bumps small requests through one of two arenas, picked by alignment,
 * and gives larger ones a block of their own. Most tests pass source length 1 and a 4096-byte
 * page, which yields 256-byte word chunks, so the offsets, waste and block counts below can be
 * worked out by hand. The last test covers teardown, where registered destroyers run while the
 * memory is still readable.
 */
#include "platform/astapi/AstNodeAllocator.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using lf::astapi::AstNodeAllocator;

namespace {

struct ChunkCase {
    std::size_t sourceLength;
    std::size_t small;
    std::size_t word;
};

TEST(AstNodeAllocator, ChunkSizesFollowTheSourceLength) {
    // Neighbouring lengths pin the exact steps: 2434 still gives 256-byte word chunks and 2435
    // gives 512, while the small chunk first grows at 3610. Sizes here are multiples of 256, from
    // 256 up to the page size. Length 0 is a case apart and gets full pages, not the minimum that
    // length 1 gets.
    const ChunkCase cases[] = {
        {0, 4096, 4096},     {1, 256, 256},       {2434, 256, 256},    {2435, 256, 512},
        {3609, 256, 768},    {3610, 512, 768},    {10000, 768, 3072},  {12674, 768, 3840},
        {12675, 768, 4096},  {79201, 3840, 4096}, {79202, 4096, 4096}, {1000000, 4096, 4096},
    };
    for (const auto& c : cases) {
        AstNodeAllocator a(c.sourceLength, 4096);
        EXPECT_EQ(a.smallArena().chunkSize(), c.small) << "n = " << c.sourceLength;
        EXPECT_EQ(a.wordArena().chunkSize(), c.word) << "n = " << c.sourceLength;
    }
    // A larger page lets the chunks grow further.
    EXPECT_EQ(AstNodeAllocator(1000000, 65536).wordArena().chunkSize(), 65536u);
    EXPECT_EQ(AstNodeAllocator(0, 65536).smallArena().chunkSize(), 65536u);
}

TEST(AstNodeAllocator, LargeRequestsGetTheirOwnBlock) {
    AstNodeAllocator a(1, 4096);
    ASSERT_EQ(a.wordArena().chunkSize(), 256u);

    // 192 is more than half of the 256-byte chunk, so the request bypasses the word arena, which
    // has not even obtained its first chunk afterwards.
    void* big = a.allocate(192, 8);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(a.largeObjects().statistics().allocationCount, 1u);
    EXPECT_EQ(a.largeObjects().statistics().blockBytes, 192u);
    EXPECT_EQ(a.wordArena().statistics().allocationCount, 0u);
    EXPECT_EQ(a.wordArena().chunkCount(), 0u);

    // Exactly half a chunk still comes from the bump arena; one byte more does not.
    a.allocate(128, 8);
    EXPECT_EQ(a.wordArena().statistics().allocationCount, 1u);
    a.allocate(129, 8);
    EXPECT_EQ(a.largeObjects().statistics().allocationCount, 2u);
    // Large requests are counted at the size asked for: 129 is not rounded up to 136.
    EXPECT_EQ(a.largeObjects().statistics().allocatedBytes, 192u + 129u);
}

TEST(AstNodeAllocator, RequestsAreRoundedToTheGranule) {
    AstNodeAllocator a(1, 4096);
    auto* s1 = static_cast<char*>(a.allocate(3, 1));
    auto* s2 = static_cast<char*>(a.allocate(3, 1));
    // Alignment 1 uses a 2-byte granule, so 3 bytes take up 4.
    EXPECT_EQ(s2 - s1, 4);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s1) % 2, 0u);

    auto* w1 = static_cast<char*>(a.allocate(12, 8));
    // Alignment 4 shares the word arena and its 8-byte granule with alignment 8, so 12 bytes take
    // up 16.
    auto* w2 = static_cast<char*>(a.allocate(12, 4));
    EXPECT_EQ(w2 - w1, 16);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w1) % 8, 0u);
    // The statistics add up requested bytes, 12 + 12, whereas the offset below advances by the
    // rounded sizes, 16 + 16.
    EXPECT_EQ(a.wordArena().statistics().allocatedBytes, 24u);
    EXPECT_EQ(a.wordArena().offset(), 32u);
}

TEST(AstNodeAllocator, ARequestThatDoesNotFitStartsANewChunk) {
    AstNodeAllocator a(1, 4096);
    a.allocate(128, 8);
    a.allocate(120, 8);  // 248 of 256 used
    EXPECT_EQ(a.wordArena().chunkCount(), 1u);
    EXPECT_EQ(a.wordArena().waste(), 0u);
    // Only 8 bytes are left, so a second chunk is started and those 8 are booked as waste. Waste
    // stays zero until a chunk is abandoned, and the offset then counts from the start of the new
    // chunk.
    a.allocate(16, 8);
    EXPECT_EQ(a.wordArena().chunkCount(), 2u);
    EXPECT_EQ(a.wordArena().waste(), 8u);
    EXPECT_EQ(a.wordArena().offset(), 16u);
    EXPECT_EQ(a.wordArena().statistics().blockCount, 2u);
    EXPECT_EQ(a.wordArena().statistics().blockBytes, 512u);
}

TEST(AstNodeAllocator, ZeroBytesReturnTheCurrentPosition) {
    AstNodeAllocator a(1, 4096);
    void* first = a.allocate(0, 8);  // obtains the first chunk
    EXPECT_EQ(a.wordArena().chunkCount(), 1u);
    // The zero-byte request did not move the offset, so its pointer equals that of the next
    // allocation and cannot serve as a unique address.
    void* next = a.allocate(8, 8);
    EXPECT_EQ(first, next);
    EXPECT_EQ(a.wordArena().offset(), 8u);
}

TEST(AstNodeAllocator, OnlyAlignmentsOneTwoFourAndEightAreServed) {
    AstNodeAllocator a(100, 4096);
    for (std::size_t bad : {0u, 3u, 16u}) {
        try {
            a.allocate(8, bad);
            FAIL() << "alignment " << bad;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Requested alignment is not 1, 2, 4, or 8 bytes");
        }
    }
    // A refused alignment leaves both arenas' counts untouched.
    EXPECT_EQ(a.smallArena().statistics().allocationCount, 0u);
    EXPECT_EQ(a.wordArena().statistics().allocationCount, 0u);
}

TEST(AstNodeAllocator, DestroyersRunInRegistrationOrderBeforeMemoryIsFreed) {
    std::vector<int> order;
    {
        AstNodeAllocator a(1, 4096);
        auto* values = static_cast<int*>(a.allocate(3 * sizeof(int), 8));
        // 1000 bytes exceed half a chunk, so this is a separate block; the destroyers thus read
        // both kinds of memory.
        auto* large = static_cast<int*>(a.allocate(1000, 8));
        for (int i = 0; i < 3; ++i) {
            values[i] = 10 + i;
            // Each destroyer reads arena memory: it must still be there.
            a.addDestroyer([&order, values, large, i] { order.push_back(values[i] + large[0]); });
        }
        // Set after registration: the sums 110 to 112 come out only if the destroyers run later,
        // at the end of the block. The order vector is captured by reference and so must outlive
        // the allocator.
        large[0] = 100;
        EXPECT_EQ(a.destroyerCount(), 3u);
    }
    EXPECT_EQ(order, (std::vector<int>{110, 111, 112}));
}

}  // namespace
