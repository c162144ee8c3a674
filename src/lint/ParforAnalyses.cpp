// The analyses of the parfor loops the loop checks found; none is built yet.
#include "lint/Lint.hpp"

void runParforAnalyses(ca::stage::StageContext&) {}
void dumpParforLoop(VLPFOR const&, ca::core::WideStream&, ca::core::SymbolTable const&) {}
