#include "core/TreeNode.hpp"

namespace ca::core {

namespace detail {
// Constant-initialised: valid before any code runs.
constinit TreeNode nullNodeObject{TreeNode::SelfLinked{}};
}  // namespace detail

TreeNode* TreeNode::getEnclosingLoop() const {
    for (TreeNode* p = parent; !p->isNull() && p != this; p = p->parent) {
        if (p->kind == TKIND::WHILE || p->kind == TKIND::FOR || p->kind == TKIND::PARFOR) return p;
    }
    return nullNode();
}

TreeNode* TreeNode::getCallArgument(std::uint32_t n) const {
    if (kind != TKIND::CALL && kind != TKIND::DCALL) return nullNode();
    TreeNode* a = right;
    for (std::uint32_t i = 1; i < n && !a->isNull(); ++i) a = a->next;
    return a;
}

TreeNode* TreeNode::getLastLeftDescendant() const {
    const TreeNode* n = this;
    while (!n->left->isNull()) n = n->left;
    return const_cast<TreeNode*>(n);
}

TreeNode* TreeNode::getLastRightDescendant() const {
    const TreeNode* n = this;
    while (!n->right->isNull()) n = n->right;
    return const_cast<TreeNode*>(n);
}

}  // namespace ca::core
