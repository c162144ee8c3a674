// Small tests on core nodes shared by the reduce actions and their helpers.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::core::reduce {

inline bool isKind(const TreeNode* n, TKIND k) { return !isNull(n) && n->kind == k; }

// The last node of the sibling chain that starts at n (n itself when null).
inline TreeNode* lastOfChain(TreeNode* n) {
    if (isNull(n)) return n;
    while (!isNull(n->next)) n = n->next;
    return n;
}

}  // namespace ca::core::reduce
