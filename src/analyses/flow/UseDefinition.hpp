// The use-definition and type stages over the core tree, run by the stage
// driver with the stage context.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

// Use-definition flow of a top-level FUNCTION node or of the methods of a
// CLASSDEF node. Not built yet: adds no links.
void analyzeFunctionUseDef(ca::stage::StageContext& context, ca::core::TreeNode* node);
// Use-definition flow of the file's top level. Not built yet: adds no links.
void analyzeTopLevelUseDef(ca::stage::StageContext& context, ca::core::TreeNode* root);
// Type inference. Not built yet: every data type stays unknown.
void inferTypes(ca::stage::StageContext& context, ca::core::TreeNode* root);
// The use-definition messages. Not built yet: reports nothing.
void reportPreallocation(ca::stage::StageContext& context, ca::core::TreeNode* root);
