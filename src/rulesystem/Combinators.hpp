// Filters that join others: And asks a second branch about each call a
// first branch matched; All yields its children's nodes one after another.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "rulesystem/Filter.hpp"
#include "rulesystem/Splitter.hpp"

namespace ca::rulesystem {

// Yields the first branch's node for each call that the second branch also
// accepts; both branches come from one splitter over T. The second branch is
// never restarted between questions and sees each call once, through the
// splitter's secondary, so it yields at most one node per question: build it
// so that one node answers (a chain that yields several nodes for one call
// gives only its first, and its later ones are lost to the next question).
template <class A, class B, class T>
class And : public A {
public:
    And(std::shared_ptr<A> first, std::shared_ptr<B> second, std::shared_ptr<Splitter<T>> splitter)
        : first(std::move(first)), second(std::move(second)), splitter(std::move(splitter)) {}

    void start(CodeLookup& lookup) override {
        A::start(lookup);
        first->start(lookup);
        second->start(lookup);
    }
    const ca::core::TreeNode* next() override {
        if (first->next() != nullptr) {
            do {
                splitter->arm();
                if (second->next() != nullptr) break;
            } while (first->next() != nullptr);
        }
        return first->current();
    }
    const ca::core::TreeNode* current() const override { return first->current(); }
    bool refersTo(const Filter* other) const override {
        return this->isSelf(other) || first->refersTo(other) || second->refersTo(other);
    }
    // Every node comes from the first branch.
    bool addSourceLists(std::vector<SourceList>& lists) const override { return first->addSourceLists(lists); }

private:
    std::shared_ptr<Filter> first;
    std::shared_ptr<Filter> second;
    std::shared_ptr<Splitter<T>> splitter;
};

// Every node of the first child, then of the second, and so on; repeated
// nodes are yielded again.
template <class T>
class All : public T {
public:
    explicit All(std::vector<std::shared_ptr<T>> children) : children(std::move(children)) {}

    void start(CodeLookup& lookup) override {
        T::start(lookup);
        for (auto const& child : children) child->start(lookup);
        FilterState& s = this->state();
        s.index = 0;
        s.current = nullptr;
    }
    const ca::core::TreeNode* next() override {
        FilterState& s = this->state();
        while (s.index < children.size()) {
            s.current = children[s.index]->next();
            if (s.current != nullptr) return s.current;
            ++s.index;
        }
        return nullptr;
    }
    const ca::core::TreeNode* current() const override { return this->state().current; }
    bool refersTo(const Filter* other) const override {
        if (this->isSelf(other)) return true;
        for (auto const& child : children)
            if (child->refersTo(other)) return true;
        return false;
    }
    bool addSourceLists(std::vector<SourceList>& lists) const override {
        for (auto const& child : children)
            if (!child->addSourceLists(lists)) return false;
        return true;
    }

private:
    std::vector<std::shared_ptr<T>> children;
};

}  // namespace ca::rulesystem
