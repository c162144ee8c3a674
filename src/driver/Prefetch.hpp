// Prefetching for the driver's whole-tree walks, which wait on memory far
// more than they compute.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::driver {

// Asks for the cache lines of a node a walk reaches later.
inline void prefetchNode(ca::core::TreeNode const* n) {
    char const* p = reinterpret_cast<char const*>(n);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + sizeof(ca::core::TreeNode) - 1);
}

// Asks for the nodes a walk puts aside, and some steps later, when they have
// arrived, for their left children: a walk goes down the left link at once
// when it takes a node, with no time to ask then.
class NodeLookAhead {
public:
    NodeLookAhead() {
        for (ca::core::TreeNode const*& n : ring_) n = ca::core::nullNode();
    }
    void add(ca::core::TreeNode const* n) {
        if (n->isNull()) return;
        ca::core::TreeNode const* const earlier = ring_[at_];
        ring_[at_] = n;
        at_ = (at_ + 1) & (kDelay - 1);
        prefetchNode(earlier->getLeft());
        prefetchNode(n);
    }

private:
    static constexpr unsigned kDelay = 16;  // a power of two
    ca::core::TreeNode const* ring_[kDelay];
    unsigned at_ = 0;
};

}  // namespace ca::driver
