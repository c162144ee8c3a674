// Final numbering of the core nodes: every ordinary node gets a serial
// number 0 .. N-1 in pre-order, every JOIN node one of N .. N+J-1, and the
// table maps each serial number to its node.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/TreeNode.hpp"

namespace ca::driver {

struct NodeNumbering {
    std::vector<ca::core::TreeNode*> table;
    std::uint32_t nodeCount = 0;  // N + J once numbered
    std::uint32_t joinCount = 0;  // J
    // When set, the table holds only the ordinary nodes of the kinds it
    // marks, still in pre-order, and no JOIN node; the numbers stay.
    std::array<bool, ca::core::kKindCount> const* kept = nullptr;

    // Numbers the tree from root and its following siblings. Throws
    // ca::utils::FatalInternalException when the counts were not zero or a
    // JOIN node carries no creation number.
    void number(ca::core::TreeNode* root);

    // The same in steps: begin, then the top-level statements in order, one
    // at a time or the rest of the list at once, then finish.
    void begin();
    // The statement and all below it, not its next sibling, over nodes a
    // stage has just walked.
    void numberStatement(ca::core::TreeNode* statement);
    void numberFrom(ca::core::TreeNode* first) { walk<true>(first, ca::core::NodeLink()); }
    void finish();
    // numberStatement over nodes no stage has just walked.
    void numberColdStatement(ca::core::TreeNode* statement) { walk<true>(statement, statement->next); }
    // The ordinary nodes numbered so far.
    std::uint32_t numbered() const { return numbered_; }

    // A statement numbered apart, on a numbering of its own: its ordinary
    // nodes from `first` on, its listed nodes appended to the table and its
    // JOIN nodes to joinsReached(). Gives the count of its ordinary nodes.
    std::uint32_t numberApart(ca::core::TreeNode* statement, std::uint32_t first);
    std::vector<ca::core::TreeNode*> const& joinsReached() const { return joins_; }
    // Takes what numberApart gave elsewhere for the next statement, as if
    // numberStatement had numbered it here.
    void append(std::uint32_t ordinary, std::span<ca::core::TreeNode* const> listed,
                std::span<ca::core::TreeNode* const> joins);

private:
    // Ends the walk's top chain before stop; with Ahead, streams the nodes
    // into cache ahead of the walk.
    template <bool Ahead>
    void walk(ca::core::TreeNode* node, ca::core::NodeLink stop);

    std::vector<ca::core::TreeNode*> joins_;
    std::uint32_t numbered_ = 0;  // ordinary nodes numbered so far
    std::vector<std::uintptr_t> stack_;  // the walk's chains still to go, some marked
};

}  // namespace ca::driver
