/*
 * Prints a node sequence with one PrintAST and uses the text as a map key; the first sequence
 * under a key stays, and a later one with equal text gets it back.
 */
#include "ast/UniqueSubtrees.hpp"

#include <utility>

#include "ast/PrintAST.hpp"

namespace ca::ast {

UniqueSubtrees::UniqueSubtrees() = default;
UniqueSubtrees::UniqueSubtrees(const UniqueSubtrees& other) = default;
// A moved-from map need not be empty, so clearing it leaves the source as an empty finder.
UniqueSubtrees::UniqueSubtrees(UniqueSubtrees&& other) noexcept : seen_(std::move(other.seen_)) { other.seen_.clear(); }
UniqueSubtrees& UniqueSubtrees::operator=(const UniqueSubtrees& other) = default;
UniqueSubtrees& UniqueSubtrees::operator=(UniqueSubtrees&& other) noexcept {
    if (this != &other) {
        seen_ = std::move(other.seen_);
        other.seen_.clear();
    }
    return *this;
}
UniqueSubtrees::~UniqueSubtrees() = default;

UniqueSubtrees::Nodes UniqueSubtrees::insert(const Nodes& nodes) {
    PrintAST printer;
    for (const astapi::Node* n : nodes) printer.dispatch(*n);
    auto [it, inserted] = seen_.try_emplace(printer.getOutput(), nodes);
    if (inserted) return {};
    return it->second;
}

}  // namespace ca::ast
