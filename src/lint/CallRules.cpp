// The rules of particular library functions: the call and its argument
// count go to the text, file, error and option rules and to the
// comparison, shape and reduction rules.
#include "lint/CallRules.hpp"

#include "lint/CallRuleSupport.hpp"

namespace ca::lint {

void lintCallRules(ca::stage::StageContext& context, ca::core::TreeNode const* call, IdKey key) {
    // The rules read the tree only; the collector's changes are text.
    auto* node = const_cast<ca::core::TreeNode*>(call);
    CheckedCall const c{context, node, node->left, key, argumentCount(node)};
    lintComparisonShapeReductionCall(c);
    lintTextFileErrorCall(c);
}

}  // namespace ca::lint
