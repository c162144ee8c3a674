// The use-definition and type stages; not built yet.
#include "analyses/flow/UseDefinition.hpp"

void analyzeFunctionUseDef(ca::stage::StageContext&, ca::core::TreeNode*) {}
void analyzeTopLevelUseDef(ca::stage::StageContext&, ca::core::TreeNode*) {}
void inferTypes(ca::stage::StageContext&, ca::core::TreeNode*) {}
void reportPreallocation(ca::stage::StageContext&, ca::core::TreeNode*) {}
