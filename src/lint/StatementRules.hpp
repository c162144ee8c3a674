// The rules of expression statements and assignments that the statement
// walk runs: print continuation, argument-free effects, assignment checks.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// The rules of an EXPR or PRINT statement, its expression linted after.
void lintExpressionStatement(ca::stage::StageContext& context, ca::core::TreeNode const* statement);

}  // namespace ca::lint
