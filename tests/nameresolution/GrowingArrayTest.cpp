#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/TreeNodePoolPopulator.hpp"
#include "nameresolution/GrowingArray.hpp"
#include "nameresolution/PagesAhead.hpp"

namespace {

using ca::core::GrowingArray;

struct Item {
    std::uint64_t a;
    std::uint32_t b;
};

// Filled the way the symbol table fills its records: in steps, asking for
// pages ahead after each, through growth from the heap into pages of their
// own and several moves of those. Requests still queued when the block
// moves or is freed are dropped; the elements keep their values.
TEST(GrowingArray, KeepsItsElementsWhilePagesArePopulatedAhead) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "populator held" : "populator running");
        ca::core::detail::holdPopulator(held);
        GrowingArray<Item> items(100);
        std::size_t used = 0;
        constexpr std::size_t kCount = 200000;  // about 3 MB
        while (used < kCount) {
            if (used == items.size()) items.resizeForOverwrite(items.size() + 100);
            items[used] = {used * 7, static_cast<std::uint32_t>(used)};
            ++used;
            if (used % 100 == 0) items.populateAhead(used);
        }
        EXPECT_TRUE(ca::core::detail::populatorStarted());
        for (std::size_t i = 0; i < kCount; ++i) {
            ASSERT_EQ(items[i].a, i * 7) << i;
            ASSERT_EQ(items[i].b, i) << i;
        }
        items.release();
        items.reserve(kCount);
        items.resizeForOverwrite(kCount);
        items.populateAhead(0);
        items[kCount - 1] = {1, 2};
        EXPECT_EQ(items[kCount - 1].b, 2u);
        ca::core::detail::holdPopulator(false);
        ca::core::detail::waitPopulated();
    }
}

// A small block is on the heap and has its memory: nothing is asked for.
TEST(GrowingArray, SmallBlockAsksForNothing) {
    GrowingArray<Item> items(100);
    items.populateAhead(50);
    items[99] = {3, 4};
    EXPECT_EQ(items[99].a, 3u);
}

// Pages of fresh memory that hold their memory.
std::size_t residentPages(void* at, std::size_t pages) {
    std::vector<unsigned char> in(pages);
    if (::mincore(at, pages * 4096, in.data()) != 0) return 0;
    std::size_t n = 0;
    for (unsigned char c : in) n += c & 1;
    return n;
}

// A heap block starts inside a page: only whole pages of it are asked
// for, and the system, which refuses a request that starts mid-page and
// would stop all populating for good, still populates afterwards.
TEST(PagesAhead, BlockInsidePagesLeavesThePopulatorWorking) {
    constexpr std::size_t kBytes = std::size_t{1} << 20;
#ifdef MADV_POPULATE_WRITE
    void* probe = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
    bool const supported = ::madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
    ::munmap(probe, 4096);
    if (!supported) GTEST_SKIP() << "no populating on request here";
#else
    GTEST_SKIP() << "no populating on request here";
#endif
    auto heap = std::make_unique<unsigned char[]>(kBytes + 100);
    {
        ca::core::PagesAhead ahead;
        ahead.request(heap.get() + 13, kBytes, 0);
        ca::core::detail::waitPopulated();
    }
    void* fresh = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(fresh, MAP_FAILED);
    EXPECT_EQ(residentPages(fresh, kBytes / 4096), 0u);
    {
        ca::core::PagesAhead ahead;
        ahead.request(fresh, kBytes, 0);
        ca::core::detail::waitPopulated();
        EXPECT_EQ(residentPages(fresh, 8), 8u);  // the first request's 32 KB
    }
    ::munmap(fresh, kBytes);
}

}  // namespace
