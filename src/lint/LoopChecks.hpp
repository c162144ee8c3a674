// The checks run on a for or parfor loop after its range and body.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// The loop checks of a FOR or PARFOR statement; a PARFOR joins the
// context's parfor list.
void lintForLoop(ca::stage::StageContext& context, ca::core::TreeNode* loop);

}  // namespace ca::lint
