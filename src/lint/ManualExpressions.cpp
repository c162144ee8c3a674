// The field-name option checks; none is built yet.
#include "lint/ManualExpressions.hpp"

namespace ca::lint {

void lintManualExpressions(ca::stage::StageContext&, ca::core::TreeNode const*) {}

}  // namespace ca::lint
