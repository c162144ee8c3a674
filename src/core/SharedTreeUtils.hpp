// Walks that mark or test the use marks of definitions, and related tests,
// shared by the use-definition analysis, lint checks and rule filters.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/Accessors.hpp"
#include "core/DefinitionChain.hpp"
#include "core/TreeNode.hpp"
#include "platform/base/Exception.hpp"

namespace ca::utils {

using ca::core::TreeNode;

// Sets 1USE, and 2USE when 1USE was already set.
void addUseMark(TreeNode* node);
inline bool hasUse2(const TreeNode* node) { return (node->getUseFlags() & ca::core::useFlag::USE2) != 0; }

// True when the node is the JOIN itself or one of the definitions it joins.
bool joinContains(const TreeNode* join, const TreeNode* node);
void markDefinitionUsed(TreeNode* node);
bool hasSideEffects(const TreeNode* node);
// Mode 0 resolveAssignedValue, 1 followDefinitionChain, 2 the node itself,
// 3 getAssignmentSource; any other mode gives the null node.
TreeNode* selectNode(TreeNode* node, std::uint32_t mode);
TreeNode* getAssignmentSource(TreeNode* node);
bool hasUseMark(const TreeNode* node);
// True for a DOT; otherwise, through an ATBASE to its left and a
// PROPTYPEDECL to its name, when the node or a node of its left or right
// subtree carries 1USE: the value defined there is used.
bool isUsedDefinition(const TreeNode* node);
// 0 function handle, 1 value expression, 2 other.
std::uint32_t getIdDataType(const TreeNode* node);
// The kind of the value an identifier's lone reaching assignment gives it:
// 0 function handle, 1 array value, 2 other (also for a non-identifier).
inline std::uint32_t getIdValueKind(const TreeNode* node) { return getIdDataType(node); }
// Whether the use marks could make the node a preallocation never used: an
// identifier (or a text naming a variable) assigned, defined in a function or
// caught, whose back link's right is a call of zeros, ones, true, false or
// cell with arguments.
bool hasPreallocationValue(const TreeNode* node);  // the call, for a target of the shape
inline bool isPreallocationTarget(ca::core::idUse::IdUse use) {
    // VarAsg, VarAsgCell, VarAsgIx, VarAsgIxCol, VarDefInFcn, CatchDef.
    namespace u = ca::core::idUse;
    constexpr std::uint64_t kTargets = (1ull << u::VarAsg) | (1ull << u::VarAsgCell) | (1ull << u::VarAsgIx) |
                                       (1ull << u::VarAsgIxCol) | (1ull << u::VarDefInFcn) | (1ull << u::CatchDef);
    return ((kTargets >> use) & 1u) != 0;
}
inline bool hasPreallocationShape(const TreeNode* node) {
    if (!isPreallocationTarget(node->idUse)) return false;
    if (node->kind == TKIND::ID) return hasPreallocationValue(node);
    return (node->kind == TKIND::CHARVECTOR || node->kind == TKIND::STRING) && node->value != 0 &&
           hasPreallocationValue(node);
}
// Marks the definitions the identifiers of the subtree use (nested functions
// and classes passed over). With a list, appends to it every node of the
// subtree that hasPreallocationShape takes. The subtree is the list from node
// on; without wholeList, node and the nodes below it only.
void markSubtreeIdentifiers(TreeNode* node, std::vector<TreeNode*>* preallocations = nullptr,
                            bool wholeList = true);
// What markSubtreeIdentifiers does at each of the identifier or text nodes,
// none of them a special assignment target (hasSpecialAssignmentTarget is
// false). The marks of different nodes commute unless one of them is a
// special assignment target, whose own mark does not reach its definitions.
void markCommutingIdentifierUses(std::span<TreeNode* const> nodes, std::vector<TreeNode*>* preallocations);
// Whether an identifier of the subtree (as markSubtreeIdentifiers takes
// it) is a special assignment target.
bool hasSpecialAssignmentTarget(TreeNode* node, bool wholeList);
// Whether an assignment of this value can have a special assignment target:
// false unless the value is a call of onCleanup, or a field (maybe indexed)
// of event or forgeqe. The targets' own test holds only for such values.
bool mayHaveSpecialAssignmentTarget(const TreeNode* value);
bool isDotUse(const TreeNode* node);
bool isAssignedNumericLiteralEqualTo(TreeNode* node, std::int32_t n);
bool isUsedLater(const TreeNode* node);


// Calls link(state, target) for each target of a target list along next,
// after taking the left of an ATBASE and the declared name of a
// PROPTYPEDECL; a target that is then not an ID throws.
template <class State, class Link>
State& linkTargetList(State& state, TreeNode* first, Link&& link) {
    for (TreeNode* t = first; !t->isNull(); t = t->next) {
        TreeNode* target = t;
        if (target->kind == TKIND::ATBASE) target = target->left;
        else if (target->kind == TKIND::PROPTYPEDECL) target = ca::core::validation::getName(target);
        if (target->kind != TKIND::ID) throw FatalInternalException();
        link(state, target);
    }
    return state;
}

// The first ID with the use mark UP in the list (and, below it, in subtrees
// whose record lacks the PER flag) that the table does not take for a
// function name. Table: isFunctionName(node) and getRecord(i).idClassification.
template <class Table>
TreeNode* findUpIdentifier(const Table& table, TreeNode* node) {
    for (TreeNode* n = node; !n->isNull(); n = n->next) {
        if (n->kind == TKIND::ID && (n->getUseFlags() & ca::core::useFlag::UP) && !table.isFunctionName(n)) return n;
        for (TreeNode* child : {n->left, n->right}) {
            TreeNode* found = findUpIdentifier(table, child);
            if (found->isNull()) continue;
            if (found->value < table.getRecordCount() &&
                table.getRecord(found->value).idClassification.test(ca::core::IdClassification::PER))
                continue;
            return found;
        }
    }
    return ca::core::nullNode();
}

}  // namespace ca::utils
