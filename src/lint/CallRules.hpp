// The rules of particular library functions, run on a call whose argument
// count passed.
#pragma once

#include "core/IdKey.hpp"
#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// Dispatches the call (CALL or DCALL whose callee has key) to the rule of
// its function; keys without a rule do nothing.
void lintCallRules(ca::stage::StageContext& context, ca::core::TreeNode const* call, IdKey key);

}  // namespace ca::lint
