// The checks of a class definition. Of them only the walk of the methods
// runs yet.
#include "lint/ClassdefChecks.hpp"

#include "core/Accessors.hpp"
#include "lint/Lint.hpp"

using ca::core::TKIND;
using ca::core::TreeNode;

namespace ca::lint {

void checkValueClassMethods(ca::stage::StageContext&, TreeNode*) {}

void lintClassdef(ca::stage::StageContext& context, TreeNode* classdef) {
    // Each method goes through the walk as a function statement, which runs
    // its unused-input check and lints its body.
    for (TreeNode* b = ca::core::classdef::getBody(classdef); !b->isNull(); b = b->next) {
        if (!b->is(TKIND::METHODS)) continue;
        for (TreeNode* m = b->right; !m->isNull(); m = m->next)
            if (m->is(TKIND::FUNCTION)) lintStatement(context, m);
    }
}

}  // namespace ca::lint
