// The stage driver: every analysis stage after the parse, each under its
// timer, and the final numbering of the core nodes.
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <utility>

#include "analyses/flow/TypeInference.hpp"
#include "analyses/flow/UseDefinition.hpp"
#include "analyses/flow/UseDefinitionParts.hpp"
#include "driver/NodeNumbering.hpp"
#include "driver/PartNumbering.hpp"
#include "driver/KeptBlocks.hpp"
#include "driver/VLNT.hpp"
#include "nameresolution/Trace.hpp"
#include "rulesystem/CodeLookupImpl.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/PartRunner.hpp"
#include "platform/base/Timer.hpp"

using ca::core::isNull;
using ca::core::nullNode;
using ca::core::TreeNode;

namespace {

// A low bound on the characters of source per node the rule system's lookup
// lists (dense code has about 45).
constexpr std::size_t kCharactersPerListedNode = 32;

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

void VLNT::runAnalysisStages() {
    if (!vcosQuery) throw ca::utils::FatalInternalException();
    // The type inference of a large file settles its parts on every core:
    // the threads start now, so that they are ready by then.
    if (code.length >= ca::types::TypeInference::kAllCoresLength) ca::utils::startPartWorkers();
    codeGen = analysisOptions.isCodeGen();
    ca::stage::StageContext context = getStageContext();
    {
        ca::astapi::Timer timer("Id Use");
        idUseAnalysis = ca::driver::makeKept<ca::nameresolution::IdUseAnalysis>(root);
    }
    {
        ca::astapi::Timer timer("Name Resolution");
        prepareAndResolve(root);
    }
    depthCount = 0;
    preallocationCandidates.clear();
    if (fileType == ca::FileType::FunctionFile && symbols->getRecordCount() > 1 &&
        symbols->getRecord(1).clue == ca::core::clue::Fd &&
        symbols->findInScope(ca::utils::StringReference(u"testharness"), 1) != ca::core::kNoSymbol)
        testHarness = true;
    // The classification (calls, indexing, bare colons), the contexts, the
    // first reachability analysis, the use flags of reached identifiers and
    // the linking of each top-level function or class go through the file
    // one top-level statement at a time, each over nodes the one before has
    // just loaded; one walk gives the contexts, the reachability and the
    // use flags. None reads what a later statement's steps write. The
    // classification runs one statement ahead, since the reachability of a
    // statement may mark the next one.
    // The faults keep the order of whole-file stages: once the classification
    // meets a fault, or the contexts or the reachability fail, the rest of
    // the file is still classified before the run ends; a fault of the
    // linking waits until the other steps have gone through the whole file.
    auto before = ca::driver::makeKept<ca::reachability::ReachabilityAnalysisBeforeUseDef>();
    bool const codegen =
        (fileType == ca::FileType::FunctionFile || fileType == ca::FileType::ClassDefinitionFile) && codeGen;
    std::exception_ptr linkFault;
    // The final numbering takes each top-level function or class as soon as
    // it is linked, over nodes still in cache, for as long as every statement
    // before it was taken so: nothing after its linking changes its links or
    // reads its numbers, and the statements in turn give the walk of the whole
    // tree. Script statements wait for the top-level linking, and so does all
    // after them. A table of every node is sized from the final count, and a
    // trace prints working numbers: both number the whole tree at the end.
    // A fault of the numbering waits for its place after the other stages.
    ca::driver::NodeNumbering numbering;
    // The last file's table, emptied by the reset, lends its room.
    numbering.table = std::move(nodeTable);
    numbering.table.clear();
    numbering.nodeCount = nodeCount;
    numbering.joinCount = joinCount;
    // Without a traced lookup, the rule system reads the listed nodes only.
    if (!fullNodeTable && !ca::rulesystem::CodeLookupImpl::tracesNodes()) {
        numbering.kept = &listedKinds();
        // Room for the listed nodes at once rather than by doubling, which
        // writes fresh memory about twice the table's size: code lists one
        // node in 45 characters or more, and room past the last entry is
        // never written.
        numbering.table.reserve(code.length / kCharactersPerListedNode);
    }
    bool numberingAhead = numbering.kept && !ca::core::coreTraceEnabled();
    TreeNode* numbered = nullNode();  // the last statement numbered ahead
    std::exception_ptr numberFault;
    auto numberAhead = [&](TreeNode* n) {
        if (!numberingAhead) return;
        if (linkFault || (!n->is(TKIND::FUNCTION) && !n->is(TKIND::CLASSDEF))) {
            numberingAhead = false;
            return;
        }
        try {
            if (isNull(numbered)) numbering.begin();
            numbering.numberStatement(n);
            numbered = n;
        } catch (...) {
            numberFault = std::current_exception();
            numberingAhead = false;
        }
    };
    // The leading top-level functions and classes, numbered on the threads
    // that link them in a large file.
    std::optional<ca::driver::PartNumbering> partNumbering;
    std::size_t leadingParts = 0;
    bool leading = true;
    // In a large file the top-level functions and classes are linked on
    // every core after the loop, which notes the node counts of its own
    // steps and the place of each linking in the order, so that the counts,
    // faults and results are settled as in the order (without the code
    // generation rule, which marks symbols between the linkings, or a trace).
    std::optional<ca::usedef::OrderedLinks> ordered;
    if (!codeGen && !ca::core::coreTraceEnabled() && ca::usedef::linksPartsOnAllCores(code.length)) {
        if (!linkSlots) linkSlots = std::make_shared<ca::usedef::PartSlots>();
        ordered.emplace(context, *linkSlots);
        ordered->begin();
    }
    bool settled = false;
    // Once the loop has gone through the file, the numbering ahead follows:
    // the leading functions and classes are numbered by the threads that
    // link them, each over its nodes in cache, and handed over in order.
    auto settle = [&](bool wholeFile) {
        if (!ordered || settled) return;
        settled = true;
        if (wholeFile && numberingAhead && leadingParts > 0) {
            try {
                // About one listed node in 64 characters of function code.
                partNumbering.emplace(numbering.kept, leadingParts, ca::utils::partWorkers(), code.length / 64);
                ordered->setPartSteps(&*partNumbering);
            } catch (std::bad_alloc const&) {
                partNumbering.reset();  // numbered in order below
            }
        }
        try {
            linkFault = ordered->settle();
        } catch (...) {
            ordered->setPartSteps(nullptr);
            throw;
        }
        ordered->setPartSteps(nullptr);
        if (!wholeFile) return;
        TreeNode* n = root;
        if (partNumbering && !linkFault) {
            try {
                numbering.begin();
                partNumbering->handOver(numbering);
                numbered = partNumbering->last();
                n = numbered->getNext();
            } catch (...) {
                numberFault = std::current_exception();
                numberingAhead = false;
            }
        }
        partNumbering.reset();
        for (; numberingAhead && !isNull(n); n = n->getNext()) numberAhead(n);
    };
    // A step of the loop, its node count noted for the settling.
    auto counted = [&](auto&& step) {
        if (!ordered) return step();
        std::uint64_t const nodes = pool.getNodeCount();
        try {
            auto const result = step();
            ordered->noteCount(pool.getNodeCount() - nodes);
            return result;
        } catch (ca::core::TooManyNodesAllocatedException const&) {
            ordered->notePassedLimit();
            throw;
        } catch (...) {
            ordered->noteCount(pool.getNodeCount() - nodes);
            throw;
        }
    };
    {
        ca::astapi::Timer timer("Context Analysis");
        // The linking reads the reachability through the stage context.
        std::shared_ptr<ca::reachability::ReachabilityAnalysis> const earlier =
            std::exchange(reachabilityAnalysis, before);
        bool colonFault = false;
        TreeNode* classified = nullNode();
        bool classifying = false;  // a fault of the classification itself ends the run at once
        auto classify = [&](TreeNode* n) { return counted([&] { return classifyStatement(n, colonFault); }); };
        auto link = [&](TreeNode* n) {
            if (linkFault || (!n->is(TKIND::FUNCTION) && !n->is(TKIND::CLASSDEF))) return;
            if (ordered) {
                ordered->notePart(n);
                return;
            }
            try {
                if (codegen) {
                    if (n->is(TKIND::FUNCTION))
                        symbols->markExtrinsicSymbols(n->getRight(),
                                                      n->getLeft()->getRight()->getLeft()->getValue());
                    else
                        symbols->markExtrinsicSymbols(n->getRight(), 0);
                }
                analyzeFunctionUseDef(context, n);
            } catch (...) {
                linkFault = std::current_exception();
            }
        };
        try {
            classifying = true;
            classified = classify(root);
            classifying = false;
            if (colonFault) throw ca::utils::FatalInternalException();
            for (TreeNode* n = root; !isNull(n); n = n->getNext()) {
                if (!isNull(n->getNext())) {
                    classifying = true;
                    classified = classify(n->getNext());
                    classifying = false;
                    if (colonFault) throw ca::utils::FatalInternalException();
                }
                // With the contexts and the use flags of the reached identifiers.
                counted([&] {
                    before->analyzeStatementAndContexts(n, *symbols);
                    return 0;
                });
                link(n);
                if (!ordered) numberAhead(n);
                else if (leading && (n->is(TKIND::FUNCTION) || n->is(TKIND::CLASSDEF))) ++leadingParts;
                else leading = false;
            }
            settle(true);
            contextAnalysis = ca::driver::makeKept<ca::context::ContextAnalysis>();
        } catch (ca::utils::FatalInternalException const&) {
            reachabilityAnalysis = earlier;
            // The linkings before the fault count, and may end the run first.
            if (classifying) {
                settle(false);
                throw;
            }
            try {
                for (TreeNode* n = classified->getNext(); !isNull(n); n = n->getNext()) n = classify(n);
            } catch (...) {
                settle(false);
                throw;
            }
            settle(false);
            throw;
        } catch (...) {
            reachabilityAnalysis = earlier;
            settle(false);
            throw;
        }
    }
    {
        ca::astapi::Timer timer("Reachability Before Usedef Analysis");
    }
    {
        ca::astapi::Timer timer("Usedef Analysis");
        if (linkFault) std::rethrow_exception(linkFault);
        analyzeTopLevelUseDef(context, root);
    }
    {
        ca::astapi::Timer timer("Reachability After Usedef Analysis");
        reachabilityAnalysis =
            reachabilityAnalysis
                ? ca::driver::makeKept<ca::reachability::ReachabilityAnalysisAfterUseDef>(root, *reachabilityAnalysis)
                : ca::driver::makeKept<ca::reachability::ReachabilityAnalysisAfterUseDef>(root);
    }
    nodeTableReduced = numbering.kept != nullptr;
    if (numberFault) std::rethrow_exception(numberFault);
    numberNodes(numbering, numbered);
    {
        ca::astapi::Timer timer("Type Analysis");
        inferTypes(context, root);
    }
    {
        ca::astapi::Timer timer("VCOS Analysis");
        std::shared_ptr<ca::vcos::VcosAnalyzer const> classes = getVcosAnalyzer();
        vcosAnalysis =
            ca::driver::makeKept<ca::vcos::VcosAnalysis>(*symbols, idUseAnalysis, classes, code.fileName, root);
    }
    {
        ca::astapi::Timer timer("Linting");
        // A large file is linted on every core.
        bool const allCores = ca::usedef::lintsPartsOnAllCores(code.length);
        if (allCores)
            lintStatementsOnAllCores(context, root);
        else
            lintStatements(context, root);
        if (!parforLoops.empty()) runParforAnalyses(context);
        if (allCores)
            lintUseSetOnAllCores(context);
        else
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
                             walkDepth, preallocationCandidates}};
}

void VLNT::numberNodes(ca::driver::NodeNumbering& numbering, TreeNode* numbered) {
    if (isNull(numbered)) {
        // Every node comes from the pool.
        if (!nodeTableReduced) numbering.table.reserve(static_cast<std::size_t>(pool.getLiveNodeCount()));
        numbering.begin();
        numbering.numberFrom(root);
    } else {
        numbering.numberFrom(numbered->getNext());
    }
    numbering.finish();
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
