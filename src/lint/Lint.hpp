// The built-in lint checks that the stage "Linting" runs over the core tree.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/TreeNode.hpp"
#include "core/WideStream.hpp"

class MessageDictionary;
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

// How one occurrence in a parfor loop uses its variable.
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
using ParforFlags = std::bitset<kParforFlagCount>;

// One identifier of a parfor body with its flags.
struct Occurrence {
    ca::core::TreeNode const* node;
    ParforFlags flags;
};

// One parfor loop found by the loop checks, with its variables; the first
// variable is the loop variable.
class VLPFOR {
public:
    VLPFOR(ca::core::TreeNode const* loop, ca::messaging::MSG_OUT* out, MessageDictionary const* dictionary,
           std::shared_ptr<ca::context::ContextAnalysis> context,
           std::shared_ptr<ca::reachability::ReachabilityAnalysis> reachability);
    VLPFOR(VLPFOR const&) = delete;
    VLPFOR& operator=(VLPFOR const&) = delete;

    ca::core::TreeNode const* getLoop() const { return loop_; }
    std::uint32_t getStart() const { return start_; }
    std::uint32_t getEnd() const { return end_; }
    std::vector<std::vector<Occurrence>> const& getVariables() const { return variables_; }
    // Records an occurrence under the variable of its symbol.
    void addOccurrence(ca::core::TreeNode const* id, ParforFlags flags);

private:
    ca::core::TreeNode const* loop_;
    std::uint32_t start_;
    std::uint32_t end_;
    std::shared_ptr<ca::context::ContextAnalysis> context_;
    std::shared_ptr<ca::reachability::ReachabilityAnalysis> reachability_;
    std::vector<std::vector<Occurrence>> variables_;
    // Where the parfor analysis reports; not read until it is built.
    [[maybe_unused]] ca::messaging::MSG_OUT* out_;
    [[maybe_unused]] MessageDictionary const* dictionary_;
};

// Sets use flags on the identifiers of the node and its following siblings
// up to stop (excluded), skipping unreached statements.
void markReachableStatements(ca::stage::StageContext& context, ca::core::TreeNode* node, ca::core::TreeNode* stop);
// The statement walk over the list from first (the null node: nothing);
// unreached statements are skipped. Fills the context's parfor list.
void lintStatements(ca::stage::StageContext& context, ca::core::TreeNode* first);
// The same for the one statement, without the ones after it.
void lintStatement(ca::stage::StageContext& context, ca::core::TreeNode* statement);
// The parfor analysis of every loop in the context's parfor list.
void runParforAnalyses(ca::stage::StageContext& context);
// The use and set checks over the symbol records.
void lintUseSet(ca::stage::StageContext& context);
// The debug text of one parfor loop.
void dumpParforLoop(VLPFOR const& loop, ca::core::WideStream& out, ca::core::SymbolTable const& symbols);
