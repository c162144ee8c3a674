// One call filter shared by two branches of a rule: the primary branch
// pulls it, the secondary branch hands out its current call once per arming.
#pragma once

#include <memory>
#include <utility>

#include "rulesystem/Filter.hpp"

namespace ca::rulesystem {

namespace detail {
template <class T>
class PrimaryFilter;
template <class T>
class SecondaryFilter;
}  // namespace detail

// Not a filter: it only forwards to its source.
template <class T>
class Splitter : public std::enable_shared_from_this<Splitter<T>> {
public:
    explicit Splitter(std::shared_ptr<T> source) : source(std::move(source)) {}
    virtual ~Splitter() = default;
    virtual const ca::core::TreeNode* next() { return source->next(); }
    virtual const ca::core::TreeNode* current() const { return source->current(); }
    virtual bool refersTo(const Filter* other) const { return source->refersTo(other); }

    // Starts the source for the file and disarms the secondary branch.
    void start(CodeLookup& lookup) {
        source->start(lookup);
        slot.state().index = 0;
    }
    // Lets the secondary branch hand out the current call once.
    void arm() { slot.state().index = 1; }
    bool isArmed() const { return slot.state().index != 0; }
    // Takes the arming: true once after each arm.
    bool takeArming() {
        FilterState& s = slot.state();
        bool const armed = s.index != 0;
        s.index = 0;
        return armed;
    }

    // The branch that drives the source; it yields the source's calls.
    std::shared_ptr<T> getPrimary();
    // The branch that yields the source's current call once per arming.
    std::shared_ptr<T> getSecondary();

    std::shared_ptr<T> source;

private:
    FilterStateSlot slot;  // index: 1 while armed
};

namespace detail {

// Starting it starts the shared source and disarms the splitter.
template <class T>
class PrimaryFilter : public T {
public:
    explicit PrimaryFilter(std::shared_ptr<Splitter<T>> splitter) : splitter(std::move(splitter)) {}

    void start(CodeLookup& lookup) override {
        T::start(lookup);
        splitter->start(lookup);
    }
    const ca::core::TreeNode* next() override { return splitter->next(); }
    const ca::core::TreeNode* current() const override { return splitter->current(); }
    bool refersTo(const Filter* other) const override { return this->isSelf(other) || splitter->refersTo(other); }
    bool addSourceLists(std::vector<SourceList>& lists) const override {
        return splitter->source->addSourceLists(lists);
    }

private:
    std::shared_ptr<Splitter<T>> splitter;
};

// Hands out the source's current call when armed, else nothing; starting
// it touches neither the source nor the flag.
template <class T>
class SecondaryFilter : public T {
public:
    explicit SecondaryFilter(std::shared_ptr<Splitter<T>> splitter) : splitter(std::move(splitter)) {}

    void start(CodeLookup& lookup) override {
        T::start(lookup);
        this->state().current = nullptr;
    }
    const ca::core::TreeNode* next() override {
        if (!splitter->takeArming()) return this->state().current = nullptr;
        const ca::core::TreeNode* const node = splitter->current();
        return this->state().current = node;
    }
    const ca::core::TreeNode* current() const override { return this->state().current; }
    bool refersTo(const Filter* other) const override { return this->isSelf(other) || splitter->refersTo(other); }
    // It hands out only the source's calls.
    bool addSourceLists(std::vector<SourceList>& lists) const override {
        return splitter->source->addSourceLists(lists);
    }

private:
    std::shared_ptr<Splitter<T>> splitter;
};

}  // namespace detail

template <class T>
std::shared_ptr<T> Splitter<T>::getPrimary() {
    return std::make_shared<detail::PrimaryFilter<T>>(this->shared_from_this());
}
template <class T>
std::shared_ptr<T> Splitter<T>::getSecondary() {
    return std::make_shared<detail::SecondaryFilter<T>>(this->shared_from_this());
}

}  // namespace ca::rulesystem
