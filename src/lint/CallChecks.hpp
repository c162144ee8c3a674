// The check of a call of a known library function: whether it is checked,
// its argument count, and the hand-over to the function's rule.
#pragma once

#include <cstdint>

#include "core/IdKey.hpp"
#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// Fewest and most arguments a function takes; a maximum of 1000000 sets no
// practical limit and 0 none at all.
struct ArgumentLimits {
    std::uint32_t min;
    std::uint32_t max;
};

// The limits of a key of the argument-check group, or null for any other key.
ArgumentLimits const* argumentLimits(IdKey key);

// The checks of a call (LP, CALL or DCALL; any other node throws
// FatalInternalException): LTARG and GTARG, then the function's rule.
void lintfun(ca::stage::StageContext& context, ca::core::TreeNode const* call);

}  // namespace ca::lint
