// The engine: everything the analyser knows about the file it works on, and
// the run of one file through reading, parsing and every analysis stage. One
// engine serves one analyzer and is reset before each file.
#pragma once

#include <cstdint>
#include <forward_list>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analyses/flow/ContextAnalysis.hpp"
#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "printoptions/PrintOptions.hpp"
#include "core/CodeManager.hpp"
#include "core/ParamNameList.hpp"
#include "core/TreeNode.hpp"
#include "core/TreeNodePool.hpp"
#include "lint/CallQueries.hpp"
#include "lint/Lint.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messaging/IO.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "messaging/MessagePrinter.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "nameresolution/IdUseAnalysis.hpp"
#include "parsing/Lexer.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "parsing/Parser.hpp"
#include "platform/analysis/AnalysisOptions.hpp"
#include "platform/analysis/CodeInput.hpp"
#include "platform/analysis/FileType.hpp"
#include "platform/analysis/LanguageOptions.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "platform/base/SourceRange.hpp"
#include "platform/base/StringId.hpp"
#include "rulesystem/RuleSystem.hpp"
#include "stage/StageContext.hpp"
#include "vcos/VcosAnalysis.hpp"
#include "vcos/VcosQuery.hpp"

namespace ca::driver {
struct NodeNumbering;
}
namespace ca::usedef {
class PartSlots;
}

class VLNT {
public:
    using TreeNode = ca::core::TreeNode;

    // Default recursion limits of the three guarded walks.
    static constexpr std::int32_t kDefaultMaxDepthExpression = 1000;
    static constexpr std::int32_t kDefaultMaxParentExpression = 3000;
    static constexpr std::int32_t kDefaultMaxDecorateTree = 1000;
    // Most CASE and ELSEIF nodes one sibling chain may hold.
    static constexpr std::uint32_t kMaxClausesInChain = 8000;
    // Deepest nesting any recursive walk of the engine follows, whatever the
    // configured limits say: deeper trees get MXASET instead of exhausting
    // the stack.
    static constexpr std::int32_t kMaxWalkDepth = ca::stage::kMaxWalkDepth;
    // Longest name component that is kept whole.
    static constexpr std::uint32_t kMaxNameLength = 63;

    explicit VLNT(ca::messaging::IO* io);
    virtual ~VLNT();
    VLNT(VLNT const&) = delete;
    VLNT& operator=(VLNT const&) = delete;
    VLNT(VLNT&&) = delete;
    VLNT& operator=(VLNT&&) = delete;

    // The entry of the analysis object: runs the file with comments and cell
    // markers kept; true when the file has a tree error. Every exception of
    // the run reaches the caller (a failed run: ca::InvalidAnalysisException).
    bool analyzeForClient(ca::CodeInput const& input, ca::AnalysisOptions const& options);
    // The entry of the legacy interfaces: resets the messages too; a failed
    // run ends quietly with its messages in the collector.
    void lintFile(ca::CodeInput const& input, ca::AnalysisOptions const& options);

    void reset();
    void resetOptions();
    void resetMessages();
    // Once the messages are stored: empties the symbol records and the node
    // table as reset() does, and gives back their memory when a large file
    // made them large. The stored messages need neither.
    void releaseAnalysisTables();
    // Off: the numbering's node table (getNodeTable, getNodeRange) keeps only
    // the nodes the rule system lists, for runs whose tree is not read after
    // them. On by default.
    void setFullNodeTable(bool on) { fullNodeTable = on; }

    void setVcosQuery(std::unique_ptr<VcosQueryHolder> holder);
    void setLanguageOptions(lf::util::LanguageOptions options);
    void refreshLanguageOptions();
    // The class information of the current file, made on first request; empty
    // without a tree.
    std::shared_ptr<ca::vcos::VcosAnalyzer> getVcosAnalyzer();
    std::uint32_t getEmbeddedOutputsMode() const { return embeddedOutputs ? 1u : 0u; }

    // Option words.
    void applyConfigOptions(ca::AnalysisOptions const& options);
    bool processOption(std::u16string const& word, bool value);
    std::int32_t applyConfigText(std::u16string const& text);

    // Source reading.
    void readCode(ca::CodeInput const& input);

    // The run and its stages.
    void runAnalysis(ca::CodeInput const& input);
    bool parseStage();
    std::int32_t parseCode(std::uint8_t mode);
    void takeParseResult();
    void runRuleSystem();
    void reportFrontEndErrors(ca::messaging::MSG_OUT& out);
    // True when a lexical, syntax or definition diagnostic of the last run is
    // a tree error.
    bool hasTreeError() const;

    // Stage driver.
    void runAnalysisStages();
    // The final numbering of the tree from root, which may have numbered the
    // top-level statements up to `numbered` already (null: none).
    void numberNodes(ca::driver::NodeNumbering& numbering, TreeNode* numbered);
    // Mode 0: the start node alone; 1: it and its following siblings; other
    // modes: nothing. A null start is an internal failure.
    std::vector<TreeNode*> makeNodeList(TreeNode* start, int mode) const;

    // Name-resolution stage.
    void runNameResolution(TreeNode* root);
    void decorateTree(TreeNode* node, std::uint32_t first);
    void linkParents(TreeNode* node, TreeNode* parent);
    void classifyCallsAndIndexing(TreeNode* node);
    TreeNode* wrapInCall(TreeNode* node);
    void markColonIndexing();
    // The classification with the bare-colon marks of one statement and what
    // lies below it; returns the node then in its place. An LP node without
    // a base sets colonFault.
    TreeNode* classifyStatement(TreeNode* statement, bool& colonFault);
    // Name resolution without the classification.
    void prepareAndResolve(TreeNode* start);

    // What the stages read and write of this engine; valid while the engine
    // lives.
    ca::stage::StageContext getStageContext();

    // Engine checks for the lint stage (the lint area implements them).
    bool mayCallFunction(TreeNode const* node);
    bool redefinesIndexing(TreeNode const* node, std::shared_ptr<ca::vcos::VcosAnalysis> vcos,
                           ca::core::SymbolTable const& table);
    // NCOMMA, with a fix inserting the comma, for every element of the list
    // (or of an LB node's rows) written without a comma before it.
    void reportMissingCommas(TreeNode const* first);

    // Debug dump of the tree and tables.
    void dump_a_tree(TreeNode* root);

    // State after the last run.
    ca::AnalysisOptions getAnalysisOptions() const { return analysisOptions; }
    ca::utils::CodeManager const& getCodeManager() const { return code; }
    ca::astapi::LineColumnMap const& getLineColumnMap() const { return lineColumns; }
    ca::FileType getFileType() const { return fileType; }
    TreeNode* getTreeRoot() const { return root; }
    ca::core::SymbolTable& getSymbolTable() { return *symbols; }
    ca::core::SymbolTable const& getSymbolTable() const { return *symbols; }
    std::shared_ptr<ca::context::ContextAnalysis> getContextAnalysis() const { return contextAnalysis; }
    std::shared_ptr<ca::vcos::VcosAnalysis> getVcosAnalysis() const { return vcosAnalysis; }
    std::shared_ptr<ca::reachability::ReachabilityAnalysis> getReachabilityAnalysis() const {
        return reachabilityAnalysis;
    }
    std::shared_ptr<ca::nameresolution::IdUseAnalysis> getIdUseAnalysis() const { return idUseAnalysis; }
    std::vector<TreeNode*> getNodeRange() const;
    // Every numbered node, JOIN nodes included; the ordinary ones are the
    // first getOrdinaryNodeCount entries of the node table.
    std::uint32_t getNodeCount() const { return nodeCount; }
    std::uint32_t getOrdinaryNodeCount() const { return nodeCount - joinCount; }
    std::vector<TreeNode*> const& getNodeTable() const { return nodeTable; }
    bool hasBlockStructureError() const { return blockStructureError; }
    bool hasDiscardedParse() const { return parseDiscarded; }

    MessageDictionary& getDictionary() { return dictionary; }
    ca::messaging::MSG_OUT& getMSG_OUT() { return out; }
    ca::messaging::IO* getIO() const { return io; }
    ca::clients::Options const& getPrintOptions() const { return printOptions; }
    ca::core::ParamNameList const& getParams() const { return params; }
    ca::core::Lexer& getLexer() { return lexer; }
    ca::core::Parser& getParser() { return parser; }
    ca::core::TreeNodePool& getPool() { return pool; }
    // The registered rules, shared by every engine of the process.
    ca::messagegen::MessagingRuleList const& getRules() const { return sharedRules->rules; }
    // Where this engine's own further rules go; they run after the shared ones.
    ca::messagegen::MessagingRuleRegistry& getRuleRegistry() { return ruleRegistry; }
    std::forward_list<std::shared_ptr<VLPFOR>>& getParforLoops() { return parforLoops; }

    // Switches and limits (the lint and use-definition stages read them).
    bool getTestHarness() const { return testHarness; }
    bool getDumpTree() const { return dumpTree; }
    bool getDumpTokens() const { return dumpTokens; }
    bool getDumpTypes() const { return dumpTypes; }
    bool getDumpEdit() const { return dumpEdit; }
    bool getDumpPf() const { return dumpPf; }
    bool getListCalls() const { return listCalls; }
    bool getKeepComments() const { return keepComments; }
    bool getKeepCellMarkers() const { return keepCellMarkers; }
    bool getEmbeddedOutputs() const { return embeddedOutputs; }
    std::int32_t getMaxDepthExpression() const { return maxDepthExpression; }
    std::int32_t getMaxParentExpression() const { return maxParentExpression; }
    std::int32_t getMaxDecorateTree() const { return maxDecorateTree; }
    std::int32_t& depthCounter() { return depthCount; }
    std::int32_t getDecorateCount() const { return decorateCount; }
    std::int32_t getParentCount() const { return parentCount; }
    std::int32_t& joinSerial() { return nextJoinSerial; }
    std::int32_t getNextJoinSerial() const { return nextJoinSerial; }
    TreeNode*& lastTypeChangeNode() { return lastTypeChange; }
    TreeNode*& currentClassdefNode() { return currentClassdef; }
    bool hasVcosQuery() const { return vcosQuery != nullptr; }
    VcosQueryHolder const* getVcosQuery() const { return vcosQuery.get(); }
    lf::util::LanguageOptions const& getLanguageOptions() const { return languageOptions.options; }

    // Puts MXASET first and ends the run.
    [[noreturn]] void reportTooComplex();

private:
    // The working state of the use-definition stage; the engine only makes
    // and drops it.
    using WorkTable = ca::stage::UseDefTable;

    void failRun();
    // The walks of the name-resolution stage: decoration and parent links in
    // one walk, and the classification with the bare-colon pass. Done is
    // called with each statement of the first chain once the walk has left
    // it, while no linking fault has come.
    template <bool Decorate, bool Link, class Done>
    void prepareChains(TreeNode* node, std::uint32_t first, TreeNode* parent, Done&& done);
    template <bool Colons>
    void classifyChains(TreeNode* node);
    template <bool Colons>
    bool classifyChainsFrom(TreeNode* node, bool alone, TreeNode*& placed);
    void shortenLongName(TreeNode* x, bool second);
    bool markColonIndexed(TreeNode* x);
    void applyNumericLimit(std::u16string const& word, std::size_t prefixLength, std::int32_t& limit);
    void writeMessageListing(bool includeInternalGroups);
    // The built-in message id (an accessor of messageids/MessageIds.hpp),
    // for the whole file or first; nothing when the catalogue lacks it.
    void reportForFile(ca::astapi::StringId const& id, std::u16string const& hole);
    void reportAtBeginning(ca::astapi::StringId const& id);
    void reportAtBeginning(ca::astapi::StringId const& id, std::u16string const& hole);

    // Members, in declaration order.
    MessageDictionary dictionary;
    ca::clients::Options printOptions;
    std::vector<std::u16string> pendingOptionWords;
    LanguageOptionsHolder languageOptions;
    ca::core::Parser parser;
    ca::utils::CodeManager code;
    ca::core::TreeNodePool pool;
    ca::astapi::LineColumnMap lineColumns;
    const ca::messagegen::SharedMessagingRules* sharedRules;
    ca::messagegen::MessagingRuleList rules;
    ca::FileType fileType = ca::FileType::Undetermined;
    ca::messagegen::MessagingRuleRegistry ruleRegistry;
    std::shared_ptr<ca::context::ContextAnalysis> contextAnalysis;
    std::shared_ptr<ca::vcos::VcosAnalysis> vcosAnalysis;
    std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUseAnalysis;
    std::shared_ptr<ca::reachability::ReachabilityAnalysis> reachabilityAnalysis;
    ca::AnalysisOptions analysisOptions;
    std::list<ca::core::SyntaxDiagnostic> syntaxDiagnostics;
    std::vector<ca::astapi::SourceRange> sourceRanges;
    ca::messaging::IO* io;
    ca::core::MessagePragmas pragmas;
    ca::core::Lexer lexer;
    ca::messaging::MSG_OUT out;
    std::vector<TreeNode*> nodeTable;
    bool fullNodeTable = true;
    bool nodeTableReduced = false;  // the table of the last numbering holds the listed nodes only
    std::unique_ptr<ca::core::SymbolTable> symbols;
    std::unique_ptr<VcosQueryHolder> vcosQuery;
    std::shared_ptr<ca::vcos::VcosAnalyzer> vcosAnalyzer;
    bool dumpTree = false;
    bool dumpTypes = false;
    bool dumpEdit = false;
    bool keepComments = false;
    bool keepCellMarkers = false;
    bool testHarness = false;
    bool listCalls = false;
    bool dumpPf = false;
    bool dumpTokens = false;
    bool embeddedOutputs = false;
    bool codeGen = false;  // isCodeGen of the options, taken when the stages start
    std::int32_t depthCount = 0;
    std::int32_t maxDepthExpression = kDefaultMaxDepthExpression;
    std::int32_t parentCount = 0;
    std::int32_t maxParentExpression = kDefaultMaxParentExpression;
    std::int32_t decorateCount = 0;
    std::int32_t maxDecorateTree = kDefaultMaxDecorateTree;
    TreeNode* root = nullptr;
    std::forward_list<std::shared_ptr<VLPFOR>> parforLoops;
    std::int32_t nextJoinSerial = 1000;
    std::uint32_t nodeCount = 0;
    std::uint32_t joinCount = 0;
    bool parseDiscarded = false;
    bool blockStructureError = false;
    TreeNode* lastTypeChange = ca::core::nullNode();
    ca::core::ParamNameList params;
    TreeNode* currentClassdef = nullptr;
    WorkTable useDefTables[ca::stage::kUseDefTableCount];
    std::int32_t walkDepth = 0;  // current depth of the guarded walks
    std::vector<TreeNode*> preallocationCandidates;  // of the use-definition stage
    // The worker slots that link the top-level parts of large files, with
    // the JOIN nodes they made.
    std::shared_ptr<ca::usedef::PartSlots> linkSlots;
    // Whether name resolution has done the bare-colon pass, and whether it
    // met an LP node without a base.
    enum class ColonMarks : std::uint8_t { NotDone, Done, Faulted };
    ColonMarks colonMarks = ColonMarks::NotDone;
};
