// The condition filter over an entity, and createWhere, which adds a rule's
// own test to a chain.
#pragma once

#include <memory>
#include <stdexcept>
#include <utility>

#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

// Yields, for each node of the source, what the condition maps it to,
// skipping the nodes it maps to null.
template <class T>
class FilterWithCondition : public T {
public:
    FilterWithCondition(std::shared_ptr<Filter> source, NodeCondition condition)
        : source_(std::move(source)), condition_(std::move(condition)) {
        if (!source_) throw std::invalid_argument("a condition filter needs a source");
    }

    void start(CodeLookup& lookup) override {
        T::start(lookup);
        source_->start(lookup);
    }
    const ca::core::TreeNode* next() override {
        FilterState& s = this->state();
        s.current = nullptr;
        while (const ca::core::TreeNode* node = source_->next()) {
            s.current = orNull(condition_(node));
            if (s.current != nullptr) return s.current;
        }
        return nullptr;
    }
    const ca::core::TreeNode* current() const override { return this->state().current; }
    bool refersTo(const Filter* other) const override { return this->isSelf(other) || source_->refersTo(other); }
    bool addSourceLists(std::vector<SourceList>& lists) const override { return source_->addSourceLists(lists); }

private:
    std::shared_ptr<Filter> source_;
    NodeCondition condition_;
};

// The source's nodes for which the predicate holds; an empty predicate
// throws std::bad_function_call when the filter is pulled.
template <class T>
std::shared_ptr<T> createWhere(std::shared_ptr<T> source, NodePredicate predicate) {
    return std::make_shared<FilterWithCondition<T>>(
        std::move(source), [predicate = std::move(predicate)](const ca::core::TreeNode* node) {
            return predicate(node) ? node : nullptr;
        });
}

}  // namespace ca::rulesystem
