// The engine's checks for the lint stage, kept as engine operations; the lint
// area implements them over the stage context.
#include "driver/VLNT.hpp"
#include "lint/MissingCommas.hpp"

bool VLNT::mayCallFunction(TreeNode const* node) { return ca::lint::mayCallFunction(getStageContext(), node); }

bool VLNT::redefinesIndexing(TreeNode const* node, std::shared_ptr<ca::vcos::VcosAnalysis> vcos,
                             ca::core::SymbolTable const& table) {
    return ca::lint::redefinesIndexing(node, std::move(vcos), table);
}

void VLNT::reportMissingCommas(TreeNode const* first) {
    ca::stage::StageContext context = getStageContext();
    ca::lint::reportMissingCommas(context, first);
}
