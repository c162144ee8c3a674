// The built-in lint checks that the stage "Linting" runs over the core tree.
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
// The statement walk over the list from first (the null node: nothing);
// unreached statements are skipped. Fills the context's parfor list.
void lintStatements(ca::stage::StageContext& context, ca::core::TreeNode* first);
// The same for the one statement, without the ones after it.
void lintStatement(ca::stage::StageContext& context, ca::core::TreeNode* statement);
// The parfor analysis of every loop in the context's parfor list.
void runParforAnalyses(ca::stage::StageContext& context);
// The use and set checks over the symbol records.
void lintUseSet(ca::stage::StageContext& context);
// The debug text of one parfor loop.
void dumpParforLoop(VLPFOR const& loop, ca::core::WideStream& out, ca::core::SymbolTable const& symbols);
