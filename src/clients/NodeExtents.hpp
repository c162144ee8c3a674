// The extent columns of the numbered core nodes that the legacy exports
// hand out: start and end position of each subtree, the structural parent,
// and the last node of the node's own subtree and of its sibling chain.
#pragma once

#include <cstdint>
#include <vector>

#include "core/TreeNode.hpp"

namespace ca::clients {

struct NodeExtents {
    std::vector<std::uint32_t> start;
    std::vector<std::uint32_t> end;
    std::vector<std::uint32_t> parent;     // serial + 1 of the parent; 0 for none
    std::vector<std::uint32_t> ownLast;    // serial + 1 (a JOIN node: its plain index)
    std::vector<std::uint32_t> chainLast;  // serial + 1 (a JOIN node: its plain index)
};

// Whether a node's value is the closing position of the construct.
bool isClosedByValue(TKIND kind);

// Over the first count nodes of the table, each at the index of its serial
// number. Throws ca::utils::FatalInternalException for a link that leads
// outside the table.
NodeExtents computeNodeExtents(std::vector<ca::core::TreeNode*> const& nodes, std::uint32_t count);

}  // namespace ca::clients

// The five columns, one after the other, into out (5 * count values).
void compute_node_extents(std::uint32_t* out, std::vector<ca::core::TreeNode*> const& nodes, std::uint32_t count);
