// The context of the analysis stages: what a stage may read and write of the
// file under analysis, instead of the whole engine.
#pragma once

#include <cstdint>
#include <forward_list>
#include <memory>
#include <vector>

#include "core/TreeNode.hpp"
#include "stage/DefinitionMap.hpp"

class MessageDictionary;
class VLPFOR;

namespace ca::core {
class ParamNameList;
class SymbolTable;
class TreeNodePool;
}  // namespace ca::core
namespace ca::messaging {
class MSG_OUT;
}
namespace ca::utils {
class CodeManager;
}
namespace ca::context {
class ContextAnalysis;
}
namespace ca::nameresolution {
class IdUseAnalysis;
}
namespace ca::reachability {
class ReachabilityAnalysis;
}
namespace ca::vcos {
class VcosAnalysis;
}

namespace ca::stage {

// A reaching-definition map of the use-definition stage: symbol index to the
// node that currently defines the symbol.
using UseDefTable = DefinitionMap;
// The engine's four accumulators, in this order.
inline constexpr int kUseDefTableCount = 4;
enum UseDefAccumulator : int { LoopExit = 0, Continue = 1, Return = 2, InTry = 3 };
// Deepest nesting a guarded walk follows whatever the configured limits say.
inline constexpr std::int32_t kMaxWalkDepth = 10000;

// The shared analyses of the file; each stage that makes one stores it here.
struct Analyses {
    std::shared_ptr<ca::nameresolution::IdUseAnalysis>& idUses;
    std::shared_ptr<ca::context::ContextAnalysis>& contexts;
    std::shared_ptr<ca::reachability::ReachabilityAnalysis>& reachability;
    std::shared_ptr<ca::vcos::VcosAnalysis>& vcos;
};

// Switches and limits that the stages read; testHarness is set by the stage
// driver before the use-definition stage.
struct Switches {
    bool const& testHarness;
    bool const& embeddedOutputs;
    std::int32_t const& maxDepthExpression;  // 0 or below: no limit
    bool const& codeGen;                      // the file is analysed for code generation
};

// Working state that the stages keep between their steps; the engine owns
// it and resets it per file.
struct WorkState {
    std::int32_t& depthCount;      // depth of the use-definition walk
    std::int32_t& nextJoinSerial;  // creation number of the next JOIN node
    ca::core::TreeNode*& lastTypeChange;
    ca::core::TreeNode*& currentClassdef;
    std::forward_list<std::shared_ptr<VLPFOR>>& parforLoops;
    UseDefTable (&useDefTables)[kUseDefTableCount];
    std::int32_t& walkDepth;  // depth of the guarded walks (kMaxWalkDepth)
    // The nodes of a preallocation's shape the use-definition stage met.
    std::vector<ca::core::TreeNode*>& preallocationCandidates;
};

// Every member refers to the engine's own state, so a context is valid as
// long as its engine and sees every change made through the engine.
struct StageContext {
    ca::core::TreeNode* const& root;
    ca::core::SymbolTable& symbols;
    ca::core::ParamNameList const& params;
    ca::core::TreeNodePool& pool;  // new nodes of the stages
    Analyses analyses;
    ca::messaging::MSG_OUT& out;
    MessageDictionary& dictionary;
    ca::utils::CodeManager const& code;  // the source text
    Switches switches;
    WorkState work;

    // Puts MXASET before every other message and ends the run.
    [[noreturn]] void reportTooComplex() const;
};

// MXASET before every other message of out, then CannotContinueAnalysis.
[[noreturn]] void reportTooComplex(ca::messaging::MSG_OUT& out, MessageDictionary const& dictionary);

}  // namespace ca::stage
