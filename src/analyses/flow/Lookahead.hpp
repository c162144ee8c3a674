// Brings the nodes of the next top-level statement into cache while a walk
// is busy with the current one.
#pragma once

#include <cstddef>
#include <vector>

#include "core/TreeNode.hpp"

namespace ca::flow {

// Breadth first: each step takes a node whose cache lines were asked for a
// while ago and asks for those of its children, so the misses overlap with
// the walk's own work. It only reads links; at most kLimit nodes are asked
// for, so a large statement cannot push the current one out of cache.
class StatementLookahead {
public:
    static constexpr std::size_t kLimit = 4096;

    // The statement and everything below it; its next sibling is left out.
    // The statement already being brought in goes on.
    void start(ca::core::TreeNode const* statement) {
        if (statement == statement_) return;
        statement_ = statement;
        size_ = 0;
        at_ = 0;
        if (statement->isNull()) return;
        // Room for the whole queue once, so that asking never grows it.
        if (queue_.size() < kLimit) queue_.resize(kLimit);
        ca::core::walk::prefetchNode(statement);
        queue_[size_++] = statement;
    }

    bool done() const { return at_ == size_; }

    void step() {
        if (at_ == size_) return;
        ca::core::TreeNode const* n = queue_[at_];
        ask(n->left);
        ask(n->right);
        if (at_ != 0) ask(n->next);
        ++at_;
    }

private:
    // The link is tested before it is turned into an address.
    void ask(ca::core::NodeLink link) {
        if (link.isNull() || size_ == kLimit) return;
        ca::core::TreeNode const* n = link.get();
        ca::core::walk::prefetchNode(n);
        queue_[size_++] = n;
    }

    ca::core::TreeNode const* statement_ = nullptr;
    std::vector<ca::core::TreeNode const*> queue_;
    std::size_t size_ = 0;
    std::size_t at_ = 0;
};

}  // namespace ca::flow
