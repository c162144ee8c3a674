/*
 * Reads the parts of PARFOR, SWITCH, CASE, GLOBAL and PERSISTENT nodes by their fixed places among
 * the left, right and next links. Each accessor first checks the node's kind through requireKind,
 * and a search that finds nothing gives the null node. The case accessors share firstCaseFrom, so
 * getFirstCase followed by repeated getNextCase steps through the CASE clauses in order.
 */
#include "core/Accessors.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

using ca::utils::FatalInternalException;

namespace {
bool isSimpleCaseValue(const TreeNode* v) {
    return isOneOf(v, {TKIND::ID, TKIND::INT, TKIND::DOUBLE, TKIND::CHARVECTOR, TKIND::HEX, TKIND::BINARY});
}
TreeNode* firstCaseFrom(TreeNode* n) {
    while (!n->isNull() && n->kind != TKIND::CASE) n = n->next;
    return n;
}
}  // namespace

TreeNode* parfor::impl::getOptions(const TreeNode* node) {
    requireKind(node, {TKIND::PARFOR});
    if (node->left->isNull()) throw FatalInternalException();
    // The options follow the loop header in the same list; without options this is the null node.
    return node->left->next;
}

namespace switchStatement {
TreeNode* impl::getFirstCase(const TreeNode* node) {
    requireKind(node, {TKIND::SWITCH});
    return firstCaseFrom(node->right);
}
// Counts single values and the entries of a cell list, row by row. The clauses case 1 and case {2,
// 'a'; 3} give 1 + 3 = 4. Entries of other kinds, including nested lists, add nothing.
std::uint64_t countCaseValues(const TreeNode* node) {
    requireKind(node, {TKIND::SWITCH});
    std::uint64_t count = 0;
    for (const TreeNode* c = node->right; !c->isNull(); c = c->next) {
        if (c->kind != TKIND::CASE) continue;
        const TreeNode* v = c->left;
        if (isSimpleCaseValue(v)) {
            ++count;
        } else if (v->kind == TKIND::LC && v->left->kind == TKIND::ROW) {
            for (const TreeNode* r = v->left; !r->isNull(); r = r->next)
                for (const TreeNode* e = r->left; !e->isNull(); e = e->next)
                    if (isSimpleCaseValue(e)) ++count;
        }
    }
    return count;
}
}  // namespace switchStatement

namespace caseClause {
TreeNode* impl::getNextCase(const TreeNode* node) {
    requireKind(node, {TKIND::CASE});
    return firstCaseFrom(node->next);
}
}  // namespace caseClause

TreeNode* global::impl::getFirstName(const TreeNode* node) {
    requireKind(node, {TKIND::GLOBAL});
    if (node->left->isNull()) throw FatalInternalException();
    return node->left;
}

TreeNode* persistent::impl::getFirstName(const TreeNode* node) {
    requireKind(node, {TKIND::PERSISTENT});
    if (node->left->isNull()) throw FatalInternalException();
    return node->left;
}

}  // namespace ca::core
