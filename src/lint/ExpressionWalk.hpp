// The walk over the nodes of an expression that runs every expression check.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// Checks every node of the expression first and of the nodes that follow it
// through next links, with their subtrees: calls go to the call checks,
// field accesses to the field-name checks, the rest to the node checks.
void lintExpression(ca::stage::StageContext& context, ca::core::TreeNode const* first);

}  // namespace ca::lint
