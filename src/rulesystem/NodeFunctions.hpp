// The function types that filter conditions and traversals are made of.
#pragma once

#include <functional>

#include "core/TreeNode.hpp"

namespace ca::core {
class SymbolTable;
}

namespace ca::rulesystem {

// Maps a node to the node to yield, or to null to drop it.
using NodeCondition = std::function<const ca::core::TreeNode*(const ca::core::TreeNode*)>;
// The same with the file's core symbol table passed first.
using SymbolTableCondition =
    std::function<const ca::core::TreeNode*(const ca::core::SymbolTable*, const ca::core::TreeNode*)>;
// A rule's own test of a node.
using NodePredicate = std::function<bool(const ca::core::TreeNode*)>;

// A null pointer for the shared null node; filters never yield the latter.
inline const ca::core::TreeNode* orNull(const ca::core::TreeNode* node) {
    return node == nullptr || node->isNull() ? nullptr : node;
}

}  // namespace ca::rulesystem
