// The per-node expression checks other than calls, field accesses and
// anonymous functions: growth, comparisons, products, conditions, indexing.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// The checks of one expression node (LC, MUL, EQ, NE, LT, GT, LE, GE, ID,
// CELL, SUBSCR); other kinds have none. The walk does not descend here.
void checkExpressionNode(ca::stage::StageContext& context, ca::core::TreeNode const* node);

}  // namespace ca::lint
