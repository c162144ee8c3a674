/*
 * Checks that raw blocks keep their content when resized, and that page arrays are usable from
 * either source, by writing a counting pattern and reading it back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/base/PageArray.hpp"

using ca::utils::kPagedBlockBytes;

namespace {

// Word i holds seed + i, so shifted or misplaced content shows up as well as lost content. Bytes
// past the last full word are not covered; the sizes used are multiples of 4.
void fill(void* p, std::size_t bytes, std::uint32_t seed) {
    auto* words = static_cast<std::uint32_t*>(p);
    for (std::size_t i = 0; i < bytes / 4; ++i) words[i] = seed + static_cast<std::uint32_t>(i);
}

bool holds(const void* p, std::size_t bytes, std::uint32_t seed) {
    const auto* words = static_cast<const std::uint32_t*>(p);
    for (std::size_t i = 0; i < bytes / 4; ++i)
        if (words[i] != seed + static_cast<std::uint32_t>(i)) return false;
    return true;
}

}  // namespace

TEST(PageArray, ResizedBlocksKeepTheirContentAcrossThePagedSize) {
    // Heap to heap, heap to pages (at and past the edge), pages to pages
    // growing and shrinking, and back to the heap.
    const std::vector<std::size_t> sizes = {
        64, 4096, kPagedBlockBytes - 4, kPagedBlockBytes, kPagedBlockBytes + 4, 3 * kPagedBlockBytes + 12,
        16 * kPagedBlockBytes, 2 * kPagedBlockBytes, kPagedBlockBytes - 4, 128,
    };
    // A null block of size 0 is the starting point, so the first resize acts as a plain
    // allocation.
    void* p = nullptr;
    std::size_t have = 0;
    for (std::size_t bytes : sizes) {
        p = ca::utils::resizeBlock(p, have, bytes);
        ASSERT_NE(p, nullptr);
        // Only the smaller of the two sizes survives a resize; the whole block is then refilled so
        // the next step has a full pattern to check.
        const std::size_t kept = have < bytes ? have : bytes;
        EXPECT_TRUE(holds(p, kept, 7)) << have << " -> " << bytes;
        fill(p, bytes, 7);
        have = bytes;
    }
    ca::utils::freeBlock(p, have);
    ca::utils::freeBlock(nullptr, kPagedBlockBytes);
}

TEST(PageArray, ArraysFromTheHeapAndFromPages) {
    for (bool mapped : {false, true}) {
        auto a = ca::utils::makePageArray<std::uint32_t>(1u << 16, mapped);
        ASSERT_NE(a.get(), nullptr);
        fill(a.get(), (1u << 16) * 4, 3);
        EXPECT_TRUE(holds(a.get(), (1u << 16) * 4, 3)) << mapped;
        a.reset();
    }
}
