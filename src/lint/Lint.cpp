#include "lint/Lint.hpp"

void markReachableStatements(VLNT&, ca::core::TreeNode*, ca::core::TreeNode*) {}
void lintStatements(VLNT&, ca::core::TreeNode*) {}
void runParforAnalyses(VLNT&) {}
void lintUseSet(VLNT&) {}
void dumpParforLoop(VLPFOR const&, std::basic_ostream<char16_t>&, ca::core::SymbolTable const&) {}
