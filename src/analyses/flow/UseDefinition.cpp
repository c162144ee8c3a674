#include "analyses/flow/UseDefinition.hpp"

void analyzeFunctionUseDef(VLNT&, ca::core::TreeNode*) {}
void analyzeTopLevelUseDef(VLNT&, ca::core::TreeNode*) {}
void inferTypes(VLNT&, ca::core::TreeNode*) {}
void reportPreallocation(VLNT&, ca::core::TreeNode*) {}
