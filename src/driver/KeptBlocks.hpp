// An allocator for the per-file objects made through allocate_shared: each
// thread keeps a few freed blocks of each type for the next file's object,
// and frees the rest. The objects themselves are made and destroyed as
// with make_shared; only their memory comes back.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace ca::driver {

template <class T>
class KeptBlocks {
public:
    using value_type = T;

    KeptBlocks() = default;
    template <class U>
    KeptBlocks(KeptBlocks<U> const&) {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        Spare& s = spare();
        if (n == 1 && s.count > 0) return static_cast<T*>(s.blocks[--s.count]);
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        Spare& s = spare();
        if (n == 1 && s.count < kKept && !s.closed) {
            s.blocks[s.count++] = p;
            return;
        }
        ::operator delete(p);
    }

    template <class U>
    bool operator==(KeptBlocks<U> const&) const {
        return true;
    }

private:
    static constexpr std::size_t kKept = 4;
    struct Spare {
        void* blocks[kKept];
        std::size_t count = 0;
        bool closed = false;  // the thread is ending: blocks are freed at once
        ~Spare() {
            closed = true;
            while (count > 0) ::operator delete(blocks[--count]);
        }
    };
    static Spare& spare() {
        thread_local Spare s;
        return s;
    }
};

// An object as make_shared makes it, in a kept block.
template <class T, class... Args>
std::shared_ptr<T> makeKept(Args&&... args) {
    return std::allocate_shared<T>(KeptBlocks<T>(), std::forward<Args>(args)...);
}

}  // namespace ca::driver
