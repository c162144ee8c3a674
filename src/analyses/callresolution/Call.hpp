// A call-like syntax node with its call classification and called name.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ast/NodeImpl.hpp"
#include "platform/astapi/Tree.hpp"
#include "platform/base/StringId.hpp"

namespace ca::callresolution {

class Call {
public:
    Call(ca::astapi::Node const& node, ca::core::IsCall isCall, ca::astapi::StringId name)
        : node_(&node), isCall_(isCall), name_(name) {}

    ca::astapi::Node const& getNode() const { return *node_; }
    operator ca::astapi::Node const&() const { return *node_; }
    ca::core::IsCall isCall() const { return isCall_; }
    ca::astapi::StringId getName() const { return name_; }

    // The argument expressions of a ParenOperation or CommandInvocation, in
    // order; none for any other node.
    std::vector<std::reference_wrapper<ca::astapi::Expression const>> getArguments() const;
    std::uint64_t getNumArguments() const;
    // Calls f once per argument; an empty f throws std::bad_function_call at
    // the first argument.
    void yieldArguments(std::function<void(ca::astapi::Expression const&)> const& f) const;

private:
    ca::astapi::Node const* node_;
    ca::core::IsCall isCall_;
    ca::astapi::StringId name_;
};

}  // namespace ca::callresolution
