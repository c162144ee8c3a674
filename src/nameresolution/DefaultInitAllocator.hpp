// An allocator whose value-initialization leaves a trivial element as the
// memory holds it: a vector of it grows without writing its new room.
#pragma once

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace ca::core {

template <class T>
class DefaultInitAllocator : public std::allocator<T> {
    static_assert(std::is_trivially_default_constructible_v<T>);

public:
    template <class U>
    struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    DefaultInitAllocator() = default;
    template <class U>
    DefaultInitAllocator(DefaultInitAllocator<U> const&) noexcept {}

    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

}  // namespace ca::core
