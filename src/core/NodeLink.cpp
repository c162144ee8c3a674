// The process-wide numbering of the address regions that core nodes live in.
#include "core/NodeLink.hpp"

#include <mutex>
#include <new>

#include "platform/base/Exception.hpp"

namespace ca::core::detail {

constinit const void* regionBase[kRegionNumbers] = {&nullNodeObject};
constinit std::atomic<std::uint32_t> regionNumbers[kAddressRegions] = {};

namespace {
constexpr std::uintptr_t kRegionBytes = std::uintptr_t{1} << kRegionShift;

struct Numbering {
    std::mutex lock;
    std::uint32_t next = 1;                 // numbers below it have been given out
    std::uint16_t free[kRegionNumbers];      // numbers given back, to take first
    std::uint32_t freeCount = 0;
    bool pinned[kRegionNumbers] = {};       // a node outside the pool was linked to there
};

Numbering& numbering() {
    // Never destroyed: pools and nodes may outlive static objects.
    static Numbering* const n = new Numbering;
    return *n;
}

std::atomic<std::uint32_t>& slotOf(std::uintptr_t at) {
    const std::uintptr_t region = at >> kRegionShift;
    if (region >= kAddressRegions) throw ca::utils::FatalInternalException();
    return regionNumbers[region];
}

// The region's number, given out now if it has none; the caller holds the lock.
std::uint32_t numberOf(Numbering& n, std::uintptr_t base) {
    std::atomic<std::uint32_t>& slot = slotOf(base);
    const std::uint32_t shifted = slot.load(std::memory_order_relaxed);
    if (shifted != 0) return shifted >> kOffsetBits;
    std::uint32_t number = 0;
    if (n.freeCount != 0) number = n.free[--n.freeCount];
    else if (n.next < kRegionNumbers) number = n.next++;
    else throw std::bad_alloc();
    regionBase[number] = reinterpret_cast<const void*>(base - (std::uintptr_t{number} << kRegionShift));
    slot.store(number << kOffsetBits, std::memory_order_release);
    return number;
}
}  // namespace

std::uint32_t linkOfUnnumbered(const TreeNode* node) {
    Numbering& n = numbering();
    const auto at = reinterpret_cast<std::uintptr_t>(node);
    if (at % 4 != 0) throw ca::utils::FatalInternalException();
    std::uint32_t number = 0;
    {
        const std::lock_guard<std::mutex> guard(n.lock);
        number = numberOf(n, at & ~(kRegionBytes - 1));
        n.pinned[number] = true;
    }
    return number << kOffsetBits | static_cast<std::uint32_t>((at & (kRegionBytes - 1)) >> 2);
}

std::uint32_t numberChunkRegion(const void* base) {
    Numbering& n = numbering();
    const std::lock_guard<std::mutex> guard(n.lock);
    return numberOf(n, reinterpret_cast<std::uintptr_t>(base));
}

void releaseChunkRegion(const void* base) {
    Numbering& n = numbering();
    const std::lock_guard<std::mutex> guard(n.lock);
    std::atomic<std::uint32_t>& slot = slotOf(reinterpret_cast<std::uintptr_t>(base));
    const std::uint32_t number = slot.load(std::memory_order_relaxed) >> kOffsetBits;
    if (number == 0 || n.pinned[number]) return;
    slot.store(0, std::memory_order_relaxed);
    regionBase[number] = nullptr;
    n.free[n.freeCount++] = static_cast<std::uint16_t>(number);
}

}  // namespace ca::core::detail
