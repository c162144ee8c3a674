#include "core/TreeNodePoolFirstChunks.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#endif

namespace ca::core::detail {

namespace {

// Chunks for one pool per CPU the process may run on, and one more.
constexpr std::size_t kLeastChunks = 2;
constexpr std::size_t kMostChunks = 64;

struct FirstChunks {
    unsigned char* first = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> taken{0};
};

#if defined(__linux__)
std::size_t chunksWanted() {
    std::size_t cpus = 0;
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) cpus = static_cast<std::size_t>(CPU_COUNT(&set));
    if (cpus == 0) cpus = std::thread::hardware_concurrency();
    return std::clamp(cpus + 1, kLeastChunks, kMostChunks);
}
#endif

FirstChunks* makeFirstChunks() {
    auto* chunks = new FirstChunks;
#if defined(__linux__)
    // One chunk more than wanted, so that the aligned ones fit. The unaligned
    // ends stay mapped: never touched, they take no memory, and cutting them
    // off would change the map twice more.
    const std::size_t wanted = chunksWanted();
    const std::size_t span = (wanted + 1) * kFirstChunkBytes;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw != MAP_FAILED) {
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + kFirstChunkBytes - 1) & ~std::uintptr_t{kFirstChunkBytes - 1};
        chunks->first = reinterpret_cast<unsigned char*>(aligned);
        chunks->count = (start + span - aligned) / kFirstChunkBytes;
    }
#endif
    return chunks;
}

FirstChunks& firstChunks() {
    // Made on first use, never destroyed: pools may outlive static objects.
    static FirstChunks* const chunks = makeFirstChunks();
    return *chunks;
}

}  // namespace

unsigned char* takeFirstChunk() {
    FirstChunks& chunks = firstChunks();
    if (chunks.taken.load(std::memory_order_relaxed) >= chunks.count) return nullptr;
    const std::size_t i = chunks.taken.fetch_add(1, std::memory_order_relaxed);
    if (i >= chunks.count) return nullptr;
    return chunks.first + i * kFirstChunkBytes;
}

}  // namespace ca::core::detail
