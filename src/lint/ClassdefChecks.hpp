// The checks of a class definition, which the statement walk hands over
// without descending.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// The value-class method check of a CLASSDEF.
void checkValueClassMethods(ca::stage::StageContext& context, ca::core::TreeNode* classdef);
// The classdef walk: property defaults, method checks, and every method
// through the statement walk.
void lintClassdef(ca::stage::StageContext& context, ca::core::TreeNode* classdef);

}  // namespace ca::lint
