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

TreeNode* statement::impl::getBody(const TreeNode* node) {
    switch (node->kind) {
        case TKIND::TRY:
        case TKIND::EXPR:
        case TKIND::PRINT:
            return node->left;
        case TKIND::ELSE:
        case TKIND::ELSEIF:
        case TKIND::SWITCH:
        case TKIND::WHILE:
        case TKIND::CATCH:
        case TKIND::FOR:
        case TKIND::PARFOR:
        case TKIND::CASE:
        case TKIND::OTHERWISE:
        case TKIND::IFHEAD:
        case TKIND::SPMD:
            return node->right;
        default:
            throw FatalInternalException();
    }
}

TreeNode* conditional::impl::getCondition(const TreeNode* node) {
    requireKind(node, {TKIND::ELSEIF, TKIND::WHILE, TKIND::IFHEAD});
    return node->left;
}

TreeNode* ifStatement::impl::getFirstClause(const TreeNode* node) {
    requireKind(node, {TKIND::IF});
    return node->left;
}

namespace loop {
TreeNode* impl::getControl(const TreeNode* node) {
    requireKind(node, {TKIND::WHILE, TKIND::FOR, TKIND::PARFOR});
    return node->left;
}
TreeNode* impl::getVariable(const TreeNode* node) {
    requireKind(node, {TKIND::FOR, TKIND::PARFOR});
    return node->left->left;
}
TreeNode* impl::getRange(const TreeNode* node) {
    requireKind(node, {TKIND::FOR, TKIND::PARFOR});
    return node->left->right;
}
}  // namespace loop

TreeNode* parfor::impl::getOptions(const TreeNode* node) {
    requireKind(node, {TKIND::PARFOR});
    if (node->left->isNull()) throw FatalInternalException();
    return node->left->next;
}

TreeNode* spmd::impl::getArguments(const TreeNode* node) {
    requireKind(node, {TKIND::SPMD});
    return node->left->left;
}

namespace switchStatement {
TreeNode* impl::getExpression(const TreeNode* node) {
    requireKind(node, {TKIND::SWITCH});
    return node->left;
}
TreeNode* impl::getFirstCase(const TreeNode* node) {
    requireKind(node, {TKIND::SWITCH});
    return firstCaseFrom(node->right);
}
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
TreeNode* impl::getValue(const TreeNode* node) {
    requireKind(node, {TKIND::CASE});
    return node->left;
}
TreeNode* impl::getNextCase(const TreeNode* node) {
    requireKind(node, {TKIND::CASE});
    return firstCaseFrom(node->next);
}
}  // namespace caseClause

TreeNode* tryStatement::impl::getCatch(const TreeNode* node) {
    requireKind(node, {TKIND::TRY});
    return node->right;
}

TreeNode* catchClause::impl::getIdentifier(const TreeNode* node) {
    requireKind(node, {TKIND::CATCH});
    return node->left;
}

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
