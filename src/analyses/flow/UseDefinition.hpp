// The use-definition and type stages over the core tree, run by the stage
// driver with the stage context.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

// Use-definition links of a top-level FUNCTION node (its nested functions
// first) or of the methods of a CLASSDEF node; other kinds do nothing.
void analyzeFunctionUseDef(ca::stage::StageContext& context, ca::core::TreeNode* node);
// Use-definition links of the script statements of the file's top level.
void analyzeTopLevelUseDef(ca::stage::StageContext& context, ca::core::TreeNode* root);
// Type inference. Not built yet: every data type stays unknown.
void inferTypes(ca::stage::StageContext& context, ca::core::TreeNode* root);
// The stage "Usedef Messages": PREALL for unused preallocations.
void reportPreallocation(ca::stage::StageContext& context, ca::core::TreeNode* root);
