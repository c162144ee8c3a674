/*
 * Serves memory for syntax-tree nodes from two bump arenas, one for alignments 1 and 2 and one for
 * 4 and 8, with separate heap blocks for big requests. A request is routed by alignment, then by
 * size against half of that arena's chunk. Registered destroyers run before the stores release
 * their memory, so they may still touch arena objects.
 */
#include "platform/astapi/AstNodeAllocator.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lf::astapi {

std::size_t internal::getPageSize() {
    const long p = ::sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<std::size_t>(p) : 4096;
}

void* BumpArena::allocate(std::size_t size) {
    // Rounds up to the granule so that the next offset stays aligned: with granule 2, a size of 5
    // takes 6 bytes.
    const std::size_t rounded = (size + granule_ - 1) / granule_ * granule_;
    if (chunks_.empty() || offset_ + rounded > chunkSize_) {
        // Obtain and record the new chunk before changing any state, so a
        // failed allocation leaves the arena as it was.
        auto chunk = std::make_unique_for_overwrite<std::byte[]>(chunkSize_);
        // With room reserved here, the push_back below cannot throw once the chunk is linked, so
        // both containers keep the same length.
        if (chunkStarts_.size() == chunkStarts_.capacity())
            chunkStarts_.reserve(std::max<std::size_t>(16, chunkStarts_.capacity() * 2));
        const std::byte* start = chunk.get();
        chunks_.push_front(std::move(chunk));
        chunkStarts_.push_back(start);
        // The unused tail of the previous chunk is given up. The first chunk adds 0, because
        // offset_ starts out equal to chunkSize_.
        waste_ += chunkSize_ - offset_;
        offset_ = 0;
        statistics_.blockCount += 1;
        statistics_.blockBytes += chunkSize_;
    }
    statistics_.allocationCount += 1;
    statistics_.allocatedBytes += size;
    void* result = chunks_.front().get() + offset_;
    offset_ += rounded;
    return result;
}

void* LargeObjects::allocate(std::size_t size) {
    auto block = std::make_unique_for_overwrite<std::byte[]>(size);
    void* result = block.get();
    // Counters change only after the block is linked, so a throw up to here leaves them untouched.
    blocks_.push_front(Block{std::move(block), size});
    ++count_;
    statistics_.allocationCount += 1;
    statistics_.blockCount += 1;
    statistics_.allocatedBytes += size;
    statistics_.blockBytes += size;
    return result;
}

std::size_t AstNodeAllocator::roundChunkSize(double x) {
    // Also catches negative estimates, which must not reach the conversion to an unsigned type.
    if (x <= 256.0) return 256;
    return static_cast<std::size_t>(std::ceil(x * 0.00390625) * 256.0);
}

namespace {
std::size_t smallChunk(std::size_t n, std::size_t page) {
    if (n == 0) return page;
    return std::min(page, AstNodeAllocator::roundChunkSize((static_cast<double>(n) * 0.3793 + 679.0) * 0.125));
}
// For n = 10000 the estimate is 23231 * 0.125 = 2903.875, rounded up to 3072; for n = 1000 it is
// negative and gives 256.
std::size_t wordChunk(std::size_t n, std::size_t page) {
    if (n == 0) return page;
    return std::min(page, AstNodeAllocator::roundChunkSize((static_cast<double>(n) * 2.8 - 4769.0) * 0.125));
}
}  // namespace

AstNodeAllocator::AstNodeAllocator(std::size_t sourceLength, std::size_t pageSize)
    : pageSize_(pageSize),
      smallArena_(smallChunk(sourceLength, pageSize), 2),
      wordArena_(wordChunk(sourceLength, pageSize), 8) {}

AstNodeAllocator::~AstNodeAllocator() {
    for (auto& d : destroyers_) d();
    destroyers_.clear();
    destroyers_.shrink_to_fit();
    // The stores are released in reverse order of declaration: large
    // blocks, then word chunks, then string chunks.
}

void* AstNodeAllocator::allocate(std::size_t size, std::size_t alignment) {
    BumpArena* arena = nullptr;
    if (alignment == 1 || alignment == 2) {
        arena = &smallArena_;
    } else if (alignment == 4 || alignment == 8) {
        arena = &wordArena_;
    } else {
        throw std::logic_error("Requested alignment is not 1, 2, 4, or 8 bytes");
    }
    // With a 768-byte chunk, 384 bytes still go to the arena and 385 get their own block.
    if (size > arena->chunkSize() / 2) return allocateLarge(size);
    return arena->allocate(size);
}

void* AstNodeAllocator::allocateLarge(std::size_t size) { return largeObjects_.allocate(size); }

void AstNodeAllocator::reserveDestroyer() {
    // Growing by doubling avoids a reallocation on every registration.
    if (destroyers_.size() == destroyers_.capacity())
        destroyers_.reserve(std::max<std::size_t>(64, destroyers_.capacity() * 2));
}

void AstNodeAllocator::addDestroyer(std::function<void()> destroyer) { destroyers_.push_back(std::move(destroyer)); }

}  // namespace lf::astapi
