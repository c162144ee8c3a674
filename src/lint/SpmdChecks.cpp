// The spmd checks; none is built yet.
#include "lint/SpmdChecks.hpp"

namespace ca::lint {

void lintSpmd(ca::stage::StageContext&, ca::core::TreeNode*) {}

}  // namespace ca::lint
