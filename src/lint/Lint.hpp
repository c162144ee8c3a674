// The built-in lint checks that the stage "Linting" runs over the core tree.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/EnumSet.hpp"
#include "core/TreeNode.hpp"
#include "core/WideStream.hpp"

class MessageDictionary;
class MessageItem;
namespace ca::astapi {
class StringId;
}
namespace ca::core {
class SymbolTable;
}
namespace ca::messaging {
class MSG_OUT;
}
namespace ca::context {
class ContextAnalysis;
}
namespace ca::reachability {
class ReachabilityAnalysis;
}
namespace ca::stage {
struct StageContext;
}

// How one occurrence in a parfor loop uses its variable, and the results of
// the classification kept with it.
enum class ParforFlag : std::uint32_t {
    None = 0,
    UNK,
    Use,
    UseX,
    Set,
    SetRed,
    SetX,
    LOE,
    SBefore,
    UAfter,
    Up,
    INDEX,
    BROAD,
    REDN,
    TEMP,
    SLICE,
    IRE,
    NPX,
    INX,
    INDEX_NEST,
    OtherSReachUAfter,
};
constexpr unsigned kParforFlagCount = 21;
// Testing or setting a position of 21 or more throws std::out_of_range.
using ParforFlags = ca::utils::EnumSet<ParforFlag, kParforFlagCount>;

// The debug name of a flag with its leading blank (" UNK", " ****None****").
void printVariableFlags(ca::core::WideStream& out, ParforFlag flag);

// One identifier of a parfor body with its flags.
struct Occurrence {
    ca::core::TreeNode const* node;
    ParforFlags flags;
};

// The analysis of one parfor loop found by the loop checks: its variables,
// each the list of its occurrences in the body in the order they were
// recorded; the first variable is the loop variable.
class VLPFOR {
public:
    using Variable = std::vector<Occurrence>;

    VLPFOR(ca::core::TreeNode const* loop, ca::messaging::MSG_OUT* out, MessageDictionary const* dictionary,
           std::shared_ptr<ca::context::ContextAnalysis> context,
           std::shared_ptr<ca::reachability::ReachabilityAnalysis> reachability);
    VLPFOR(VLPFOR const&) = delete;
    VLPFOR& operator=(VLPFOR const&) = delete;

    ca::core::TreeNode const* getLoop() const { return loop_; }
    std::uint32_t getStart() const { return start_; }
    std::uint32_t getEnd() const { return end_; }
    std::vector<Variable> const& getVariables() const { return variables_; }
    // The variable of the symbol index, or null.
    Variable const* findVariable(std::uint32_t symbol) const;

    // The three passes: the occurrence walk of the body, the classification
    // and the messages.
    void analyzeParforLoops(ca::core::SymbolTable const& symbols);
    // Pass 1 over a statement list, an expression list and one call.
    void walkStatements(ca::core::TreeNode const* first, ca::core::SymbolTable const& symbols);
    void walkExpression(ca::core::TreeNode const* first, ca::core::SymbolTable const& symbols);
    void checkCall(ca::core::TreeNode const* call, ca::core::SymbolTable const& symbols);
    // Records an occurrence under the variable of its symbol; flags of a node
    // already recorded are added to its occurrence.
    void addOccurrence(ca::core::TreeNode const* id, ParforFlags flags);
    void report(std::unique_ptr<MessageItem> item, ca::core::TreeNode const* node);
    // Pass 2 and pass 3.
    void classifyVariables(ca::core::SymbolTable const& symbols);
    void reportVariableMessages(ca::core::SymbolTable const& symbols);
    // Whether a definition that the link (a definition, a JOIN or null)
    // stands for lies strictly between lo and hi.
    bool isDefinedBetween(ca::core::TreeNode const* definition, std::uint32_t lo, std::uint32_t hi) const;
    // Whether the index of the occurrence slices by the loop variable.
    bool isSliceIndex(Occurrence const& occurrence) const;
    // The debug text of the analysis.
    void dumpParforLoop(ca::core::WideStream& out, ca::core::SymbolTable const& symbols) const;
    // The collector the messages go to, when it is not the one the loop was
    // found with.
    void setOutput(ca::messaging::MSG_OUT* out) { out_ = out; }

private:
    Variable* findVariable(std::uint32_t symbol);
    bool isUnreached(ca::core::TreeNode const* node) const;
    bool inScript(ca::core::TreeNode const* node) const;
    void reportName(ca::astapi::StringId const& id, ca::core::TreeNode const* at, ca::core::TreeNode const* named);
    void reportNameAndLine(ca::astapi::StringId const& id, ca::core::TreeNode const* at,
                           ca::core::TreeNode const* line);
    void reduceCheck(Variable& variable, ParforFlags& kind, ca::core::SymbolTable const& symbols);
    void sliceChecks(Variable& variable);
    void broadcastChecks(Variable& variable);

    ca::core::TreeNode const* loop_;
    std::uint32_t start_;
    std::uint32_t end_;
    std::shared_ptr<ca::context::ContextAnalysis> context_;
    std::shared_ptr<ca::reachability::ReachabilityAnalysis> reachability_;
    std::vector<Variable> variables_;
    std::unordered_map<std::uint32_t, std::uint32_t> bySymbol_;  // symbol index to place in variables_
    ca::messaging::MSG_OUT* out_;
    MessageDictionary const* dictionary_;
    // Scratch of the walks, kept to avoid allocations per call.
    mutable std::vector<ca::core::TreeNode const*> work_;
};

// Sets use flags on the identifiers of the node and its following siblings
// up to stop (excluded), skipping unreached statements.
void markReachableStatements(ca::stage::StageContext& context, ca::core::TreeNode* node, ca::core::TreeNode* stop);
// The same with the reachability given (null: every statement is reached).
void markReachableStatements(ca::stage::StageContext& context, ca::reachability::ReachabilityAnalysis const* reachability,
                             ca::core::TreeNode* node, ca::core::TreeNode* stop);
// The statement walk over the list from first (the null node: nothing);
// unreached statements are skipped. Fills the context's parfor list.
void lintStatements(ca::stage::StageContext& context, ca::core::TreeNode* first);
// The same for the one statement, without the ones after it.
void lintStatement(ca::stage::StageContext& context, ca::core::TreeNode* statement);
// The same for the statements from first up to stop (excluded).
void lintStatementRun(ca::stage::StageContext& context, ca::core::TreeNode* first, ca::core::TreeNode* stop);
// lintStatements over a list of top-level statements on every core: runs of
// statements are walked on the part pool, each into a log of its own, and
// the logs are stored in order, so that messages, fixes, the message cap,
// the parfor list and faults are those of the walk in order. A list with a
// class is walked in order.
void lintStatementsOnAllCores(ca::stage::StageContext& context, ca::core::TreeNode* first);
// The parfor analysis of every loop in the context's parfor list.
void runParforAnalyses(ca::stage::StageContext& context);
// The use and set checks over the symbol records.
void lintUseSet(ca::stage::StageContext& context);
// The same with the records of a large file decided on every core, the
// reports stored in record order.
void lintUseSetOnAllCores(ca::stage::StageContext& context);
// The debug text of one parfor loop.
void dumpParforLoop(VLPFOR const& loop, ca::core::WideStream& out, ca::core::SymbolTable const& symbols);
