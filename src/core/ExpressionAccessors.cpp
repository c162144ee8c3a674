/*
 * Reads the parts of expression nodes in the core tree: operands of unary operators, call
 * arguments, and the rows of matrix and cell array literals. Lists run along next links and end in
 * a node whose isNull() is true, so the loops test isNull() and not the pointer. Accessors guard
 * the node kind with requireKind, while tests such as isMatrix answer false for other kinds. The
 * emptiness tests for both bracket forms share one helper, which rests on the two counting
 * functions for rows.
 */
#include "core/Accessors.hpp"
#include "core/TextUtils.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

using ca::utils::FatalInternalException;

// Throws the same exception type as the explicit shape checks in this code, so a handler can't
// tell the two apart by type.
void detail::throwWrongKind() { throw FatalInternalException(); }

namespace unary {
TreeNode* impl::getOperand(const TreeNode* node) {
    requireKind(node, {TKIND::AT, TKIND::TRANS, TKIND::DOTTRANS, TKIND::NOT, TKIND::QUEST, TKIND::UMINUS,
                       TKIND::UPLUS});
    // A missing operand throws, so callers can use the result without an isNull() test.
    if (node->left->isNull()) throw FatalInternalException();
    return node->left;
}
}  // namespace unary

namespace call {

// Tests for exactly n arguments: the nth must exist and its successor must not. For f(a, b, c) and
// n = 2, the node found is b, whose next is c, so the answer is false.
bool hasArgumentCount(const TreeNode* node, std::uint32_t n) {
    // Zero is refused ahead of the call test, so it throws even for a node that is no call.
    if (n == 0) throw FatalInternalException();
    if (!isCall(node)) return false;
    const TreeNode* nth = impl::getArgument(node, n);
    return !nth->isNull() && nth->next->isNull();
}

// Collects the accepted arguments in list order, and gives an empty vector when none is accepted.
// The cast lets one body serve both public overloads; the const one puts const back on its result.
std::vector<TreeNode*> impl::findMatchingParameter(const TreeNode* node,
                                                   const std::function<bool(const TreeNode*)>& accept) {
    const TreeNode* first;
    // For a FIELD the list belongs to the node two levels up, and the search starts at the head of
    // that list, not at the field.
    if (isCallOrIndex(node)) first = node->right;
    else if (node->kind == TKIND::FIELD) first = node->getParent()->getParent()->right;
    else throw FatalInternalException();
    std::vector<TreeNode*> found;
    for (TreeNode* a = const_cast<TreeNode*>(first); !a->isNull(); a = a->next) {
        if (accept(a)) found.push_back(a);
    }
    return found;
}

std::vector<TreeNode*> findMatchingParameter(TreeNode* node, const std::function<bool(const TreeNode*)>& accept) {
    return impl::findMatchingParameter(node, accept);
}

std::vector<const TreeNode*> findMatchingParameter(const TreeNode* node,
                                                   const std::function<bool(const TreeNode*)>& accept) {
    std::vector<TreeNode*> found = impl::findMatchingParameter(node, accept);
    return {found.begin(), found.end()};
}

namespace {
// Builds the predicate shared by the name searches below. Position plays no part: a CHARVECTOR in
// a value's place matches too, while a STRING with the same text does not.
std::function<bool(const TreeNode*)> namesParameter(ca::utils::StringReference name, bool ignoreCase) {
    return [name, ignoreCase](const TreeNode* a) {
        if (a->kind != TKIND::CHARVECTOR) return false;
        return ignoreCase ? ca::utils::equalsUnquotedIgnoreCase(a->text, name)
                          : ca::utils::equalsUnquoted(a->text, name);
    };
}
}  // namespace

std::vector<TreeNode*> findMatchingCaseInsensitiveParameter(TreeNode* node, ca::utils::StringReference name) {
    return findMatchingParameter(node, namesParameter(name, true));
}
std::vector<const TreeNode*> findMatchingCaseInsensitiveParameter(const TreeNode* node,
                                                                  ca::utils::StringReference name) {
    return findMatchingParameter(node, namesParameter(name, true));
}
std::vector<TreeNode*> findMatchingCaseSensitiveParameter(TreeNode* node, ca::utils::StringReference name) {
    return findMatchingParameter(node, namesParameter(name, false));
}
std::vector<const TreeNode*> findMatchingCaseSensitiveParameter(const TreeNode* node,
                                                                ca::utils::StringReference name) {
    return findMatchingParameter(node, namesParameter(name, false));
}

}  // namespace call

bool isMatrix(const TreeNode* node) { return node->kind == TKIND::LB; }

// matrix::getRow throws for an LB whose first child is no ROW, so this is the test to make before
// calling it.
bool isMatrixWithRows(const TreeNode* node) { return node->kind == TKIND::LB && node->left->kind == TKIND::ROW; }

bool isComment(const TreeNode* node) {
    return isOneOf(node, {TKIND::CELLMARK, TKIND::COMMENT, TKIND::BLKCOM, TKIND::BLKEND});
}

namespace {
// One row without elements (the first row must be a ROW).
bool isEmptyRows(const TreeNode* node) {
    const TreeNode* first = node->left;
    if (first->kind != TKIND::ROW) throw FatalInternalException();
    // A count of 0 means a row without elements, since an element that is no number gives -1. So
    // [] is empty, while [1] (count 1) and [x] (count -1) are not.
    return row::countRows(first) == 1 && row::countNumericLiterals(first) == 0;
}
}  // namespace

namespace matrix {
TreeNode* impl::getRow(const TreeNode* node) {
    requireKind(node, {TKIND::LB});
    if (node->left->kind != TKIND::ROW) throw FatalInternalException();
    return node->left;
}
// Counts children whatever their kind, unlike row::countRows, which stops at the first sibling
// that is no ROW.
std::uint32_t countRows(const TreeNode* node) {
    requireKind(node, {TKIND::LB});
    std::uint32_t n = 0;
    for (const TreeNode* r = node->left; !r->isNull(); r = r->next) ++n;
    return n;
}
bool hasMultipleRows(const TreeNode* node) {
    requireKind(node, {TKIND::LB});
    return !node->left->next->isNull();
}
bool isEmpty(const TreeNode* node) {
    requireKind(node, {TKIND::LB});
    return isEmptyRows(node);
}
}  // namespace matrix

namespace cellArray {
bool isEmpty(const TreeNode* node) {
    requireKind(node, {TKIND::LC});
    return isEmptyRows(node);
}
}  // namespace cellArray

namespace row {
// Counts from the given row onwards, itself included: from the second of three rows the answer is
// 2.
std::int32_t countRows(const TreeNode* node) {
    requireKind(node, {TKIND::ROW});
    std::int32_t n = 1;
    for (const TreeNode* r = node->next; r->kind == TKIND::ROW; r = r->next) ++n;
    return n;
}
// Gives -1 as soon as one element is no number literal, so a caller must not take the result for a
// plain count: [1 -2] gives 2, [1 x] gives -1.
std::int32_t countNumericLiterals(const TreeNode* node) {
    requireKind(node, {TKIND::ROW});
    std::int32_t n = 0;
    for (const TreeNode* e = node->left; !e->isNull(); e = e->next) {
        // One minus sign is looked through; a UPLUS or a second UMINUS makes the whole row -1.
        const TreeNode* v = e->kind == TKIND::UMINUS ? e->left : e;
        if (!isOneOf(v, {TKIND::INT, TKIND::DOUBLE, TKIND::HEX, TKIND::BINARY})) return -1;
        ++n;
    }
    return n;
}
}  // namespace row

}  // namespace ca::core
