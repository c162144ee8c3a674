// The walk over the nodes of an expression, on an explicit stack.
#include "lint/ExpressionWalk.hpp"

#include <boost/container/small_vector.hpp>

#include "lint/CallChecks.hpp"
#include "lint/ExpressionChecks.hpp"
#include "lint/ManualExpressions.hpp"

namespace ca::lint {

using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

// The checks of one node without the walk below it: whether its children
// are to be walked.
[[gnu::always_inline]] inline void checkNode(ca::stage::StageContext& context, TreeNode const* y, bool& left,
                                             bool& right) {
    switch (y->kind) {
        case TKIND::CALL:
            lintfun(context, y);
            break;
        case TKIND::DOT:
            lintManualExpressions(context, y);
            right = false;  // the field name
            break;
        case TKIND::ANON:
            left = false;  // the parameters
            break;
        case TKIND::ID:
            // Most identifiers have nothing to check: asked inline.
            if (identifierHasChecks(y)) checkExpressionNode(context, y);
            break;
        default:
            if (hasExpressionChecks(y->kind)) checkExpressionNode(context, y);
            break;
    }
}

[[gnu::noinline]] void lintExpressionTree(ca::stage::StageContext& context, TreeNode const* first) {
    // Each popped node starts a run along its next links; the children of
    // every node of the run are pushed right first, so the left runs first.
    // Most expressions fit the inline part: no allocation per statement. The
    // top stays in locals, so that a push or pop touches no size field.
    boost::container::small_vector<TreeNode const*, 32> storage(32, boost::container::default_init);
    TreeNode const** base = storage.data();
    std::size_t capacity = storage.size();
    std::size_t top = 0;
    auto grow = [&]() {
        storage.resize(capacity * 2, boost::container::default_init);
        base = storage.data();
        capacity = storage.size();
    };
    auto push = [&](TreeNode const* n) {
        if (top == capacity) [[unlikely]] grow();
        base[top++] = n;
    };
    push(first);
    while (top != 0) {
        TreeNode const* y = base[--top];
        for (;;) {
            bool right = true;
            bool left = true;
            checkNode(context, y, left, right);
            // Links are tested before they are turned into addresses.
            if (right && !y->right.isNull()) push(y->right);
            bool const down = left && !y->left.isNull();
            if (!y->next.isNull()) {
                if (down) push(y->left);
                y = y->next;
            } else if (down) {
                y = y->left;  // the run ends: its last left list would be taken next
            } else {
                break;
            }
        }
    }
}

}  // namespace

void lintExpression(ca::stage::StageContext& context, TreeNode const* first) {
    if (first->isNull()) return;
    // A lone leaf, a common target or value, needs no stack.
    if (first->next.isNull() && first->left.isNull() && first->right.isNull()) {
        bool left = true;
        bool right = true;
        checkNode(context, first, left, right);
        return;
    }
    lintExpressionTree(context, first);
}

}  // namespace ca::lint
