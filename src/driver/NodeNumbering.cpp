#include "driver/NodeNumbering.hpp"

#include "platform/base/Exception.hpp"

namespace ca::driver {

using ca::core::isNull;
using ca::core::TreeNode;

namespace {
bool isUnnumberedJoin(TreeNode const* n) { return n->is(TKIND::JOIN) && n->serial == 0; }
}  // namespace

void NodeNumbering::number(TreeNode* root) {
    if (nodeCount != 0 || joinCount != 0) throw ca::utils::FatalInternalException();
    count(root);
    std::uint32_t const total = nodeCount + joinCount;
    table.assign(total, ca::core::nullNode());
    fill(root);
    if (nodeCount != total) throw ca::utils::FatalInternalException();
}

// JOIN nodes are counted once: a counted one has its serial number cleared,
// and the use-definition stage gives every new JOIN node a non-zero one.
void NodeNumbering::count(TreeNode* node) {
    for (TreeNode* x = node; !isNull(x); x = x->getNext()) {
        if (x->is(TKIND::JOIN)) {
            if (x->serial != 0) ++joinCount;
            x->serial = 0;
            if (x->getLeft()->is(TKIND::JOIN)) count(x->getLeft());
            if (x->getRight()->is(TKIND::JOIN)) count(x->getRight());
        } else {
            x->serial = nodeCount++;
            if (!isNull(x->getLeft())) count(x->getLeft());
            if (!isNull(x->getRight())) count(x->getRight());
            if (x->getDefinition()->is(TKIND::JOIN)) count(x->getDefinition());
        }
    }
}

void NodeNumbering::fill(TreeNode* node) {
    for (TreeNode* x = node; !isNull(x); x = x->getNext()) {
        if (x->is(TKIND::JOIN)) {
            if (x->serial != 0 || nodeCount >= table.size()) throw ca::utils::FatalInternalException();
            x->serial = nodeCount++;
            table[x->serial] = x;
            if (isUnnumberedJoin(x->getLeft())) fill(x->getLeft());
            if (isUnnumberedJoin(x->getRight())) fill(x->getRight());
        } else {
            if (x->serial >= table.size()) throw ca::utils::FatalInternalException();
            table[x->serial] = x;
            if (!isNull(x->getLeft())) fill(x->getLeft());
            if (!isNull(x->getRight())) fill(x->getRight());
            if (isUnnumberedJoin(x->getDefinition())) fill(x->getDefinition());
        }
    }
}

}  // namespace ca::driver
