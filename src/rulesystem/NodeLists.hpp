// The node lists of the code lookup: plain lists, ranges over them and a
// table of lists indexed by IdKey.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/IdKey.hpp"
#include "core/TreeNode.hpp"

namespace ca::rulesystem {

// A read-only view of a node list, valid while the list is neither appended
// to nor destroyed.
struct NodeListRange {
    const ca::core::TreeNode* const* first = nullptr;
    const ca::core::TreeNode* const* last = nullptr;

    const ca::core::TreeNode* const* begin() const { return first; }
    const ca::core::TreeNode* const* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
    bool empty() const { return first == last; }
};

// Nodes in insertion order; the same node may occur more than once.
class NodeList {
public:
    void append(const ca::core::TreeNode* node) {
        if (nodes_.capacity() == 0) [[unlikely]]
            nodes_.reserve(kFirstRoom);
        nodes_.push_back(node);
    }
    NodeListRange range() const { return {nodes_.data(), nodes_.data() + nodes_.size()}; }

private:
    static constexpr std::size_t kFirstRoom = 8;
    std::vector<const ca::core::TreeNode*> nodes_;
};

// One node list for every IdKey value. Appends are gathered, then finish
// sorts them by key (insertion order kept within a key) into one array that
// ranges are searched in, so a file pays for the nodes it has, not for
// every key. The first appends go to room inside the object; more move to
// the heap.
class IdKeyNodeLists {
public:
    IdKeyNodeLists() = default;
    IdKeyNodeLists(const IdKeyNodeLists&) = delete;
    IdKeyNodeLists& operator=(const IdKeyNodeLists&) = delete;

    void append(ca::core::IdKey key, const ca::core::TreeNode* node) {
        auto const k = static_cast<std::uint16_t>(index(key));
        if (count_ < kInline) {
            inlineKeys_[count_] = k;
            inlineNodes_[count_] = node;
        } else {
            if (count_ == kInline) [[unlikely]]
                moveToHeap();
            keys_.push_back(k);
            nodes_.push_back(node);
        }
        ++count_;
    }
    // Sorts the appended nodes; call it once, after the last append.
    void finish() {
        std::size_t const n = count_;
        if (n <= kInline) {
            std::uint16_t* const keys = inlineKeys_.data();
            const ca::core::TreeNode** const nodes = inlineNodes_.data();
            for (std::size_t i = 1; i < n; ++i) {
                std::uint16_t const k = keys[i];
                const ca::core::TreeNode* const node = nodes[i];
                std::size_t j = i;
                for (; j > 0 && keys[j - 1] > k; --j) {
                    keys[j] = keys[j - 1];
                    nodes[j] = nodes[j - 1];
                }
                keys[j] = k;
                nodes[j] = node;
            }
            return;
        }
        std::vector<std::uint32_t> fill(ca::core::kIdKeyCount, 0);
        for (std::uint16_t k : keys_) ++fill[k];
        std::uint32_t start = 0;
        for (auto& f : fill) start += std::exchange(f, start);
        std::vector<std::uint16_t> keys(n);
        std::vector<const ca::core::TreeNode*> nodes(n);
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t const at = fill[keys_[i]]++;
            keys[at] = keys_[i];
            nodes[at] = nodes_[i];
        }
        keys_.swap(keys);
        nodes_.swap(nodes);
    }
    NodeListRange range(ca::core::IdKey key) const {
        auto const k = static_cast<std::uint16_t>(index(key));
        bool const inRoom = count_ <= kInline;
        const std::uint16_t* const keys = inRoom ? inlineKeys_.data() : keys_.data();
        const ca::core::TreeNode* const* const nodes = inRoom ? inlineNodes_.data() : nodes_.data();
        const std::uint16_t* const end = keys + count_;
        // Most runs are short: search for the start, then step to the end,
        // searching again only for a long run.
        const std::uint16_t* const first = std::lower_bound(keys, end, k);
        const std::uint16_t* last = first;
        for (int steps = 0; last != end && *last == k; ++last)
            if (++steps == kStepsBeforeSearch) {
                last = std::upper_bound(last, end, k);
                break;
            }
        return {nodes + (first - keys), nodes + (last - keys)};
    }

private:
    static constexpr std::size_t kInline = 64;
    static constexpr int kStepsBeforeSearch = 8;
    void moveToHeap() {
        keys_.reserve(2 * kInline);
        nodes_.reserve(2 * kInline);
        keys_.assign(inlineKeys_.begin(), inlineKeys_.end());
        nodes_.assign(inlineNodes_.begin(), inlineNodes_.end());
    }
    static_assert(ca::core::kIdKeyCount <= 0x10000, "keys are stored in 16 bits");
    // Every key is below kIdKeyCount; a value outside would be a broken
    // tree, and is folded onto NO_MATCH, which no one asks for.
    static std::size_t index(ca::core::IdKey key) {
        auto const k = static_cast<std::size_t>(key);
        return k < ca::core::kIdKeyCount ? k : 0;
    }
    std::size_t count_ = 0;
    std::array<std::uint16_t, kInline> inlineKeys_;
    std::array<const ca::core::TreeNode*, kInline> inlineNodes_;
    std::vector<std::uint16_t> keys_;
    std::vector<const ca::core::TreeNode*> nodes_;
};

}  // namespace ca::rulesystem
