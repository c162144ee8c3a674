/*
 * Obtains and frees raw memory from the heap or from mmap. Resizable blocks carry no record of
 * their origin: resizeBlock and freeBlock infer it from the byte size, so callers must pass the
 * size they last requested.
 */
#include "platform/base/PageArray.hpp"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>

namespace ca::utils {

void PageArrayDeleter::operator()(void* p) const noexcept {
    if (p == nullptr) return;
    if (bytes == 0) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, bytes);
}

void* allocatePages(std::size_t bytes, bool populate) {
    const int flags = MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0);
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

namespace {

constexpr std::size_t kPage = 4096;

// Rounds up to whole pages: 4097 gives 8192, 4096 stays 4096.
std::size_t pageRounded(std::size_t bytes) { return (bytes + kPage - 1) & ~(kPage - 1); }

}  // namespace

void* resizeBlock(void* p, std::size_t oldBytes, std::size_t newBytes) {
    if (p == nullptr) oldBytes = 0;
    const bool wasPaged = oldBytes >= kPagedBlockBytes;
    if (newBytes < kPagedBlockBytes) {
        if (!wasPaged) {
            // At least one byte, since realloc to zero may free p and return null, which would
            // look like a failure.
            void* const q = std::realloc(p, newBytes == 0 ? 1 : newBytes);
            if (q == nullptr) throw std::bad_alloc();
            return q;
        }
        void* const q = std::malloc(newBytes == 0 ? 1 : newBytes);
        if (q == nullptr) throw std::bad_alloc();
        // The new size is below the old one here, so the copy stays inside the mapping, which is
        // released only once malloc has succeeded.
        std::memcpy(q, p, newBytes);
        ::munmap(p, pageRounded(oldBytes));
        return q;
    }
    if (wasPaged) {
        void* const q = ::mremap(p, pageRounded(oldBytes), pageRounded(newBytes), MREMAP_MAYMOVE);
        if (q == MAP_FAILED) throw std::bad_alloc();
        return q;
    }
    // Crossing the threshold, say from 200 to 300 KiB, maps 75 pages and copies the old 200 KiB
    // once.
    void* const q = allocatePages(pageRounded(newBytes), false);
    if (oldBytes > 0) std::memcpy(q, p, oldBytes);
    std::free(p);
    return q;
}

void freeBlock(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    if (bytes >= kPagedBlockBytes)
        ::munmap(p, pageRounded(bytes));
    else
        std::free(p);
}

}  // namespace ca::utils
