// Prefetching for the driver's whole-tree walks, which wait on memory far
// more than they compute.
#pragma once

#include <cstdint>
#include <memory>

#include "core/TreeNode.hpp"

namespace ca::driver {

// Asks for the cache lines of a node a walk reaches later, and for the 128
// bytes after it: nodes mostly lie in memory in the order the walks take them.
inline void prefetchNode(ca::core::TreeNode const* n) {
    char const* p = reinterpret_cast<char const*>(n);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + 128);
    if constexpr (sizeof(ca::core::TreeNode) > 64 || alignof(ca::core::TreeNode) < 64)
        __builtin_prefetch(p + sizeof(ca::core::TreeNode) - 1);
}

// Brings a top-level statement into cache breadth first while a walk is
// busy with the one before: each step takes a node asked for a while ago
// and asks for its children. It reads links only, and asks for at most
// kLimit nodes, so a large statement cannot push the current one out.
class StatementAhead {
public:
    static constexpr std::uint32_t kLimit = 4096;

    // The thread's kept queue when no other lookahead holds it, else one of
    // its own. Not zeroed: an entry is read only after it was written.
    StatementAhead() {
        Spare& spare = threadSpare();
        if (!spare.taken) {
            if (!spare.queue) spare.queue = std::make_unique_for_overwrite<ca::core::TreeNode const*[]>(kLimit);
            spare.taken = true;
            queue_ = spare.queue.get();
        } else {
            own_ = std::make_unique_for_overwrite<ca::core::TreeNode const*[]>(kLimit);
            queue_ = own_.get();
        }
    }
    ~StatementAhead() {
        if (!own_) threadSpare().taken = false;
    }
    StatementAhead(StatementAhead const&) = delete;
    StatementAhead& operator=(StatementAhead const&) = delete;

    // The statement and all below it, not its next sibling.
    void start(ca::core::NodeLink statement) {
        at_ = size_ = 0;
        if (statement.isNull()) return;
        ca::core::TreeNode const* n = statement.get();
        prefetchNode(n);
        queue_[size_++] = n;
        first_ = true;
    }

    void step() {
        if (at_ == size_) return;
        ca::core::TreeNode const* n = queue_[at_++];
        ask(n->left);
        ask(n->right);
        if (!first_) ask(n->next);
        first_ = false;
    }

private:
    void ask(ca::core::NodeLink link) {
        if (link.isNull() || size_ == kLimit) return;
        ca::core::TreeNode const* n = link.get();
        prefetchNode(n);
        queue_[size_++] = n;
    }

    struct Spare {
        std::unique_ptr<ca::core::TreeNode const*[]> queue;
        bool taken = false;
    };
    static Spare& threadSpare() {
        thread_local Spare spare;
        return spare;
    }

    ca::core::TreeNode const** queue_ = nullptr;
    std::unique_ptr<ca::core::TreeNode const*[]> own_;
    std::uint32_t at_ = 0;
    std::uint32_t size_ = 0;
    bool first_ = false;
};

// Asks for the nodes a walk puts aside, and some steps later, when they have
// arrived, for their left children: a walk goes down the left link at once
// when it takes a node, with no time to ask then.
class NodeLookAhead {
public:
    NodeLookAhead() {
        for (ca::core::TreeNode const*& n : ring_) n = ca::core::nullNode();
    }
    void add(ca::core::NodeLink link) {
        if (link.isNull()) return;
        ca::core::TreeNode const* const n = link.get();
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
