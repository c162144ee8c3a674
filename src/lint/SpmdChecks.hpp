// The checks run on an spmd block after its arguments and body.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// The spmd checks of an SPMD statement.
void lintSpmd(ca::stage::StageContext& context, ca::core::TreeNode* spmd);

}  // namespace ca::lint
