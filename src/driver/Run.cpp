// The run of one file: reading, the parse stage with its second parse, the
// stages, the rule system, the front-end report, and the mapping of failures
// to file-level messages.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "analyses/flow/TreeErrors.hpp"
#include "driver/KeptBlocks.hpp"
#include "driver/VLNT.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "nameresolution/DefinitionDiagnostics.hpp"
#include "parsing/LexicalDiagnostics.hpp"
#include "parsing/SyntaxDiagnostics.hpp"
#include "rulesystem/CodeLookupImpl.hpp"
#include "platform/analysis/Exceptions.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Timer.hpp"

using ca::core::isNull;

namespace {

// The rule system's lookup, built in a block kept per thread between files:
// the two keyed tables make it large, so each file's own allocation took the
// slow path of the allocator.
class LookupInRoom {
public:
    using Lookup = ca::rulesystem::CodeLookupImpl;

    // Takes a raw block, then constructs the lookup in it, so allocation and construction can fail
    // separately.
    template <class... Args>
    explicit LookupInRoom(Args&&... args) : lookup_(blocks().allocate(1)) {
        try {
            ::new (static_cast<void*>(lookup_)) Lookup(std::forward<Args>(args)...);
        } catch (...) {
            // The destructor does not run for an object whose constructor threw, so the block has
            // to go back here.
            blocks().deallocate(lookup_, 1);
            throw;
        }
    }
    ~LookupInRoom() {
        lookup_->~Lookup();
        blocks().deallocate(lookup_, 1);
    }
    // A copy would destroy the same lookup and give its block back twice.
    LookupInRoom(LookupInRoom const&) = delete;
    LookupInRoom& operator=(LookupInRoom const&) = delete;

    Lookup& operator*() const { return *lookup_; }

private:
    static ca::driver::KeptBlocks<Lookup> blocks() { return {}; }

    Lookup* lookup_;
};

}  // namespace

// Returns whether the file has a tree error. Unlike lintFile, it lets the InvalidAnalysisException
// of a failed run through to the caller.
bool VLNT::analyzeForClient(ca::CodeInput const& input, ca::AnalysisOptions const& options) {
    reset();
    applyConfigOptions(options);
    // Set after the options are applied, so that these two values hold whatever the configuration
    // says.
    keepComments = true;
    keepCellMarkers = true;
    runAnalysis(input);
    return hasTreeError();
}

// Starts from empty messages and an empty dictionary. The exception of a failed run is dropped,
// because failRun has put the front-end errors into out before throwing it.
void VLNT::lintFile(ca::CodeInput const& input, ca::AnalysisOptions const& options) {
    out.reset_messages();
    dictionary.reset();
    reset();
    applyConfigOptions(options);
    try {
        runAnalysis(input);
    } catch (ca::InvalidAnalysisException const&) {
    }
}

void VLNT::failRun() {
    out.set_fix(false);
    parseDiscarded = true;
    blockStructureError = true;
    reportFrontEndErrors(out);
    throw ca::InvalidAnalysisException();
}

void VLNT::runAnalysis(ca::CodeInput const& input) {
    // A destructor does the clearing, so the words go on every way out, the throw of failRun
    // included, and cannot reach the next file.
    struct ClearPending {
        std::vector<std::u16string>& words;
        ~ClearPending() { words.clear(); }
    } clearPending{pendingOptionWords};
    try {
        readCode(input);
        if (!parseStage()) failRun();
        if (root != nullptr && !isNull(root)) {
            runAnalysisStages();
            runRuleSystem();
        }
        // With listCalls a run that succeeds skips this report, but one that fails still gets it
        // through failRun.
        if (!listCalls) reportFrontEndErrors(out);
    } catch (ca::core::CannotContinueAnalysis const&) {
        failRun();
    } catch (ca::utils::FatalInternalException const&) {
        reportAtBeginning(ca::ids::msg::QUIT());
        failRun();
    } catch (ca::core::TooManyNodesAllocatedException const&) {
        reportAtBeginning(ca::ids::msg::MBIG(), code.fileName);
        failRun();
    }
}

// Parses once and, if the parser asks for it, a second time. The second result replaces the first
// only when it is no worse, and the return value tells whether the result kept is a success.
bool VLNT::parseStage() {
    ca::astapi::Timer timer("Parsing");
    testHarness = false;
    depthCount = parentCount = decorateCount = 0;
    walkDepth = 0;
    std::int32_t const r = parseCode(0);
    // Copied out before a second parseCode resets the parser; this copy is what remains if the
    // second parse is turned down.
    takeParseResult();
    std::uint32_t const errors = parser.errorCount;
    if (parser.reparseWanted && !parser.blockStructureError) {
        bool const firstDiscarded = parseDiscarded;
        bool const firstBlockError = blockStructureError;
        std::int32_t const r2 = parseCode(1);
        // After a first parse with 3 errors, a second one with 3 is taken and one with 4 is not.
        if (r2 == 1 && !parser.blockStructureError && parser.errorCount <= errors) {
            takeParseResult();
            return true;
        }
        // The first parse stays, with its own outcome.
        parseDiscarded = firstDiscarded;
        // parseCode cleared both flags on entry. The root, diagnostics and ranges need no such
        // care, as only takeParseResult writes them.
        blockStructureError = firstBlockError;
    }
    return r == 1;
}

// Scans and parses the text once, leaving the outcome in the parser; a result of 1 means success
// to parseStage.
std::int32_t VLNT::parseCode(std::uint8_t mode) {
    parseDiscarded = false;
    blockStructureError = false;
    lexer.reset();
    // The store holds the pragmas of one scan only; a second parse scans
    // the text again.
    pragmas.clear();
    lexer.scanSource();
    parser.reset();
    if (dumpTokens) {
        ca::core::WideStream stream;
        lexer.dumpTokens(stream);
        if (io) io->addOutputLine(stream.str());
    }
    parser.setOptions(keepComments, keepCellMarkers);
    return parser.parseTokens(mode);
}

void VLNT::takeParseResult() {
    parseDiscarded = parser.hasDiscardedStuff();
    blockStructureError = parser.blockStructureError;
    root = parser.getRoot();
    fileType = static_cast<ca::FileType>(parser.getFileType());
    symbols->setFileType(fileType);
    syntaxDiagnostics = parser.getDiagnostics();
    // Emptied first, since this can run twice for one file and the ranges of the first parse must
    // not stay.
    sourceRanges.clear();
    for (auto const& [start, end] : parser.insertedRanges) sourceRanges.push_back(ca::astapi::SourceRange{start, end});
    if (lexer.hasCodeGenerationPragma() && !analysisOptions.isCodeGen())
        analysisOptions.setCodeGenerationSupport(std::make_shared<forgeapp::screener::BasicCodeGenerationSupport>());
}

void VLNT::runRuleSystem() {
    ca::astapi::Timer timer("TreeNode Rule System");
    std::shared_ptr<ca::vcos::VcosAnalyzer> const vcos = getVcosAnalyzer();
    // The numbering's table lists the tree's ordinary nodes in the pre-order
    // the lookup needs; read in order, it spares the lookup a walk.
    std::span<TreeNode* const> preorder;
    std::uint32_t const ordinary = getOrdinaryNodeCount();
    // A reduced table has only the kinds the lookup lists, so it is passed whole, unless the
    // lookup traces nodes; then the span stays empty.
    if (nodeTableReduced) {
        if (!ca::rulesystem::CodeLookupImpl::tracesNodes()) preorder = nodeTable;
    } else if (ordinary != 0 && ordinary <= nodeTable.size() && nodeTable.front() == root) {
        // In a full table the ordinary nodes come first: with 900 of them in 1000 entries, the
        // first 900 are passed. The count checks come before front(), which needs a table that is
        // not empty.
        preorder = std::span<TreeNode* const>(nodeTable.data(), ordinary);
    }
    // Not on the stack: the two keyed tables are large for a small thread stack.
    LookupInRoom const lookup(root, symbols.get(), contextAnalysis, vcosAnalysis, params, vcos.get(), preorder);
    ca::messagegen::RuleOutputBinding const binding(out, dictionary);
    ca::messagegen::evaluateRules(sharedRules->rules, *lookup, sharedRules->registry.getSourceIndex());
    ca::messagegen::evaluateRules(rules, *lookup, ruleRegistry.getSourceIndex());
}

void VLNT::reportFrontEndErrors(ca::messaging::MSG_OUT& target) {
    try {
        ca::core::reportLexerDiagnostics(lexer.getDiagnostics(), target, dictionary, code);
        ca::core::reportSyntaxDiagnostics(syntaxDiagnostics, lexer.getDiagnostics(), target, dictionary, code);
        ca::core::reportDefinitionDiagnostics(symbols->getDefinitionDiagnostics(), target, dictionary);
    } catch (ca::utils::FatalInternalException const&) {
        auto item = ca::messaging::makeBuiltinMessageItem(dictionary, ca::ids::msg::QUIT());
        if (item) target.addItemAtBeginning(std::move(item));
    }
    target.setIncludeUnusedPragmas(!parseDiscarded);
}

// One tree error from the scan, the kept parse or the definitions is enough.
bool VLNT::hasTreeError() const {
    return hasTreeErrorDiagnostic(lexer.getDiagnostics()) || hasTreeErrorMessage(syntaxDiagnostics) ||
           hasTreeErrorLinkDiagnostic(symbols->getDefinitionDiagnostics());
}
