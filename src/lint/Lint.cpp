#include "lint/Lint.hpp"

void markReachableStatements(VLNT&, ca::core::TreeNode*, ca::core::TreeNode*) {}
void lintStatements(VLNT&, ca::core::TreeNode*) {}
void runParforAnalyses(VLNT&) {}
void lintUseSet(VLNT&) {}
void dumpParforLoop(VLPFOR const&, ca::core::WideStream&, ca::core::SymbolTable const&) {}
