// NodeLink: a 32-bit link to a core node, read and written like a pointer.
// A link holds the number of the node's 8 MB address region and the node's
// offset in it in 4-byte units; number 0 is the null node. Regions are
// numbered process-wide: the node pool numbers its chunks when it maps them,
// any other region is numbered when a node in it is first linked to.
#pragma once

#include <atomic>
#include <cstdint>

namespace ca::core {

class TreeNode;

namespace detail {
extern TreeNode nullNodeObject;

constexpr unsigned kRegionShift = 23;
constexpr unsigned kOffsetBits = kRegionShift - 2;
constexpr std::uint32_t kRegionNumbers = std::uint32_t{1} << (32 - kOffsetBits);
// The regions of the addresses below 2^47 (all of user space).
constexpr std::uint32_t kAddressRegions = std::uint32_t{1} << (47 - kRegionShift);

// By region number, the region's first byte less the number times the
// region size, so that a link times 4 added to it is the node's address
// (number 0: the null node itself).
extern const void* regionBase[kRegionNumbers];
// By address >> kRegionShift, the region numbers shifted into place (0: none
// yet). One flat zero-filled table, so that a link costs one load; only its
// pages that cover numbered regions are ever written, so it takes no memory
// beyond them.
extern std::atomic<std::uint32_t> regionNumbers[kAddressRegions];

// The link of a node whose region has no number yet: numbers it.
std::uint32_t linkOfUnnumbered(const TreeNode* n);

[[gnu::always_inline]] inline std::uint32_t linkOf(const TreeNode* n) {
    if (n == &nullNodeObject) return 0;
    const auto at = reinterpret_cast<std::uintptr_t>(n);
    const std::uintptr_t region = at >> kRegionShift;
    if (region < kAddressRegions) [[likely]] {
        const std::uint32_t number = regionNumbers[region].load(std::memory_order_relaxed);
        if (number != 0) [[likely]]
            return number | (static_cast<std::uint32_t>(at >> 2) & ((std::uint32_t{1} << kOffsetBits) - 1));
    }
    return linkOfUnnumbered(n);
}

[[gnu::always_inline]] inline TreeNode* nodeOf(std::uint32_t link) {
    const auto base = reinterpret_cast<std::uintptr_t>(regionBase[link >> kOffsetBits]);
    return reinterpret_cast<TreeNode*>(base + std::uintptr_t{link} * 4);
}

// Numbers the region that starts at base (aligned to 8 MB) for a chunk of
// node memory and returns the number; std::bad_alloc when every number is
// taken.
std::uint32_t numberChunkRegion(const void* base);
// Drops the number again, unless a node outside the pool was linked to in
// the region meanwhile.
void releaseChunkRegion(const void* base);
}  // namespace detail

class NodeLink {
public:
    constexpr NodeLink() = default;
    explicit NodeLink(TreeNode* n) : link_(detail::linkOf(n)) {}

    NodeLink& operator=(TreeNode* n) {
        link_ = detail::linkOf(n);
        return *this;
    }

    TreeNode* get() const { return detail::nodeOf(link_); }
    operator TreeNode*() const { return get(); }
    TreeNode* operator->() const { return get(); }
    TreeNode& operator*() const { return *get(); }
    // Whether the link is the null node, without reading the node.
    bool isNull() const { return link_ == 0; }
    // The link word: the region number above detail::kOffsetBits.
    std::uint32_t bits() const { return link_; }

    // Links to the same node are equal words.
    friend bool operator==(NodeLink a, NodeLink b) { return a.link_ == b.link_; }

private:
    std::uint32_t link_ = 0;
};

}  // namespace ca::core
