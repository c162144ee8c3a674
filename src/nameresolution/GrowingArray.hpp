// An array of trivially copyable elements that doubles in a block of
// resizeBlock, so that the system moves a large one's pages instead of
// copying them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

#include "platform/base/PageArray.hpp"

namespace ca::core {

template <class T>
class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    GrowingArray() = default;
    explicit GrowingArray(std::size_t n) { resize(n); }
    ~GrowingArray() { ca::utils::freeBlock(data_, capacity_ * sizeof(T)); }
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
    // Empty, with the memory given back.
    void release() {
        ca::utils::freeBlock(data_, capacity_ * sizeof(T));
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    void grow(std::size_t n) {
        data_ = static_cast<T*>(ca::utils::resizeBlock(data_, capacity_ * sizeof(T), n * sizeof(T)));
        capacity_ = n;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace ca::core
