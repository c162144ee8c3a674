// Numbers for filters and the per-thread chunks of their state slots.
#include "rulesystem/FilterState.hpp"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ca::rulesystem {

namespace {

// Numbers the filters and grows each thread's table of state chunks. The inline state() finds a
// slot that already exists, and slowState adds the missing table entry or chunk on a thread's
// first use. Growing replaces only the table of pointers; the chunks stay in place, which keeps
// references to slots valid.
std::atomic<std::uint32_t> gNextId{0};

// Frees the thread's chunks when the thread ends.
struct ChunkOwner {
    FilterState*** table = nullptr;
    std::uint32_t* count = nullptr;
    ~ChunkOwner() {
        if (table == nullptr || *table == nullptr) return;
        for (std::uint32_t c = 0; c < *count; ++c) std::free((*table)[c]);
        std::free(*table);
        *table = nullptr;
        *count = 0;
    }
};

thread_local ChunkOwner tOwner;

}  // namespace

constinit thread_local FilterState** FilterStateSlot::tChunks = nullptr;
constinit thread_local std::uint32_t FilterStateSlot::tChunkCount = 0;

// Relaxed order is enough, since the numbers only have to differ and publish no other data.
FilterStateSlot::FilterStateSlot() : id_(gNextId.fetch_add(1, std::memory_order_relaxed)) {}

FilterState& FilterStateSlot::slowState(std::uint32_t id) {
    std::uint32_t const chunk = id >> kChunkBits;
    if (chunk >= tChunkCount) {
        std::uint32_t count = tChunkCount == 0 ? 8 : tChunkCount;
        while (count <= chunk) count *= 2;
        auto** table = static_cast<FilterState**>(std::calloc(count, sizeof(FilterState*)));
        if (table == nullptr) throw std::bad_alloc();
        if (tChunks != nullptr) std::memcpy(table, tChunks, tChunkCount * sizeof(FilterState*));
        std::free(tChunks);
        tChunks = table;
        tChunkCount = count;
        // Using tOwner here makes sure that it is constructed on this thread, so that its
        // destructor frees the chunks at thread end.
        tOwner.table = &tChunks;
        tOwner.count = &tChunkCount;
    }
    if (tChunks[chunk] == nullptr) {
        auto* states = static_cast<FilterState*>(std::calloc(kChunkSize, sizeof(FilterState)));
        if (states == nullptr) throw std::bad_alloc();
        tChunks[chunk] = states;
    }
    // Filter 600 lies in chunk 2, as 600 / 256 is 2, at slot 88.
    return tChunks[chunk][id & (kChunkSize - 1)];
}

}  // namespace ca::rulesystem
