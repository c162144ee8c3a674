// The arena of one syntax tree. Objects are bump-allocated in chunks whose
// size follows the source length and are never freed singly: the arena runs
// the registered destroyers in registration order, then frees all memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <functional>
#include <memory>
#include <vector>

namespace lf::astapi {

namespace internal {
// The system's page size.
std::size_t getPageSize();
}  // namespace internal

// Counters of an arena store; only ever incremented.
struct AllocatorStatistics {
    std::uint64_t allocationCount = 0;  // requests served
    std::uint64_t allocatedBytes = 0;   // requested sizes, before rounding
    std::uint64_t blockCount = 0;       // heap blocks obtained
    std::uint64_t blockBytes = 0;       // sizes of those blocks
};

// Bump allocation in chunks of a fixed size for one alignment class.
class BumpArena {
public:
    BumpArena(std::size_t chunkSize, std::size_t granule) : chunkSize_(chunkSize), offset_(chunkSize), granule_(granule) {}
    BumpArena(const BumpArena&) = delete;
    BumpArena& operator=(const BumpArena&) = delete;

    // Storage for size bytes; the caller has checked size <= chunkSize / 2.
    void* allocate(std::size_t size);

    std::size_t chunkSize() const { return chunkSize_; }
    std::size_t offset() const { return offset_; }
    std::uint64_t waste() const { return waste_; }
    std::size_t chunkCount() const { return chunkStarts_.size(); }
    const AllocatorStatistics& statistics() const { return statistics_; }

private:
    std::size_t chunkSize_;
    std::size_t offset_;
    std::size_t granule_;
    std::uint64_t waste_ = 0;
    std::forward_list<std::unique_ptr<std::byte[]>> chunks_;  // newest first
    std::vector<const std::byte*> chunkStarts_;               // oldest first
    AllocatorStatistics statistics_;
};

// Heap blocks of objects too large for a chunk.
class LargeObjects {
public:
    void* allocate(std::size_t size);
    const AllocatorStatistics& statistics() const { return statistics_; }
    std::size_t blockCount() const { return count_; }

private:
    struct Block {
        std::unique_ptr<std::byte[]> memory;
        std::size_t size;
    };
    std::forward_list<Block> blocks_;  // newest first
    std::size_t count_ = 0;
    AllocatorStatistics statistics_;
};

class AstNodeAllocator {
public:
    // Chunk sizes follow the source length (in UTF-16 code units), capped at
    // the page size; an empty source gets page-sized chunks.
    explicit AstNodeAllocator(std::size_t sourceLength) : AstNodeAllocator(sourceLength, internal::getPageSize()) {}
    AstNodeAllocator(std::size_t sourceLength, std::size_t pageSize);
    AstNodeAllocator(const AstNodeAllocator&) = delete;
    AstNodeAllocator& operator=(const AstNodeAllocator&) = delete;
    // Runs the destroyers, first registered first, then frees large blocks,
    // word chunks and string chunks.
    ~AstNodeAllocator();

    // Alignment 1 or 2: string chunks; 4 or 8: word chunks; requests above
    // half a chunk get a heap block of their own. Any other alignment throws
    // std::logic_error. Heap exhaustion throws std::bad_alloc and leaves the
    // arena unchanged.
    void* allocate(std::size_t size, std::size_t alignment);
    void* allocateLarge(std::size_t size);

    // Makes room for one more destroyer, so that addDestroyer cannot fail.
    void reserveDestroyer();
    void addDestroyer(std::function<void()> destroyer);
    std::size_t destroyerCount() const { return destroyers_.size(); }

    std::size_t pageSize() const { return pageSize_; }
    const BumpArena& smallArena() const { return smallArena_; }
    const BumpArena& wordArena() const { return wordArena_; }
    const LargeObjects& largeObjects() const { return largeObjects_; }

    // 256 for x up to 256, otherwise x rounded up to a multiple of 256.
    static std::size_t roundChunkSize(double x);

private:
    std::size_t pageSize_;
    BumpArena smallArena_;
    BumpArena wordArena_;
    LargeObjects largeObjects_;
    std::vector<std::function<void()>> destroyers_;
};

}  // namespace lf::astapi
