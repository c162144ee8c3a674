// Helpers shared by the tree builder's source files: tests on core nodes and
// the collector of node chains that every construct family uses.
#pragma once

#include <cstdint>
#include <vector>

#include "ast/TreeBuilder.hpp"
#include "platform/base/Exception.hpp"

namespace ca::ast::buildsupport {

using core::TreeNode;
using astapi::Node;
using K = TKIND;

[[noreturn]] inline void fail() { throw utils::FatalInternalException(); }

inline bool absent(const TreeNode* n) { return core::isNull(n); }
inline bool is(const TreeNode* n, K k) { return n->kind == k; }
inline bool isCommentKind(const TreeNode* n) {
    return is(n, K::CELLMARK) || is(n, K::COMMENT) || is(n, K::BLKCOM) || is(n, K::BLKEND);
}
inline std::uint32_t pos(const TreeNode* n) { return n->getPos(); }
inline std::uint32_t lastPos(const TreeNode* n) {
    return n->text.size() == 0 ? pos(n) : pos(n) + static_cast<std::uint32_t>(n->text.size()) - 1;
}
inline std::uint32_t posOr(const Node* n, std::uint32_t fallback) { return n ? n->getPosition() : fallback; }

template <class T>
T* mut(const T* p) {
    return const_cast<T*>(p);
}

}  // namespace ca::ast::buildsupport

namespace ca::ast {

// Defined here: every construct family instantiates it.
template <class T>
lf::astapi::Range<T> TreeBuilder::collectNodes(const core::TreeNode* first) {
    std::vector<T*> items;
    for (const core::TreeNode* c = first; !buildsupport::absent(c); c = c->next) {
        if (buildsupport::isCommentKind(c)) continue;
        // A chain element without a node of the type is skipped.
        if (T* n = lookup<T>(c)) items.push_back(n);
    }
    return factory_->copyRange(items);
}

}  // namespace ca::ast
