#include "platform/base/PageArray.hpp"

#include <sys/mman.h>

namespace ca::utils {

void PageArrayDeleter::operator()(void* p) const noexcept {
    if (p == nullptr) return;
    if (bytes == 0) {
        ::operator delete(p);
        return;
    }
    ::munmap(p, bytes);
}

void* allocatePages(std::size_t bytes) {
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return p;
}

}  // namespace ca::utils
