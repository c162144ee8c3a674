// Walks that mark or test the use marks of definitions, and related tests,
// shared by the use-definition analysis, lint checks and rule filters.
#pragma once

#include <cstdint>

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
void markSubtreeIdentifiers(TreeNode* node);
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
