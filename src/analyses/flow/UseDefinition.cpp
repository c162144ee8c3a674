// The use-definition and type stage entries.
#include "analyses/flow/UseDefinition.hpp"

#include "analyses/flow/TypeInference.hpp"
#include "analyses/flow/UseDefinitionLinks.hpp"
#include "analyses/flow/UseDefinitionMessages.hpp"

void analyzeFunctionUseDef(ca::stage::StageContext& context, ca::core::TreeNode* node) {
    ca::usedef::UseDefinitionLinker(context).analyzeFunction(node);
}

void analyzeTopLevelUseDef(ca::stage::StageContext& context, ca::core::TreeNode* root) {
    ca::usedef::UseDefinitionLinker(context).analyzeTopLevel(root);
}

void inferTypes(ca::stage::StageContext& context, ca::core::TreeNode* root) {
    ca::types::TypeInference(context).inferTypes(root);
}

void reportPreallocation(ca::stage::StageContext& context, ca::core::TreeNode* root) {
    ca::usedef::reportPreallocation(context, root);
}
