// The field-name option checks on a field access.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// The checks of the field name of dot, a DOT node.
void lintManualExpressions(ca::stage::StageContext& context, ca::core::TreeNode const* dot);

}  // namespace ca::lint
