// The stage driver: every analysis stage after the parse, each under its
// timer, and the final numbering of the core nodes.
#include "analyses/flow/Lookahead.hpp"
#include "analyses/flow/UseDefinition.hpp"
#include "driver/NodeNumbering.hpp"
#include "driver/VLNT.hpp"
#include "rulesystem/CodeLookupImpl.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Timer.hpp"

using ca::core::isNull;
using ca::core::TreeNode;

void VLNT::runAnalysisStages() {
    if (!vcosQuery) throw ca::utils::FatalInternalException();
    codeGen = analysisOptions.isCodeGen();
    ca::stage::StageContext context = getStageContext();
    {
        ca::astapi::Timer timer("Id Use");
        idUseAnalysis = std::make_shared<ca::nameresolution::IdUseAnalysis>(root);
    }
    {
        ca::astapi::Timer timer("Name Resolution");
        runNameResolution(root);
    }
    depthCount = 0;
    if (fileType == ca::FileType::FunctionFile && symbols->getRecordCount() > 1 &&
        symbols->getRecord(1).clue == ca::core::clue::Fd &&
        symbols->findInScope(ca::utils::StringReference(u"testharness"), 1) != ca::core::kNoSymbol)
        testHarness = true;
    markColonIndexing();
    // Neither reads the other's result: both walk a top-level statement in
    // turn, the second one over nodes still in cache.
    auto before = std::make_shared<ca::reachability::ReachabilityAnalysisBeforeUseDef>();
    {
        ca::astapi::Timer timer("Context Analysis");
        contextAnalysis = std::make_shared<ca::context::ContextAnalysis>(
            root, *symbols, [&before](TreeNode const* n) { before->analyzeStatement(n); });
    }
    {
        ca::astapi::Timer timer("Reachability Before Usedef Analysis");
        reachabilityAnalysis = std::move(before);
    }
    {
        ca::astapi::Timer timer("Usedef Analysis");
        bool const codegen =
            (fileType == ca::FileType::FunctionFile || fileType == ca::FileType::ClassDefinitionFile) && codeGen;
        // Each statement is brought into cache breadth first, its misses
        // overlapping, before the walks below go over it depth first.
        ca::flow::StatementLookahead ahead;
        for (TreeNode* n = root; !isNull(n); n = n->getNext()) {
            ahead.start(n);
            while (!ahead.done()) ahead.step();
            markReachableStatements(context, n, n->getNext());
            if (codegen) {
                if (n->is(TKIND::FUNCTION))
                    symbols->markExtrinsicSymbols(n->getRight(), n->getLeft()->getRight()->getLeft()->getValue());
                else if (n->is(TKIND::CLASSDEF))
                    symbols->markExtrinsicSymbols(n->getRight(), 0);
            }
            if (n->is(TKIND::FUNCTION) || n->is(TKIND::CLASSDEF)) analyzeFunctionUseDef(context, n);
        }
        analyzeTopLevelUseDef(context, root);
    }
    {
        ca::astapi::Timer timer("Reachability After Usedef Analysis");
        reachabilityAnalysis =
            reachabilityAnalysis
                ? std::make_shared<ca::reachability::ReachabilityAnalysisAfterUseDef>(root, *reachabilityAnalysis)
                : std::make_shared<ca::reachability::ReachabilityAnalysisAfterUseDef>(root);
    }
    numberNodes();
    {
        ca::astapi::Timer timer("Type Analysis");
        inferTypes(context, root);
    }
    {
        ca::astapi::Timer timer("VCOS Analysis");
        std::shared_ptr<ca::vcos::VcosAnalyzer const> classes = getVcosAnalyzer();
        vcosAnalysis = std::make_shared<ca::vcos::VcosAnalysis>(*symbols, idUseAnalysis, classes, code.fileName, root);
    }
    {
        ca::astapi::Timer timer("Linting");
        lintStatements(context, root);
        if (!parforLoops.empty()) runParforAnalyses(context);
        lintUseSet(context);
    }
    dump_a_tree(root);
    {
        ca::astapi::Timer timer("Usedef Messages");
        reportPreallocation(context, root);
    }
}

ca::stage::StageContext VLNT::getStageContext() {
    return ca::stage::StageContext{
        root,
        *symbols,
        params,
        pool,
        ca::stage::Analyses{idUseAnalysis, contextAnalysis, reachabilityAnalysis, vcosAnalysis},
        out,
        dictionary,
        code,
        ca::stage::Switches{testHarness, embeddedOutputs, maxDepthExpression, codeGen},
        ca::stage::WorkState{depthCount, nextJoinSerial, lastTypeChange, currentClassdef, parforLoops, useDefTables,
                             walkDepth}};
}

namespace {

// The kinds of node the rule system's lookup lists.
std::array<bool, ca::core::kKindCount> const& listedKinds() {
    static std::array<bool, ca::core::kKindCount> const kinds = [] {
        std::array<bool, ca::core::kKindCount> k{};
        for (unsigned i = 0; i < k.size(); ++i) k[i] = ca::rulesystem::CodeLookupImpl::listsKind(static_cast<TKIND>(i));
        return k;
    }();
    return kinds;
}

}  // namespace

void VLNT::numberNodes() {
    ca::driver::NodeNumbering numbering;
    numbering.nodeCount = nodeCount;
    numbering.joinCount = joinCount;
    // Without a traced lookup, the rule system reads the listed nodes only.
    nodeTableReduced = !fullNodeTable && !ca::rulesystem::CodeLookupImpl::tracesNodes();
    if (nodeTableReduced)
        numbering.kept = &listedKinds();
    else
        numbering.table.reserve(static_cast<std::size_t>(pool.getLiveNodeCount()));  // every node comes from the pool
    numbering.number(root);
    nodeTable = std::move(numbering.table);
    nodeCount = numbering.nodeCount;
    joinCount = numbering.joinCount;
}

std::vector<TreeNode*> VLNT::makeNodeList(TreeNode* start, int mode) const {
    if (start == nullptr || isNull(start)) throw ca::utils::FatalInternalException();
    std::vector<TreeNode*> list;
    if (mode == 0) {
        list.push_back(start);
    } else if (mode == 1) {
        for (TreeNode* n = start; !isNull(n); n = n->getNext()) list.push_back(n);
    }
    return list;
}
