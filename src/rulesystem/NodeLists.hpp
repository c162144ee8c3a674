// The node lists of the code lookup: plain lists, ranges over them and a
// table of lists indexed by IdKey.
#pragma once

#include <algorithm>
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
    void append(const ca::core::TreeNode* node) { nodes_.push_back(node); }
    NodeListRange range() const { return {nodes_.data(), nodes_.data() + nodes_.size()}; }

private:
    std::vector<const ca::core::TreeNode*> nodes_;
};

// One node list for every IdKey value. Appends are gathered, then finish
// sorts them by key (insertion order kept within a key) into one array that
// ranges are searched in, so a file pays for the nodes it has, not for
// every key.
class IdKeyNodeLists {
public:
    void append(ca::core::IdKey key, const ca::core::TreeNode* node) {
        keys_.push_back(static_cast<std::uint16_t>(index(key)));
        nodes_.push_back(node);
    }
    // Sorts the appended nodes; call it once, after the last append.
    void finish() {
        std::size_t const n = keys_.size();
        if (n <= kInsertionSortMost) {
            for (std::size_t i = 1; i < n; ++i) {
                std::uint16_t const k = keys_[i];
                const ca::core::TreeNode* const node = nodes_[i];
                std::size_t j = i;
                for (; j > 0 && keys_[j - 1] > k; --j) {
                    keys_[j] = keys_[j - 1];
                    nodes_[j] = nodes_[j - 1];
                }
                keys_[j] = k;
                nodes_[j] = node;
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
        auto const [first, last] = std::equal_range(keys_.begin(), keys_.end(), k);
        const ca::core::TreeNode* const* base = nodes_.data();
        return {base + (first - keys_.begin()), base + (last - keys_.begin())};
    }

private:
    static constexpr std::size_t kInsertionSortMost = 64;
    static_assert(ca::core::kIdKeyCount <= 0x10000, "keys are stored in 16 bits");
    // Every key is below kIdKeyCount; a value outside would be a broken
    // tree, and is folded onto NO_MATCH, which no one asks for.
    static std::size_t index(ca::core::IdKey key) {
        auto const k = static_cast<std::size_t>(key);
        return k < ca::core::kIdKeyCount ? k : 0;
    }
    std::vector<std::uint16_t> keys_;
    std::vector<const ca::core::TreeNode*> nodes_;
};

}  // namespace ca::rulesystem
