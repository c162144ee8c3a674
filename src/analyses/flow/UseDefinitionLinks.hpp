// Use-definition links on the core tree: the flow walk that links every use
// of a variable to the definitions reaching it, the JOIN nodes that merge
// definitions, and the use marks that follow from the links.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/TreeNode.hpp"
#include "stage/StageContext.hpp"

namespace ca::reachability {
class ReachabilityAnalysis;
}

namespace ca::usedef {

using ca::core::TreeNode;
// Symbol index -> the node that currently defines the symbol on the path.
using ReachingMap = ca::stage::UseDefTable;

// One engine's use-definition stage; it keeps no state of its own beyond the
// engine's (accumulators, JOIN counter) and a trace switch.
class UseDefinitionLinker {
public:
    explicit UseDefinitionLinker(ca::stage::StageContext& context);

    // A top-level FUNCTION (nested functions first) or the methods of a
    // CLASSDEF; other kinds do nothing. Clears the accumulators at the end.
    void analyzeFunction(TreeNode* node);
    // One function: inputs and a constructor's output defined at entry, the
    // body walked, exits joined, outputs linked, use marks propagated. A name
    // that is not linked to a symbol throws FatalInternalException.
    void analyzeFunctionBody(TreeNode* function);
    // The script statements of the top-level list (functions passed over).
    void analyzeTopLevel(TreeNode* root);

    // The flow walk over a list; the map ends as the state after the list.
    // MXASET and CannotContinueAnalysis when the lists nest deeper than the
    // configured limit or the engine's walk-depth guard.
    void linkUseDefinitions(ReachingMap& map, TreeNode* first) { walk(map, first, 1); }
    // Merges source into target; two different symbols on one key throw.
    void joinReachingDefinitions(ReachingMap& target, ReachingMap const& source);
    // A new JOIN of two definitions of one symbol: left is the one with the
    // smaller position (on a tie, b), FULL when both are FULL.
    TreeNode* makeJoinNode(TreeNode* a, TreeNode* b);
    // The part of d's tree that join does not contain; the null node if none.
    TreeNode* definitionsNotIn(TreeNode* join, TreeNode* d);
    // Whether the statement list always ends in a call that does not return.
    static bool alwaysTerminates(TreeNode const* first);

    // Fresh maps with the load factor the stage uses.
    static ReachingMap makeMap() {
        ReachingMap m;
        m.max_load_factor(1.0f);
        return m;
    }

    // For a part linked beside others: the JOIN nodes made are appended to
    // joins, and MXASET is not reported but noted in tooComplex before the
    // exception.
    void linkAsPart(std::vector<TreeNode*>* joins, bool* tooComplex) {
        joins_ = joins;
        tooComplex_ = tooComplex;
    }

private:
    struct Work;
    template <class Stack>
    void visit(ReachingMap& map, TreeNode* x, std::int32_t depth, Stack& stack);
    void walk(ReachingMap& map, TreeNode* first, std::int32_t depth);
    // MXASET beyond the deepest level the walk may enter.
    void checkDepth(std::int32_t depth) const {
        if (depth > maxDepth_) [[unlikely]]
            tooDeep();
    }
    [[noreturn]] void tooDeep() const;

    void linkIf(ReachingMap& map, TreeNode* x, std::int32_t depth);
    void linkSwitch(ReachingMap& map, TreeNode* x, std::int32_t depth);
    void linkLoop(ReachingMap& map, TreeNode* x, std::int32_t depth);
    void linkTry(ReachingMap& map, TreeNode* x, std::int32_t depth);
    void linkExit(ReachingMap& map, TreeNode* x);
    void applyClearRule(ReachingMap& map, TreeNode* call);
    void applyCodeGenOutputRule(ReachingMap& map, TreeNode* equals);

    // The pre-pass over a loop body: definitions only.
    void linkAssignments(ReachingMap& map, TreeNode* first, std::int32_t depth);
    void linkAssignmentTargets(ReachingMap& map, TreeNode* target);

    // Links one identifier or variable-naming text node, or makes it current.
    void linkToReachingDefinition(ReachingMap& map, TreeNode* node);
    [[gnu::noinline]] void addFirstNode(ReachingMap& map, ReachingMap::Probe const& found, TreeNode* n);
    void seedInputDefinitions(ReachingMap& map, TreeNode* firstInput);
    // Adds the nodes of a subtree (with wholeList, of the list from first on)
    // that have a preallocation's shape to the stage's candidates.
    void notePreallocationShapes(TreeNode* first, bool wholeList);
    void markExitingSharedDefinitionsUsed(ReachingMap const& map);
    // Every key a map of this linker takes passes here, so that the exits can
    // visit the shared keys instead of the whole map.
    void noteKey(std::uint32_t key);
    static void markAllDefinitionsUsed(ReachingMap const& map);
    void clearAccumulators();

    bool isUnreached(TreeNode const* node) const;  // defined inline below
    bool isVariable(TreeNode const* id) const;
    void joinIntoTryIfSideEffecting(ReachingMap const& map, TreeNode const* x);
    ReachingMap& accumulator(ca::stage::UseDefAccumulator which) { return context_.work.useDefTables[which]; }
    void trace(char const* label, TreeNode const* node, ReachingMap const* map) const;

    // The marks after the walk of a body: markSubtreeIdentifiers over the
    // body, or, when its marks commute, over what the walk noted.
    struct Walked;
    Walked& startNoting();
    void noteLeaf(TreeNode* x);
    void notePassed(TreeNode* first, bool wholeList);
    void noteUnwalked();
    // Room for one more leaf; false, with the walk noting nothing more, at
    // the most.
    [[gnu::noinline]] bool roomForLeaves();
    void markBodyIdentifiers(TreeNode* body, Walked& walked, std::vector<TreeNode*>* preallocations);

    ca::stage::StageContext& context_;
    ca::reachability::ReachabilityAnalysis const* reachability_;  // null when it marks nothing unreached
    std::int32_t maxDepth_;  // the configured limit (0 or below: none), at most the walk guard
    bool tracing_;
    std::unordered_set<std::uint32_t> sharedKeys_;  // the shared keys noted
    Walked* walked_ = nullptr;  // null while the walk notes nothing
    std::vector<TreeNode*>* joins_ = nullptr;
    bool* tooComplex_ = nullptr;
};

}  // namespace ca::usedef

#include "analyses/flow/ReachabilityAnalysis.hpp"

inline bool ca::usedef::UseDefinitionLinker::isUnreached(TreeNode const* node) const {
    return reachability_ != nullptr && reachability_->isUnreached(node);
}
