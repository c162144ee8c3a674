// A pre-order walk over a syntax tree that calls one callback per node.
#pragma once

#include <functional>

#include "platform/astapi/Tree.hpp"

namespace ca::devhooks {

class NodeVisitor {
public:
    using Callback = std::function<void(const astapi::Node&)>;

    explicit NodeVisitor(Callback callback) : callback_(std::move(callback)) {}

    // Calls the callback on every node of the subtree, each before its
    // children, children in traversal order, on an explicit stack. Throws
    // std::logic_error for a kind outside 1 to 66 (before the callback) and
    // for an InputArgument that holds neither child (after it).
    void walk(const astapi::Node& root) const;

private:
    Callback callback_;
};

}  // namespace ca::devhooks
