// The loop checks; none is built yet.
#include "lint/LoopChecks.hpp"

namespace ca::lint {

void lintForLoop(ca::stage::StageContext&, ca::core::TreeNode*) {}

}  // namespace ca::lint
