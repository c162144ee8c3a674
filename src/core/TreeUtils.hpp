// Small operations on core trees: list walks, ancestor searches, positions,
// searches, structural equality, classifications and shape tests. None owns
// data or allocates nodes; the null node marks an absent node throughout.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "core/Accessors.hpp"
#include "core/TreeNode.hpp"

namespace ca::core {

// (first, last) 1-based positions; last is inclusive.
struct PositionRange {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    friend bool operator==(const PositionRange&, const PositionRange&) = default;
};

// First: list nodes, each CELL or DOT counting 1,000,000; second: the others.
struct ArgumentCounts {
    std::uint32_t weighted = 0;
    std::uint32_t plain = 0;
    friend bool operator==(const ArgumentCounts&, const ArgumentCounts&) = default;
};

// The operand under a chain of unary signs, and whether the chain keeps the
// sign positive.
template <class Node>
struct SignedOperand {
    Node* operand;
    bool positive;
};

struct NodeRange {
    const TreeNode* node;
    std::uint32_t index;
};

// ---- list and child walks ----
std::uint32_t countSiblings(const TreeNode* node);
TreeNode* getFirstInList(const TreeNode* node);
TreeNode* getNthInList(const TreeNode* node, std::uint32_t n);
TreeNode* getLastInList(const TreeNode* node);
TreeNode* getNthAssignedTarget(const TreeNode* node, std::uint32_t n);
std::uint32_t countAssignedTargets(const TreeNode* node);
inline NodeRange makeNodeRange(const TreeNode* node) { return {node, 0}; }
TreeNode* getEnclosingOfKind(const TreeNode* node, TKIND kind);
TreeNode* getEnclosingOfKinds(const TreeNode* node, std::initializer_list<TKIND> kinds);
TreeNode* skipParens(const TreeNode* node);
SignedOperand<TreeNode> stripUnarySign(const TreeNode* node);
TreeNode* getCalledNameOrSelf(const TreeNode* node);

// ---- positions ----
PositionRange getPositionRange(const TreeNode* node);
// Start of the later node minus the end (position + length) of the earlier.
std::int64_t getGapBetween(const TreeNode* a, const TreeNode* b);
std::uint32_t subtreeFirstPosition(const TreeNode* node);
std::uint32_t subtreeLastPosition(const TreeNode* node);
PositionRange subtreePositionRange(const TreeNode* node);
// The greatest start position in the subtree, its lists included.
std::uint32_t maxStartPositionInSubtree(const TreeNode* node);
// ANON only: the start of the anonymous function's last token.
std::uint32_t anonymousFunctionEndPosition(const TreeNode* node);
bool isNextOccurrenceLater(const TreeNode* node);

// ---- searches ----
TreeNode* findIdWithValue(const TreeNode* node, std::uint32_t value);
// Looks from the top slot down, examining slots above bottom + 1 only.
TreeNode* findLastOfKind(TreeNode* const* bottom, TreeNode* const* top, TKIND kind);
bool listContainsId(const TreeNode* list, const TreeNode* id);
bool rowContainsId(const TreeNode* rows, const TreeNode* id);

// ---- structural equality ----
bool isSameText(const TreeNode* a, const TreeNode* b);
bool isSameTree(const TreeNode* a, const TreeNode* b);
bool isSameSubtree(const TreeNode* a, const TreeNode* b, bool wholeLists);
// Both lists null, or the same kinds and texts, children and following nodes.
inline bool isSameLeaf(const TreeNode* a, const TreeNode* b) { return isSameTree(a, b); }

// ---- classifications ----
// 0 opens a block, 1 a clause inside one, 2 END, 3 anything else.
std::uint32_t blockKindOfNode(TKIND kind);
// 0 function handle, 1 value expression, 2 other.
std::uint32_t getExpressionValueClass(const TreeNode* node);
std::uint32_t getResultClass(const TreeNode* node);
bool isMatrixLike(const TreeNode* node);
bool isNameOrText(const TreeNode* node);

// ---- shapes of calls, indexing and names ----
bool isCallWithSeparateName(const TreeNode* node);
bool isIndexedOrCalled(const TreeNode* node);
bool firstRowHasCharOrSprintf(const TreeNode* node);
bool isSimpleDotAssignment(const TreeNode* node);
// Names of a dotted name, first to last.
bool isStructFieldChain(const TreeNode* node, std::span<const IdKey> names);
inline bool isStructFieldChain(const TreeNode* node, std::initializer_list<IdKey> names) {
    return isStructFieldChain(node, std::span<const IdKey>(names.begin(), names.size()));
}
bool isOutermostDot(const TreeNode* node);
bool isCellColonIndex(const TreeNode* node);
bool isEndAndInt(const TreeNode* a, const TreeNode* b);
bool isEndPlusInt(const TreeNode* node);
bool hasPlusInSubscript(const TreeNode* node);
// A PLUS of a call of end and an INT literal, in either order.
inline bool isEndPlusInteger(const TreeNode* node) { return isEndPlusInt(node); }
// SUBSCR only: one of its indices is an end-plus-integer form.
inline bool hasEndPlusIntegerIndex(const TreeNode* subscr) { return hasPlusInSubscript(subscr); }

// ---- argument counting ----
// {most, fewest} of an argument list: a CELL or DOT argument may expand to
// any number of values and adds 1000000 to most only, any other adds 1 to
// both; most saturates at UINT32_MAX.
ArgumentCounts countArguments(const TreeNode* list);
namespace call {
ArgumentCounts countArguments(const TreeNode* node);  // CALL, DCALL
}

// ---- definitions and texts ----
TreeNode* resolveAssignedValue(const TreeNode* node);
bool isDefinedInSameLoop(const TreeNode* node);
std::u16string getNodeText(const TreeNode* node);

// ---- conditions and colons ----
// Whether a node of the list (along next links) is a bare ':', a COLON with
// neither left nor right child.
bool hasColonArgument(const TreeNode* first);
// The known truth value of a condition: 1 true, 0 false, -1 neither.
// Parentheses are looked through, a variable is judged by its lone assigned
// value, and a call without arguments by its name.
int knownConditionValue(const TreeNode* node);

// ---- building ----
// Appends a row to the list of rows being built; returns the new head.
TreeNode* appendToRow(TreeNode* head, TreeNode* row);

}  // namespace ca::core
