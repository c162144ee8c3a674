// The built-in lint checks that the stage "Linting" runs over the core tree.
// Of the statement checks only the unused-input check runs yet.
#pragma once

#include "core/TreeNode.hpp"
#include "core/WideStream.hpp"

namespace ca::core {
class SymbolTable;
}
namespace ca::stage {
struct StageContext;
}

// One parfor loop found by the loop checks, with its variables.
class VLPFOR {
public:
    explicit VLPFOR(ca::core::TreeNode* loop) : loop_(loop) {}
    ca::core::TreeNode* getLoop() const { return loop_; }

private:
    ca::core::TreeNode* loop_;
};

// Sets use flags on the identifiers of the node and its following siblings
// up to stop (excluded), skipping unreached statements.
void markReachableStatements(ca::stage::StageContext& context, ca::core::TreeNode* node, ca::core::TreeNode* stop);
// The statement checks; fills the context's parfor list. Runs the
// unused-input check of every reached function and method with inputs.
void lintStatements(ca::stage::StageContext& context, ca::core::TreeNode* root);
// The parfor analysis of every loop in the context's parfor list.
void runParforAnalyses(ca::stage::StageContext& context);
// The use and set checks over the symbol records.
void lintUseSet(ca::stage::StageContext& context);
// The debug text of one parfor loop.
void dumpParforLoop(VLPFOR const& loop, ca::core::WideStream& out, ca::core::SymbolTable const& symbols);
