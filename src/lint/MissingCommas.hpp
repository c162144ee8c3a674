// The check for list elements written without a comma between them.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// NCOMMA, with a fix inserting the comma, for every element of the list
// (or of an LB node's rows) written without a comma before it.
void reportMissingCommas(ca::stage::StageContext& context, ca::core::TreeNode const* first);

}  // namespace ca::lint
