// The use-definition stage entries; type inference is not built yet.
#include "analyses/flow/UseDefinition.hpp"

#include "analyses/flow/UseDefinitionLinks.hpp"
#include "analyses/flow/UseDefinitionMessages.hpp"

// The linker lives for this one call, so its per-run state starts fresh; what it finds stays in
// the nodes and in the context.
void analyzeFunctionUseDef(ca::stage::StageContext& context, ca::core::TreeNode* node) {
    ca::usedef::UseDefinitionLinker(context).analyzeFunction(node);
}

void analyzeTopLevelUseDef(ca::stage::StageContext& context, ca::core::TreeNode* root) {
    ca::usedef::UseDefinitionLinker(context).analyzeTopLevel(root);
}

// Neither parameter is named because neither is read; the tree comes back as it was.
void inferTypes(ca::stage::StageContext&, ca::core::TreeNode*) {}

void reportPreallocation(ca::stage::StageContext& context, ca::core::TreeNode* root) {
    ca::usedef::reportPreallocation(context, root);
}
