// The traversal filter: for each source node a sequence of nodes, its first
// from one function and each further one from the previous by another.
#pragma once

#include <memory>
#include <stdexcept>
#include <utility>

#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

template <class T>
class FilterTraverse : public T {
public:
    FilterTraverse(std::shared_ptr<Filter> source, NodeCondition first, NodeCondition following)
        : source_(std::move(source)), first_(std::move(first)), following_(std::move(following)) {
        if (!source_) throw std::invalid_argument("a traversal filter needs a source");
    }

    void start(CodeLookup& lookup) override {
        T::start(lookup);
        source_->start(lookup);
        FilterState& s = this->state();
        s.current = nullptr;
        s.pending = nullptr;
    }
    // A source node whose first function gives null is passed over within
    // the same call.
    const ca::core::TreeNode* next() override {
        FilterState& s = this->state();
        s.current = nullptr;
        if (s.pending != nullptr) {
            s.pending = orNull(following_(s.pending));
            if (s.pending != nullptr) return s.current = s.pending;
        }
        while (const ca::core::TreeNode* node = source_->next()) {
            s.pending = orNull(first_(node));
            if (s.pending != nullptr) return s.current = s.pending;
        }
        return nullptr;
    }
    const ca::core::TreeNode* current() const override { return this->state().current; }
    bool refersTo(const Filter* other) const override { return this->isSelf(other) || source_->refersTo(other); }
    bool addSourceLists(std::vector<SourceList>& lists) const override { return source_->addSourceLists(lists); }

private:
    std::shared_ptr<Filter> source_;
    NodeCondition first_;
    NodeCondition following_;
};

}  // namespace ca::rulesystem
