// The node lists of the code lookup: plain lists, ranges over them and a
// table of lists indexed by IdKey.
#pragma once

#include <array>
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

// One node list for every IdKey value, indexed directly by the key.
class IdKeyNodeLists {
public:
    void append(ca::core::IdKey key, const ca::core::TreeNode* node) { lists_[index(key)].append(node); }
    NodeListRange range(ca::core::IdKey key) const { return lists_[index(key)].range(); }

private:
    // Every key is below kIdKeyCount; a value outside would be a broken
    // tree, and is folded onto NO_MATCH, which no one asks for.
    static std::size_t index(ca::core::IdKey key) {
        auto const k = static_cast<std::size_t>(key);
        return k < ca::core::kIdKeyCount ? k : 0;
    }
    std::array<NodeList, ca::core::kIdKeyCount> lists_;
};

}  // namespace ca::rulesystem
