/*
 * Walks a syntax subtree with an explicit stack, either to list its expressions in pre-order or to
 * find the scope around a position. Both walks get a node's children from pushChildren, and the
 * stack hands them back in traversal order. The scope walk judges a node after its children, so
 * applyScopeRule meets inner scopes before outer ones. Neither walk resets the caller's vector or
 * state first.
 */
#include "ast/ScopeWalks.hpp"

#include <utility>

#include "ast/DeclarationHelpers.hpp"

namespace ca::ast {

using namespace ca::astapi;

namespace {

bool isCollectedExpression(const Node& n) {
    const auto kind = static_cast<unsigned>(n.getKind());
    if (kind < 1 || kind > lf::astapi::kLastNodeKind) return false;  // the walk then throws
    return isNodeOf<Expression>(n) || n.getKind() == NodeKind::CustomExpression;
}

// Pushes the children of n in reverse traversal order, so that they pop in
// traversal order. Throws for kinds the tree does not know.
template <class Push>
void pushChildren(const Node& n, std::vector<const Node*>& scratch, Push push) {
    scratch.clear();
    lf::astapi::forEachChild(n, [&](const Node& c) { scratch.push_back(&c); });
    for (auto it = scratch.rbegin(); it != scratch.rend(); ++it) push(*it);
}

// Keeps the scope that starts last: with one at 10 found, a node at 40 replaces it and a node at 5
// does not. On equal starts the earlier find stays.
void take(EnclosingScopeState& s, const Node& n) {
    if (!s.found || s.found->getPosition() < n.getPosition()) s.found = &n;
}

template <class T>
bool closedRuleHolds(const EnclosingScopeState& s, const T& n) {
    // The start is exclusive and the end inclusive: a scope from 10 to 50 holds 11 to 50. If its
    // end is a mock one at lastPosition, positions beyond 50 belong to it as well.
    const std::uint32_t start = n.getPosition();
    const std::uint32_t closing = n.getClosingPosition();
    if (!(start < s.position)) return false;
    return s.position <= closing || (hasMockEnd(n) && closing == s.lastPosition);
}

void applyScopeRule(EnclosingScopeState& s, const Node& n) {
    const std::uint32_t start = n.getPosition();
    switch (n.getKind()) {
        case NodeKind::AnonymousFunction: {
            const auto& a = static_cast<const AnonymousFunction&>(n);
            // One position past the end still counts: a function from 10 to 20 holds 11 to 21.
            if (!s.found && start < s.position && s.position <= a.getClosingPosition() + 1) take(s, n);
            break;
        }
        case NodeKind::MethodDeclaration: {
            const auto& m = static_cast<const MethodDeclaration&>(n);
            std::uint32_t closing = m.getClosingPosition();
            // A declaration that ends with its name also holds the position right after it.
            if (closing == m.getIdentifier().getTokenEndPosition()) ++closing;
            if (!s.found && start < s.position && s.position <= closing) take(s, n);
            break;
        }
        case NodeKind::Classdef:
            if (!s.found && closedRuleHolds(s, static_cast<const Classdef&>(n))) take(s, n);
            break;
        case NodeKind::MethodDefinition:
            if (!s.found && closedRuleHolds(s, static_cast<const MethodDefinition&>(n))) take(s, n);
            break;
        case NodeKind::Function: {
            const auto& f = static_cast<const Function&>(n);
            // Without a required end there is no upper bound, so several functions can hold one
            // position. For functions at 1 and 100 and position 150, take() settles on the one at
            // 100, which is why found is not tested here.
            const bool holds = isEndRequired(f) ? closedRuleHolds(s, f) : start < s.position;
            if (holds) take(s, n);
            break;
        }
        case NodeKind::Program:
            if (!s.found) s.found = &n;
            break;
        default:
            break;
    }
}

}  // namespace

void PreorderExpressionCollector::operator()(std::vector<const Node*>& expressions, const Node& root) const {
    std::vector<const Node*> stack{&root};
    std::vector<const Node*> scratch;
    while (!stack.empty()) {
        const Node& n = *stack.back();
        stack.pop_back();
        if (isCollectedExpression(n)) expressions.push_back(&n);
        pushChildren(n, scratch, [&](const Node* c) { stack.push_back(c); });
    }
}

void EnclosingScopeFinder::operator()(EnclosingScopeState& state, const Node& root) const {
    // Each entry: a node and whether its children are already on the stack.
    std::vector<std::pair<const Node*, bool>> stack{{&root, false}};
    std::vector<const Node*> scratch;
    while (!stack.empty()) {
        auto& top = stack.back();
        if (top.second) {
            const Node& n = *top.first;
            stack.pop_back();
            applyScopeRule(state, n);
            continue;
        }
        // Mark the entry before pushing: emplace_back may reallocate the stack and leave top
        // dangling. The reference n stays good because it refers to the tree node, not to the
        // stack entry.
        top.second = true;
        const Node& n = *top.first;
        pushChildren(n, scratch, [&](const Node* c) { stack.emplace_back(c, false); });
    }
}

}  // namespace ca::ast
