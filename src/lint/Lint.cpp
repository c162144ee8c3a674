// The lint stage's entry points; the checks are not built yet.
#include "lint/Lint.hpp"

void markReachableStatements(ca::stage::StageContext&, ca::core::TreeNode*, ca::core::TreeNode*) {}
void lintStatements(ca::stage::StageContext&, ca::core::TreeNode*) {}
void runParforAnalyses(ca::stage::StageContext&) {}
void lintUseSet(ca::stage::StageContext&) {}
void dumpParforLoop(VLPFOR const&, ca::core::WideStream&, ca::core::SymbolTable const&) {}
