// Prefetching for the whole-tree walks, which wait on memory far more than
// they compute.
#pragma once

#include <cstdint>

#include "core/TreeNode.hpp"

namespace ca::core {

// Asks for the cache lines of a node a walk reaches later, and for the 128
// bytes after it: nodes mostly lie in memory in the order the walks take them.
inline void prefetchNode(TreeNode const* n) {
    char const* p = reinterpret_cast<char const*>(n);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 128);
    if constexpr (sizeof(TreeNode) > 64 || alignof(TreeNode) < 64)
        __builtin_prefetch(p + sizeof(TreeNode) - 1);
}

// Streams the cache lines ahead of a walk in address order. The pool carves
// the nodes one after another, so a pre-order walk moves forward through
// memory from statement to statement: back by a few nodes inside an
// expression (children are made before their parent), and back to the start
// of a body from a block's node, which is made after it. A step back longer
// than the window starts the stream again from there. Each visit asks for
// kLines lines: a walk that visits one node of several it reads (a statement
// of its nodes) asks for more.
template <unsigned kLines = 2>
class StreamAhead {
public:
    void visit(TreeNode const* n) {
        auto const at = reinterpret_cast<std::uintptr_t>(n);
        if (at >= next_ || at + kWindow < next_) next_ = at + kLine;
        std::uintptr_t const end = at + kWindow;
        // More than a line for each node visited: reclaimed nodes leave
        // holes between the ones a walk takes, and the stream keeps its lead.
        for (unsigned i = 0; i < kLines && next_ < end; ++i) {
            __builtin_prefetch(reinterpret_cast<void const*>(next_));
            next_ += kLine;
        }
    }

private:
    static constexpr std::uintptr_t kLine = 64;
    static constexpr std::uintptr_t kWindow = 64 * kLine;
    std::uintptr_t next_ = 0;
};

}  // namespace ca::core
