// The filters that pick the uses of end by their place in the tree.
#pragma once

#include <memory>

#include "core/TreeNode.hpp"

namespace ca::rulesystem {

class FunctionCall;

// The calls inside the parentheses of a call, and of no indexing, up to
// their statement.
std::shared_ptr<FunctionCall> endIndexingWithoutVariable(std::shared_ptr<FunctionCall> calls);
// The calls inside no indexing and no call up to their statement.
std::shared_ptr<FunctionCall> invalidEndIndexing(std::shared_ptr<FunctionCall> calls);

// 0: inside an indexing before the statement boundary, or no bare use of
// end; 1: inside a call only; 2: inside neither. Used by the two above.
int classifyEndIndexing(const ca::core::TreeNode* node);

}  // namespace ca::rulesystem
