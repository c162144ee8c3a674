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
        queue_.clear();
        at_ = 0;
        if (statement->isNull()) return;
        ca::core::walk::prefetchNode(statement);
        queue_.push_back(statement);
    }

    bool done() const { return at_ == queue_.size(); }

    void step() {
        if (at_ == queue_.size()) return;
        ca::core::TreeNode const* n = queue_[at_];
        ask(n->left);
        ask(n->right);
        if (at_ != 0) ask(n->next);
        ++at_;
    }

private:
    void ask(ca::core::TreeNode const* n) {
        if (n->isNull() || queue_.size() == kLimit) return;
        ca::core::walk::prefetchNode(n);
        queue_.push_back(n);
    }

    ca::core::TreeNode const* statement_ = nullptr;
    std::vector<ca::core::TreeNode const*> queue_;
    std::size_t at_ = 0;
};

}  // namespace ca::flow
