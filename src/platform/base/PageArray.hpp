// Arrays of plain records that can live in pages of their own, so that
// freeing one gives its memory back to the system at once.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace ca::utils {

// Frees what allocatePages or the heap gave: bytes is the mapped size, 0
// for heap memory.
struct PageArrayDeleter {
    std::size_t bytes = 0;
    void operator()(void* p) const noexcept;
};

template <class T>
using PageArray = std::unique_ptr<T[], PageArrayDeleter>;

// Maps zeroed pages for bytes, given their memory at once when populate
// (cheaper than a fault per page for memory that is all written); throws
// std::bad_alloc when the system refuses.
void* allocatePages(std::size_t bytes, bool populate);

// count records, not initialised. From the heap unless mapped: the heap
// keeps freed memory for its next requests, so many arrays taken and freed
// one after another stay resident there; mapped ones do not.
template <class T>
PageArray<T> makePageArray(std::size_t count, bool mapped) {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
    if (!mapped) return PageArray<T>(static_cast<T*>(::operator new(count * sizeof(T))), PageArrayDeleter{0});
    return PageArray<T>(static_cast<T*>(allocatePages(count * sizeof(T), true)), PageArrayDeleter{count * sizeof(T)});
}

// Growing blocks: from the heap while small, in pages of their own from
// kPagedBlockBytes on. The system moves a paged block's pages when it grows,
// so growth copies nothing and leaves no freed copy behind in the heap, and
// it gives them back as soon as the block is freed.
constexpr std::size_t kPagedBlockBytes = std::size_t{256} << 10;
// The block p of oldBytes (nullptr and 0 for none) resized to newBytes,
// keeping its first bytes; throws std::bad_alloc and keeps p when refused.
void* resizeBlock(void* p, std::size_t oldBytes, std::size_t newBytes);
// Frees a block of resizeBlock; bytes is its size.
void freeBlock(void* p, std::size_t bytes) noexcept;

}  // namespace ca::utils
