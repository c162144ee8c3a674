// The rules of particular library functions; no function has one yet.
#include "lint/CallRules.hpp"

namespace ca::lint {

void lintCallRules(ca::stage::StageContext&, ca::core::TreeNode const*, IdKey) {}

}  // namespace ca::lint
