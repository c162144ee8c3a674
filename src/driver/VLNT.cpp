// Construction, reset and the small services of the engine.
#include "driver/KeptBlocks.hpp"
#include "driver/VLNT.hpp"

#include <set>

#include "core/Accessors.hpp"

#include "messaging/ItemMakers.hpp"
#include "platform/base/Exception.hpp"

using ca::core::isNull;
using ca::core::TreeNode;

// Builds the engine, wipes it between files and offers small services over the state the stages
// leave behind. Members are constructed in declaration order, not list order, so the parser, the
// rule registry and the symbol table receive addresses of members that do not exist yet and must
// not use them during construction. reset() includes resetOptions() but leaves collected messages
// and the dictionary to resetMessages(). The class analyzer is made from the tree on request and
// kept until reset().
VLNT::VLNT(ca::messaging::IO* output)
    : parser(&code, &lexer, &lineColumns, &pool, &languageOptions),
      pool(&code, &lineColumns),
      sharedRules(&ca::messagegen::sharedMessagingRules()),
      ruleRegistry(out, dictionary, rules),
      io(output),
      lexer(&pool, &code, &pragmas),
      out(io, &dictionary, &lineColumns, &code, &pragmas, &sourceRanges),
      symbols(std::make_unique<ca::core::SymbolTable>(&code, &params)) {
    for (WorkTable& t : useDefTables) t.max_load_factor(1.0f);
    resetOptions();
    out.set_fix(true);
    if (io) io->setSourceMaps(&lineColumns, &code);
}

VLNT::~VLNT() {
    out.reset_messages();
    dictionary.reset();
    reset();
}

// The constructor and reset() both come through here, so a limit or switch set for one file does
// not carry over to the next. It works through symbols, which must exist by then; fullNodeTable is
// left as set.
void VLNT::resetOptions() {
    symbols->setDumpFlag(false);
    dumpTree = dumpTypes = dumpEdit = keepComments = keepCellMarkers = false;
    testHarness = listCalls = dumpPf = dumpTokens = embeddedOutputs = false;
    lexer.suppressAllMessages = false;
    lexer.codeGenerationPragma = false;
    depthCount = parentCount = decorateCount = 0;
    walkDepth = 0;
    params.clear();
    params.allNames = false;
    printOptions.setPrintIds(false);
    printOptions.setPrintFixes(false);
    printOptions.setPrintSeverity(false);
    analysisOptions = ca::AnalysisOptions();
    maxDepthExpression = kDefaultMaxDepthExpression;
    maxParentExpression = kDefaultMaxParentExpression;
    maxDecorateTree = kDefaultMaxDecorateTree;
    syntaxDiagnostics.clear();
    sourceRanges.clear();
}

void VLNT::reset() {
    resetOptions();
    parforLoops.clear();
    nodeTable.clear();
    nodeTableReduced = false;
    nodeCount = joinCount = 0;
    symbols->reset();
    pragmas.clear();
    pool.clear();
    refreshLanguageOptions();
    lexer.reset();
    parser.reset();
    fileType = ca::FileType::Undetermined;
    // getVcosAnalyzer() returns a kept analyzer without comparing it to the tree, so one left here
    // would answer for the next file with this file's superclasses.
    vcosAnalyzer.reset();
    contextAnalysis.reset();
    vcosAnalysis.reset();
    idUseAnalysis.reset();
    reachabilityAnalysis.reset();
    colonMarks = ColonMarks::NotDone;
    syntaxDiagnostics.clear();
    sourceRanges.clear();
    root = nullptr;
}

void VLNT::releaseAnalysisTables() {
    constexpr std::size_t kKeptTableEntries = std::size_t{1} << 16;
    // clear() keeps a vector's capacity, so a larger table is swapped with an empty one to free
    // it: capacity 100000 is given back, 65536 is kept.
    if (nodeTable.capacity() > kKeptTableEntries) std::vector<TreeNode*>().swap(nodeTable);
    else nodeTable.clear();
    nodeTableReduced = false;
    nodeCount = joinCount = 0;
    symbols->release();
}

void VLNT::resetMessages() {
    out.reset_messages();
    dictionary.reset();
}

// An analyzer already made stays in use, so the new holder then takes effect after the next
// reset().
void VLNT::setVcosQuery(std::unique_ptr<VcosQueryHolder> holder) { vcosQuery = std::move(holder); }

void VLNT::setLanguageOptions(lf::util::LanguageOptions options) { languageOptions.install(options); }

void VLNT::refreshLanguageOptions() { languageOptions.refresh(); }

std::shared_ptr<ca::vcos::VcosAnalyzer> VLNT::getVcosAnalyzer() {
    if (root == nullptr || isNull(root) || vcosAnalyzer) return vcosAnalyzer;
    if (!vcosQuery) throw ca::utils::FatalInternalException();
    std::set<std::u16string> names;
    // The walk covers the top-level siblings. The set drops repeated superclasses, and a file
    // without a class still gets an analyzer, with no names.
    for (TreeNode* n = root; !isNull(n); n = n->getNext())
        if (n->is(TKIND::CLASSDEF))
            for (std::u16string const& s : ca::core::classdef::getSuperclasses(n)) names.insert(s);
    // The holder's analyzer, with its count in the same allocation.
    vcosAnalyzer = ca::driver::makeKept<ca::vcos::VcosAnalyzer>(vcosQuery->getQuery(), names, code.fileName);
    return vcosAnalyzer;
}

std::vector<TreeNode*> VLNT::getNodeRange() const {
    // With 120 numbered nodes, 20 of them JOIN nodes, n is 100; a reduced table of 30 entries
    // yields 30, since the smaller size bounds the copy.
    std::uint32_t const n = nodeCount - joinCount;
    return std::vector<TreeNode*>(nodeTable.begin(), nodeTable.begin() + std::min<std::size_t>(n, nodeTable.size()));
}

void VLNT::reportForFile(ca::astapi::StringId const& id, std::u16string const& hole) {
    auto item = ca::messaging::makeBuiltinMessageItemWithArgument(dictionary, id, hole);
    if (item) out.addItemForFile(std::move(item));
}

void VLNT::reportAtBeginning(ca::astapi::StringId const& id) {
    auto item = ca::messaging::makeBuiltinMessageItem(dictionary, id);
    if (item) out.addItemAtBeginning(std::move(item));
}

void VLNT::reportAtBeginning(ca::astapi::StringId const& id, std::u16string const& hole) {
    auto item = ca::messaging::makeBuiltinMessageItemWithArgument(dictionary, id, hole);
    if (item) out.addItemAtBeginning(std::move(item));
}

// The declaration is noreturn, so the stage helper must not return here; coming back would be
// undefined behaviour.
void VLNT::reportTooComplex() { ca::stage::reportTooComplex(out, dictionary); }
