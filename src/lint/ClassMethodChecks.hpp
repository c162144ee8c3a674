// The checks of one method of a class: App-method signatures, superclass
// constructor calls, and the references to properties and methods in its body.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// ADAPPREF for a method of an App class whose first input is not app or ~;
// first the missing-comma check on the outputs. FUNCTION or PROTO.
void checkAppMethod(ca::stage::StageContext& context, ca::core::TreeNode* method);
// DCCBU at each superclass constructor call that comes after the object was
// used, for a constructor FUNCTION.
void checkSuperclassConstructorCall(ca::stage::StageContext& context, ca::core::TreeNode* constructor);
// The rules on the nodes of a method body from first: properties named
// without their object, constant properties assigned, set methods reading
// other properties, App method calls and superclass method calls.
// setProperty is the property of a set method, or the null node.
void lintClassMethodBody(ca::stage::StageContext& context, ca::core::TreeNode* first, ca::core::TreeNode* setProperty,
                         bool isConstructor, ca::core::TreeNode* method, bool isApp);
// The list from first holds an identifier annotated as the constructor's
// output object (outside any x@Super part).
bool containsCtorOut(ca::stage::StageContext const& context, ca::core::TreeNode const* first);

}  // namespace ca::lint
