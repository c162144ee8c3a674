// The filter interface: a lazy, pull-driven sequence of core nodes.
#pragma once

#include <vector>

#include "core/TreeNode.hpp"
#include "rulesystem/FilterState.hpp"
#include "rulesystem/SourceLists.hpp"

namespace ca::rulesystem {

class CodeLookup;

// A filter yields core nodes one at a time; a null pointer means no node.
// Filters live in shared pointers made by std::make_shared only; chains are
// built once and restarted with start for every file. What a filter keeps
// while it runs lives in the calling thread's slot, so that one chain may
// run on several threads at once.
class Filter {
public:
    // Prepares the filter and every filter it draws from for one file.
    virtual void start(CodeLookup& lookup) = 0;
    // The next node of the sequence; null once it is exhausted.
    virtual const ca::core::TreeNode* next() = 0;
    // The node the last next returned; null before the first and after the end.
    virtual const ca::core::TreeNode* current() const = 0;
    // True when other is this filter or one it draws from, at any depth.
    virtual bool refersTo(const Filter* other) const = 0;
    virtual ~Filter();
    // True for null and for the kinds of node the filter's entity stands for.
    virtual bool acceptsNode(const ca::core::TreeNode* node) const = 0;
    // Appends the lookup lists the filter's sources read: the filter yields
    // a node in a file only when one of them holds one there. False when the
    // filter cannot tell; the base cannot.
    virtual bool addSourceLists(std::vector<SourceList>& lists) const;

protected:
    bool isSelf(const Filter* other) const { return other == this; }
    // The calling thread's state of this filter.
    FilterState& state() const { return slot_.state(); }

private:
    FilterStateSlot slot_;
};

}  // namespace ca::rulesystem
