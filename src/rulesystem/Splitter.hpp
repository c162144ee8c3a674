// One call filter shared by two branches of a rule: the primary branch
// pulls it, the secondary branch hands out its current call once per arming.
#pragma once

#include <memory>
#include <utility>

#include "rulesystem/Filter.hpp"

namespace ca::rulesystem {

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
        armed = false;
    }
    // Lets the secondary branch hand out the current call once.
    void arm() { armed = true; }

    std::shared_ptr<T> source;
    bool armed = false;
};

}  // namespace ca::rulesystem
