// The debug listings that option words ask for.
#include "core/Printers.hpp"
#include "driver/VLNT.hpp"
#include "nameresolution/SymbolDumps.hpp"

// Collects the requested listings in one stream and hands them to io as a single output line. The
// call listing excludes the others: with listCalls set it is sent alone, even when empty.
// Otherwise the listings follow in fixed order, and nothing is sent if the stream stayed empty.
void VLNT::dump_a_tree(ca::core::TreeNode* start) {
    ca::core::WideStream stream;
    if (listCalls) {
        ca::core::CallListingContext context;
        context.root = start;
        context.symbolCount = symbols->getRecordCount();
        context.lineMap = &lineColumns;
        context.listed = [this](ca::core::TreeNode const* n) { return symbols->isFunctionName(n); };
        ca::core::printSubtree(stream, context);
        if (io) io->addOutputLine(stream.str());
        return;
    }
    if (dumpTree) ca::core::printSubtreeNodes(stream, start);
    if (symbols->getDumpFlag()) dumpSymbolTable(stream, *symbols);
    if (dumpTypes) dumpFunctionTable(stream, *symbols);
    if (dumpEdit) dumpSymbolTableWithUses(stream, *symbols);
    if (dumpPf)
        for (auto const& loop : parforLoops)
            if (loop) dumpParforLoop(*loop, stream, *symbols);
    if (!stream.str().empty() && io) io->addOutputLine(stream.str());
}
