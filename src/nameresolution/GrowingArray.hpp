// An array of trivially copyable elements that doubles in a block of
// resizeBlock, so that the system moves a large one's pages instead of
// copying them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

#include "nameresolution/PagesAhead.hpp"
#include "platform/base/PageArray.hpp"

namespace ca::core {

template <class T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    GrowingArray() = default;
    explicit GrowingArray(std::size_t n) { resize(n); }
    ~GrowingArray() {
        ahead_.stop();
        ca::utils::freeBlock(data_, capacity_ * sizeof(T));
    }
    GrowingArray(GrowingArray const&) = delete;
    GrowingArray& operator=(GrowingArray const&) = delete;

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    T* data() { return data_; }
    T const* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    T const& operator[](std::size_t i) const { return data_[i]; }

    // New elements are value-initialized.
    void resize(std::size_t n) {
        if (n > capacity_) grow(std::max(n, 2 * capacity_));
        for (std::size_t i = size_; i < n; ++i) ::new (static_cast<void*>(data_ + i)) T();
        size_ = n;
    }
    // New elements are left as the memory holds them: for an array whose
    // elements are each written before they are read.
    void resizeForOverwrite(std::size_t n) {
        if (n > capacity_) grow(std::max(n, 2 * capacity_));
        size_ = n;
    }
    // Room for n elements; a large block's pages are touched only as used.
    void reserve(std::size_t n) {
        if (n > capacity_) grow(n);
    }
    // Asks the background populator to give memory to the pages a little
    // ahead of the first `used` elements, so that filling them takes no
    // fault; a small block has its memory already.
    void populateAhead(std::size_t used) {
        std::size_t const bytes = capacity_ * sizeof(T);
        if (bytes >= ca::utils::kPagedBlockBytes) ahead_.request(data_, bytes, used * sizeof(T));
    }
    // Empty, with the memory given back.
    void release() {
        ahead_.stop();
        ca::utils::freeBlock(data_, capacity_ * sizeof(T));
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    void grow(std::size_t n) {
        // The block may move: nothing may populate the old place.
        ahead_.stop();
        data_ = static_cast<T*>(ca::utils::resizeBlock(data_, capacity_ * sizeof(T), n * sizeof(T)));
        capacity_ = n;
    }
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    PagesAhead ahead_;
};

}  // namespace ca::core
