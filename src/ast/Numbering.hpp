// Pre-order numbering of a tree: Program 1, then every node reached in
// traversal order, a node before its children. "ans" identifiers are never
// reached and keep Index 0.
#pragma once

#include <cstdint>

#include "platform/astapi/Dispatcher.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::ast {

class NodeNumberingVisitor : public astapi::Visitor<NodeNumberingVisitor, lf::astapi::Mutable> {
public:
    explicit NodeNumberingVisitor(std::uint64_t next = 1) : nextIndex(next) {}
    // Numbers n and its whole subtree in one walk on an explicit stack.
    void visit(astapi::Node& n);
    std::uint64_t nextIndex;
};

// Numbers n and its subtree in pre-order from next, without recursion;
// returns the number after the last one given.
std::uint64_t numberSubtree(astapi::Node& n, std::uint64_t next);

// Numbers the tree under root from 1 in the visitor's order, without
// recursion; returns the number of nodes numbered.
std::uint64_t numberTree(astapi::Program& root);

}  // namespace ca::ast
