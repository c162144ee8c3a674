// The messages made from the use marks: unused inputs (VANUS, MANU, INUSA,
// INUSD with its fix TWIDf) and preallocations never used (PREALL).
#pragma once

#include <functional>

#include "core/NodeEnums.hpp"
#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::usedef {

// Whether the class-system analysis gives the node the annotation.
using AnnotationQuery = std::function<bool(ca::core::TreeNode const*, ca::core::VcosAnnotation)>;

// The unused inputs of one function or method: firstInput heads the input
// list, name is the function's name node, argumentsBlock its first
// ARGUMENTS block or the null node. Never fails on an input list.
void reportUnusedVariables(ca::stage::StageContext& context, ca::core::TreeNode* firstInput,
                           ca::core::TreeNode* name, ca::core::TreeNode* argumentsBlock,
                           AnnotationQuery const& hasAnnotation);

// PREALL for every reached assignment of zeros, ones, true, false or cell
// with arguments whose value is never used before the variable occurs again.
// A JOIN node in the tree throws FatalInternalException.
void reportPreallocation(ca::stage::StageContext& context, ca::core::TreeNode* root);

// In test-harness mode, whether the identifier is one of the names a test
// harness reserves. The null node answers false; outside test-harness mode or
// for a node other than an ID it throws FatalInternalException.
bool isTestHarnessName(ca::stage::StageContext const& context, ca::core::TreeNode const* node);

}  // namespace ca::usedef
