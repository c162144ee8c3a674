// The call queries that yield input arguments and the call's own value.
#include "core/Accessors.hpp"
#include "rulesystem/CallArguments.hpp"
#include "rulesystem/Expression.hpp"
#include "rulesystem/FilterTraverse.hpp"
#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/FunctionCall.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

// Arguments count from 1. For f(a, b), n = 2 passes a at i = 1 and returns b at i = 2; 0 or a
// number past the last argument yields no node. The lambda takes n by value because the filter
// holding it outlives this call.
std::shared_ptr<Expression> FunctionCall::getInputArgument(unsigned n) {
    return std::make_shared<FilterWithCondition<Expression>>(
        shared_from_this(), [n](const TreeNode* call) -> const TreeNode* {
            if (n == 0) return nullptr;
            const TreeNode* a = firstInputArgument(call);
            for (unsigned i = 1; a != nullptr && !a->isNull(); ++i, a = a->getNext())
                if (i == n) return a;
            return nullptr;
        });
}

std::shared_ptr<Expression> FunctionCall::getAllInputArguments() {
    return std::make_shared<FilterTraverse<Expression>>(
        shared_from_this(), [](const TreeNode* call) { return firstInputArgument(call); },
        [](const TreeNode* argument) { return argument->getNext(); });
}

// Yields the node that stands for the call's value. For pkg.fun(x) that is the SUBSCR around the
// DOT, for pkg.fun without arguments the DOT itself. Kinds other than CALL and DOT, DCALL among
// them, give nothing.
std::shared_ptr<Expression> FunctionCall::resolvesToExpression() {
    return std::make_shared<FilterWithCondition<Expression>>(
        shared_from_this(), [](const TreeNode* call) -> const TreeNode* {
            if (call->getKind() == TKIND::CALL) return call;
            if (call->getKind() != TKIND::DOT) return nullptr;
            const TreeNode* parent = call->getParent();
            return parent->getKind() == TKIND::SUBSCR && parent->getLeft() == call ? parent : call;
        });
}

}  // namespace ca::rulesystem
