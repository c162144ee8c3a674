/*
 * Sets and reads the use marks that tell whether a definition is read not at all, once or more
 * often, and answers questions about assignments from them. The marking walks start at
 * markSubtreeIdentifiers, which visits the identifier and text nodes of a subtree and passes marks
 * along their definition links, through JOIN nodes to the definitions these join. The state shared
 * by the functions is the use flags on the tree nodes themselves. Marking therefore has to run
 * before getAssignmentSource, hasUseMark, isUsedDefinition or isUsedLater can give a meaningful
 * answer. The walks use explicit stacks, so a deep tree does not deepen the call stack.
 */
#include "core/SharedTreeUtils.hpp"

#include <algorithm>
#include <climits>
#include <unordered_set>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "core/LiteralTests.hpp"
#include "core/TreeUtils.hpp"

namespace ca::utils {

using ca::core::idUse::IdUse;
using ca::core::nullNode;
namespace useFlag = ca::core::useFlag;

void addUseMark(TreeNode* node) {
    if (node->isNull()) return;  // the shared null node keeps its defaults
    // The test has to come before 1USE is set, or the first mark would already give 2USE. The two
    // flags work as a count that stops at two.
    if (node->getUseFlags() & useFlag::USE1) node->addUseFlags(useFlag::USE2);
    node->addUseFlags(useFlag::USE1);
}

// The JOIN graphs below are walked on explicit stacks, in the order a
// recursion would take: a JOIN's left before its right for the marks, its
// right before its left for the search.
bool joinContains(const TreeNode* join, const TreeNode* node) {
    // Only JOIN nodes are entered. Other definitions are compared but not followed, so a JOIN of a
    // with a JOIN of b and c contains a, b, c and the inner JOIN, but not an earlier definition
    // that b links to.
    if (join->kind != TKIND::JOIN) throw FatalInternalException();
    if (join == node) return true;
    boost::container::small_vector<const TreeNode*, 16> lefts{join};
    while (!lefts.empty()) {
        const TreeNode* j = lefts.back();
        lefts.pop_back();
        for (;;) {
            if (j->left == node || j->right == node) return true;
            if (j->left->kind == TKIND::JOIN) {
                if (j->right->kind == TKIND::JOIN) {
                    // Both sides need a walk: the left one waits on the stack while the loop goes
                    // down the right.
                    lefts.push_back(j->left);
                    j = j->right;
                } else {
                    j = j->left;
                }
            } else if (j->right->kind == TKIND::JOIN) {
                j = j->right;
            } else {
                break;
            }
        }
    }
    return false;
}

// Marks the node and what it is reached from: both sides of a JOIN, or the definition link of
// another node. A path ends at the null node or at one that has 2USE, so a node is marked at most
// twice and a cycle of definitions still ends. Going round such a cycle gives its nodes 2USE in a
// single call.
void markDefinitionUsed(TreeNode* node) {
    boost::container::small_vector<TreeNode*, 16> rights{node};
    while (!rights.empty()) {
        TreeNode* n = rights.back();
        rights.pop_back();
        while (!n->isNull() && !hasUse2(n)) {
            addUseMark(n);
            if (n->kind == TKIND::JOIN) {
                rights.push_back(n->right);
                n = n->left;
            } else {
                n = n->definition;
            }
        }
    }
}

// Answers true for whatever kind is not known to be harmless, so a new kind counts as having side
// effects until it is listed. The loop follows one path down through EXPR, PRINT and the right
// side of EQUALS.
bool hasSideEffects(const TreeNode* node) {
    const TreeNode* n = node;
    for (;;) {
        if (n->isNull()) return false;
        const unsigned k = ca::core::kindIndex(n->kind);
        if (k < 7 || k > 103) return true;
        switch (n->kind) {
            case TKIND::BREAK:
            case TKIND::RETURN:
            case TKIND::CONTINUE:
            case TKIND::ID:
            case TKIND::INT:
            case TKIND::DOUBLE:
            case TKIND::CHARVECTOR:
            case TKIND::CELLMARK:
            case TKIND::COMMENT:
            case TKIND::BLKCOM:
            case TKIND::STRING:
            case TKIND::HEX:
            case TKIND::BINARY:
                return false;
            case TKIND::EQUALS: {
                const TreeNode* lhs = ca::core::assignment::getLhs(n);
                // A plain identifier as target lets the answer depend on the right side alone;
                // another target, such as an indexed one or a list, counts as a side effect.
                if (!lhs->isNull() && lhs->kind != TKIND::ID) return true;
                n = ca::core::assignment::getRhs(n);
                continue;
            }
            case TKIND::EXPR:
            case TKIND::PRINT:
                n = n->left;
                continue;
            default:
                return true;
        }
    }
}

TreeNode* selectNode(TreeNode* node, std::uint32_t mode) {
    switch (mode) {
        case 0:
            return ca::core::resolveAssignedValue(node);
        case 1:
            return followDefinitionChain(node);
        case 2:
            return node;
        case 3:
            return getAssignmentSource(node);
        default:
            // Outside the contract; the null node rather than a null pointer.
            return nullNode();
    }
}

// Gives the assigned value only when its target is read at most once, else the node itself. With x
// = 5 and one read of x, the result is the 5; a second read puts 2USE on the target and the result
// is the identifier. A resolved value must be the child of an EQUALS whose left is the same
// identifier, otherwise this throws.
TreeNode* getAssignmentSource(TreeNode* node) {
    if (node->isNull()) return node;
    TreeNode* v = ca::core::resolveAssignedValue(node);
    if (v == node) return node;
    const TreeNode* eq = v->getParent();
    if (eq->kind != TKIND::EQUALS) throw FatalInternalException();
    const TreeNode* target = ca::core::assignment::getLhs(eq);
    if (target->kind != TKIND::ID || target->value != node->value) throw FatalInternalException();
    return hasUse2(target) ? node : v;
}

// Unwraps ATBASE and PROPTYPEDECL and accepts a DOT at every node visited, whereas
// isUsedDefinition does so at the top node only. Siblings of the visited nodes along next are not
// searched.
bool hasUseMark(const TreeNode* node) {
    boost::container::small_vector<const TreeNode*, 16> stack{node};
    while (!stack.empty()) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        if (n->isNull()) continue;
        if (n->kind == TKIND::DOT) return true;
        if (n->kind == TKIND::ATBASE) n = n->left;
        else if (n->kind == TKIND::PROPTYPEDECL) n = ca::core::validation::getName(n);
        if (n->isNull()) continue;
        if (n->getUseFlags() & useFlag::USE1) return true;
        stack.push_back(n->right);
        stack.push_back(n->left);
    }
    return false;
}

bool isUsedDefinition(const TreeNode* node) {
    if (node->kind == TKIND::DOT) return true;
    if (node->kind == TKIND::ATBASE) node = node->left;
    else if (node->kind == TKIND::PROPTYPEDECL) node = ca::core::validation::getName(node);
    boost::container::small_vector<const TreeNode*, 16> stack{node};
    while (!stack.empty()) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        if (n->isNull()) continue;
        if (n->getUseFlags() & useFlag::USE1) return true;
        stack.push_back(n->right);
        stack.push_back(n->left);
    }
    return false;
}

std::uint32_t getIdDataType(const TreeNode* node) {
    if (node->kind != TKIND::ID) return 2;
    return ca::core::getExpressionValueClass(ca::core::resolveAssignedValue(node));
}

bool hasPreallocationValue(const TreeNode* node) {
    // The value's right holds the arguments: x = zeros(3) qualifies, a bare x = zeros does not.
    const TreeNode* value = node->backLink->right;
    return !value->right->isNull() && ca::core::isCallToOneOf(value);
}

namespace {

// The uses of an assignment target that isSpecialAssignmentTarget accepts.
bool isAssignedUse(IdUse use) {
    // One bit per use value, so membership is one shift and mask; a use value has to stay below 64
    // for the shift to be defined.
    constexpr std::uint64_t kAssigned = (1ull << IdUse::VarAsg) | (1ull << IdUse::VarAsgCell) |
                                        (1ull << IdUse::VarAsgIx) | (1ull << IdUse::VarAsgIxCol) |
                                        (1ull << IdUse::VarAsgDot) | (1ull << IdUse::VarAsgIdxDot);
    return ((kAssigned >> use) & 1u) != 0;
}

// Moves a full stack of size entries to a heap buffer twice as large; the
// walks keep their stack pointers local, so that they stay in registers.
[[gnu::noinline]] TreeNode** growStack(std::vector<TreeNode*>& heap, TreeNode** base, std::size_t size) {
    std::vector<TreeNode*> bigger(size * 2);
    std::copy(base, base + size, bigger.begin());
    heap.swap(bigger);
    return heap.data();
}

// addUseMark for a node that is not the null node.
inline void addMark(TreeNode* node) {
    if (node->getUseFlags() & useFlag::USE1) node->addUseFlags(useFlag::USE2);
    node->addUseFlags(useFlag::USE1);
}

// The marks of one identifier or text node that names a variable; with
// noSpecial, the node is known not to be a special assignment target.
template <bool noSpecial = false>
inline void markLeaf(TreeNode* n, std::vector<TreeNode*>* preallocations) {
    // Comes before the early return, so that a preallocation is collected even when no mark
    // follows.
    if (preallocations != nullptr && hasPreallocationShape(n)) preallocations->push_back(n);
    TreeNode* d = n->definition;
    bool const assigned = isAssignedUse(n->idUse);
    if (d->isNull() && !assigned) return;  // neither linked nor an assignment target
    // A special target counts as a use of itself, and its earlier definitions are marked too.
    if (!noSpecial && assigned && n->kind == TKIND::ID && ca::core::isSpecialAssignmentTarget(n)) {
        if (!hasUse2(n)) addMark(n);
        if (!d->isNull() && !hasUse2(d)) markDefinitionUsed(d);
    } else if (!d->isNull() && n->idUse != IdUse::VarClear && !hasUse2(d)) {
        // Leaves the same marks as markDefinitionUsed(d), with the first step done here so that
        // the common short chain needs no stack.
        addMark(d);
        if (d->kind == TKIND::JOIN) {
            if (!hasUse2(d->left)) markDefinitionUsed(d->left);
            if (!hasUse2(d->right)) markDefinitionUsed(d->right);
        } else if (!d->definition->isNull() && !hasUse2(d->definition)) {
            markDefinitionUsed(d->definition);
        }
    }
}

// leaf(n) for each identifier and text node of the subtree, in the order of
// markSubtreeIdentifiers; false from leaf stops the walk and is returned.
template <class Leaf>
__attribute__((always_inline)) inline bool forEachLeaf(TreeNode* node, bool wholeList, Leaf&& leaf) {
    // Each entry is a list; its nodes are taken in order and the lists below
    // a node wait on the stack.
    constexpr std::size_t kLocal = 64;
    TreeNode* local[kLocal];
    std::vector<TreeNode*> heap;
    TreeNode** base = local;
    TreeNode** top = base;
    TreeNode** limit = base + kLocal;
    auto push = [&](TreeNode* list) __attribute__((always_inline)) {
        if (top == limit) [[unlikely]] {
            // The stack is full here, so its size is also its capacity: the first growth goes from
            // 64 local entries to 128 on the heap.
            std::size_t const size = static_cast<std::size_t>(top - base);
            base = growStack(heap, base, size);
            top = base + size;
            limit = base + heap.size();
        }
        *top++ = list;
    };
    if (!node->isNull()) push(node);
    // Without the whole list, the first entry ends after its first node.
    TreeNode* stop = wholeList ? nullNode() : node->next.get();
    while (top != base) {
        TreeNode* n = *--top;
        // The marks change no link: the next node is read once.
        for (TreeNode* following; n != stop && !n->isNull(); n = following) {
            following = n->next;
            ca::core::walk::prefetchNode(following);
            switch (n->kind) {
                case TKIND::FUNCTION:
                case TKIND::CLASSDEF:
                case TKIND::CELLMARK:
                case TKIND::COMMENT:
                case TKIND::BLKCOM:
                    // Nothing below these kinds is visited, which also holds when the starting
                    // node is itself a FUNCTION or CLASSDEF.
                    continue;
                case TKIND::ID:
                case TKIND::CHARVECTOR:
                case TKIND::STRING:
                    if (!leaf(n)) return false;
                    continue;
                default:
                    // The right goes on first, so that the left is popped first.
                    if (!n->right.isNull()) push(n->right);
                    if (!n->left.isNull()) push(n->left);
                    continue;
            }
        }
        // The bound applies to the first list only; the lists below it are walked to their end.
        stop = nullNode();
    }
    return true;
}

}  // namespace

void markSubtreeIdentifiers(TreeNode* node, std::vector<TreeNode*>* preallocations, bool wholeList) {
    forEachLeaf(node, wholeList, [preallocations](TreeNode* n) __attribute__((always_inline)) {
        markLeaf(n, preallocations);
        return true;
    });
}

void markCommutingIdentifierUses(std::span<TreeNode* const> nodes, std::vector<TreeNode*>* preallocations) {
    for (TreeNode* n : nodes) markLeaf<true>(n, preallocations);
}

bool mayHaveSpecialAssignmentTarget(const TreeNode* value) {
    if (ca::core::call::isCallTo(value, IdKey::K_onCleanup)) return true;
    // One level of indexing is removed, so event.f(1) is tested as event.f.
    if (value->kind == TKIND::SUBSCR) value = value->left;
    return value->kind == TKIND::DOT && (value->left->idKey == IdKey::K_event || value->left->idKey == IdKey::K_forgeqe);
}

bool hasSpecialAssignmentTarget(TreeNode* node, bool wholeList) {
    // The walk stops at the first special target by returning false, hence the negation.
    return !forEachLeaf(node, wholeList, [](TreeNode* n) { return !ca::core::isSpecialAssignmentTarget(n); });
}

// Looks through JOINs only: true when an identifier among the joined definitions is used or
// assigned as a field.
bool isDotUse(const TreeNode* node) {
    boost::container::small_vector<const TreeNode*, 16> pending{node};
    while (!pending.empty()) {
        const TreeNode* n = pending.back();
        pending.pop_back();
        if (n->kind == TKIND::ID) {
            if (n->idUse == IdUse::VarAsgDot || n->idUse == IdUse::VarDot) return true;
        } else if (n->kind == TKIND::JOIN) {
            pending.push_back(n->right);
            pending.push_back(n->left);
        }
    }
    return false;
}

// A minus sign on the node moves to the number: for -x and n = -5, the value assigned to x is
// compared with 5. For x without a sign it is compared with -5.
bool isAssignedNumericLiteralEqualTo(TreeNode* node, std::int32_t n) {
    const auto [operand, positive] = ca::core::stripUnarySign(node);
    if (!positive && n == INT32_MIN) return false;  // its negation has no 32-bit value
    TreeNode* source = getAssignmentSource(operand);
    return ca::core::isSignedNumericLiteralEqualTo(source, positive ? n : -n);
}

// Tells whether a target that follows this one in its list is used: for [a, b] = f(x) with b read
// later, the answer is true for a and false for b.
bool isUsedLater(const TreeNode* node) {
    if (node->isNull() || node->idUse == IdUse::VarDefInFcn || node->idUse == IdUse::CatchDef) return false;
    const TreeNode* cur = node;
    while (cur->next->isNull()) {
        // The last entry of a list with an earlier entry has nothing after it. Climbing goes on
        // only from a node that is alone in its list.
        if (!cur->backLink->isNull() && cur->backLink->next == cur) return false;
        cur = cur->getParent();
        // Stopping at the EQUALS keeps the search from running on into the statements after the
        // assignment.
        if (cur->isNull() || cur->kind == TKIND::EQUALS) return false;
    }
    for (const TreeNode* f = cur->next; !f->isNull(); f = f->next)
        if (hasUseMark(f)) return true;
    return false;
}

}  // namespace ca::utils
