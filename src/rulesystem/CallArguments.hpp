// Where a call's input arguments are and how many outputs it has.
#pragma once

#include <cstdint>

#include "core/TreeNode.hpp"

namespace ca::rulesystem {

// The first input argument of a call, the rest following by next links: of
// a CALL or DCALL its argument list, of a DOT under a SUBSCR that indexes it
// (pkg.fun(x)) and of a SUBSCR the index list. Null for any other node and
// for an empty list.
const ca::core::TreeNode* firstInputArgument(const ca::core::TreeNode* call);

// The number of values a DOT, CALL or DCALL is asked for: 0 for a command,
// a whole statement, an anonymous function's body or an assignment to no
// plain target; the number of targets of [a, b] = call; 1 otherwise. A
// dotted call written with parentheses is judged at its SUBSCR. Another
// kind, or a call without a parent, throws ca::utils::FatalInternalException.
std::uint32_t outputArgumentCount(const ca::core::TreeNode* call);

}  // namespace ca::rulesystem
