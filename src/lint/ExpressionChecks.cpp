// The per-node expression checks; none is built yet.
#include "lint/ExpressionChecks.hpp"

namespace ca::lint {

void checkExpressionNode(ca::stage::StageContext&, ca::core::TreeNode const*) {}

}  // namespace ca::lint
