/*
 * Visits, counts and collects the arguments of a call node by testing its kind on each request;
 * nothing is cached, and kinds other than the two handled yield no arguments.
 */
#include "analyses/callresolution/Call.hpp"

namespace ca::callresolution {

namespace {

template <class F>
void forEachArgument(ca::astapi::Node const& n, F&& f) {
    if (auto const* p = ca::astapi::nodeCast<ca::astapi::ParenOperation>(&n)) {
        for (ca::astapi::Expression const* a : p->getArguments()) f(*a);
    } else if (auto const* c = ca::astapi::nodeCast<ca::astapi::CommandInvocation>(&n)) {
        for (ca::astapi::CharVectorLiteral const* a : c->getArguments()) f(*a);
    }
}

}  // namespace

std::vector<std::reference_wrapper<ca::astapi::Expression const>> Call::getArguments() const {
    // The references point at the tree's own nodes, so they are valid only as long as the tree is.
    std::vector<std::reference_wrapper<ca::astapi::Expression const>> args;
    forEachArgument(*node_, [&](ca::astapi::Expression const& a) { args.emplace_back(a); });
    return args;
}

// Reads the size without visiting, so it has to cover the same kinds as forEachArgument to agree
// with getArguments.
std::uint64_t Call::getNumArguments() const {
    if (auto const* p = ca::astapi::nodeCast<ca::astapi::ParenOperation>(node_)) return p->getArguments().size();
    if (auto const* c = ca::astapi::nodeCast<ca::astapi::CommandInvocation>(node_)) return c->getArguments().size();
    return 0;
}

void Call::yieldArguments(std::function<void(ca::astapi::Expression const&)> const& f) const {
    forEachArgument(*node_, [&](ca::astapi::Expression const& a) { f(a); });
}

}  // namespace ca::callresolution
