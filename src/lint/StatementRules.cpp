// The rules of expression statements and assignments.
#include "lint/StatementRules.hpp"

#include "analyses/flow/TypeRules.hpp"
#include "core/Accessors.hpp"
#include "core/CodeManager.hpp"
#include "core/TreeUtils.hpp"
#include "lint/CallChecks.hpp"
#include "lint/CallQueries.hpp"
#include "lint/ExpressionWalk.hpp"
#include "lint/MissingCommas.hpp"
#include "lint/StatementChecks.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"
#include "stage/StageContext.hpp"

namespace ca::lint {

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;
using ca::messaging::makeBuiltinFixItem;
using ca::messaging::makeBuiltinMessageItem;

bool has(TreeNode const* n, ca::core::Context c) { return n->getContext().test(c); }

void report(ca::stage::StageContext& context, ca::astapi::StringId const& id, TreeNode const* at) {
    context.out.addItem(makeBuiltinMessageItem(context.dictionary, id), at);
}

// NOPRC: the assignment runs on into the next line's signed statement.
void reportContinuation(ca::stage::StageContext& context, TreeNode const* s) {
    TreeNode const* e = s->left;
    report(context, ca::ids::msg::NOPRC(), e->getText().size() == 0 ? e->left : e);
    TreeNode const* after = s->next;
    if (!after->is(TKIND::COMMENT)) {
        context.out.addItem(makeBuiltinFixItem(context.dictionary, ca::ids::fix::NOPRCf()));
        // " ..." in front of the line end that ends the statement.
        std::uint32_t const end = ca::core::subtreeLastPosition(s);
        if (end > 1) context.out.insertBefore(end, u" ...");
    } else if (!after->isPragma()) {
        // The comment becomes a continuation.
        context.out.addItem(makeBuiltinFixItem(context.dictionary, ca::ids::fix::NOPRCg()));
        std::uint32_t const q = after->getPos();
        context.out.replacePosition(q, q, u" ...");
    }
}

// An assignment made by a constructor whose value is a superclass
// constructor call shows no output.
bool isSuperclassConstruction(ca::stage::StageContext& context, TreeNode const* s, TreeNode const* value) {
    if (has(s, ca::core::CX_SCRIPT)) return false;
    TreeNode const* function = ca::core::getEnclosingOfKind(s, TKIND::FUNCTION);
    if (function->isNull()) return false;
    TreeNode const* name = ca::core::function::getName(function);
    if (name->isNull() || name->value == 0 || name->value >= context.symbols.getRecordCount()) return false;
    if (!context.symbols.hasVcosClassification(name->value, ca::core::VcosClassification::Ctor)) return false;
    return value->is(TKIND::ATBASE) || (value->is(TKIND::CALL) && value->left->is(TKIND::ATBASE));
}

// Whether the array literal grows the target: one of its rows holds the
// target's symbol, and it is more than one element.
bool growsInLiteral(TreeNode const* target, TreeNode const* value) {
    TreeNode const* row = value->left;
    if (!row->is(TKIND::ROW)) throw ca::utils::FatalInternalException();
    if (row->next->isNull() && !row->left->isNull() && row->left->next->isNull()) return false;
    for (; !row->isNull(); row = row->next)
        if (!ca::core::findIdWithValue(row->left, target->value)->isNull()) return true;
    return false;
}

bool growsInConcatenation(TreeNode const* target, TreeNode const* value) {
    if (!ca::core::call::isCallTo(value, IdKey::K_horzcat) && !ca::core::call::isCallTo(value, IdKey::K_vertcat))
        return false;
    TreeNode const* first = ca::core::call::getArguments(value);
    if (first->isNull() || first->next->isNull()) return false;
    for (TreeNode const* a = first; !a->isNull(); a = a->next)
        if (a->is(TKIND::ID) && a->value == target->value) return true;
    return false;
}

// e is an EQUALS: its sides are read without the checked accessors.
void lintAssignment(ca::stage::StageContext& context, TreeNode const* s, TreeNode const* e, bool continues) {
    TreeNode const* target = e->left;
    TreeNode const* value = e->right;
    // The tree keeps no row boundaries in a target list: more than one
    // target stands for more than one row.
    if (target->is(TKIND::LB) && ca::core::matrix::countRows(target) > 1 && !mayCallFunction(context, value))
        report(context, ca::ids::msg::RHSFN(), e);
    reportMissingCommas(context, target);
    if (s->is(TKIND::PRINT) && !continues && !isSuperclassConstruction(context, s, value))
        lintMissingSemicolon(context, s);
    if (target->is(TKIND::ID) && value->is(TKIND::ID) && target->getText().size() == value->getText().size() &&
        target->getText().view() == value->getText().view())
        report(context, ca::ids::msg::ASGSL(), target);
    if (target->is(TKIND::ID) && has(e, ca::core::CX_LOOP) && !has(e, ca::core::CX_PFOR)) {
        if (value->is(TKIND::LB) || value->is(TKIND::LC)) {
            if (growsInLiteral(target, value)) report(context, ca::ids::msg::AGROW(), target);
        } else if (growsInConcatenation(target, value)) {
            report(context, ca::ids::msg::AGROW(), target);
        }
    }
    lintExpression(context, target);
    lintExpression(context, value);
}

// NOEFF over the statement's whole text, which is its hole.
void reportNoEffect(ca::stage::StageContext& context, TreeNode const* s) {
    std::uint32_t const first = ca::core::subtreeFirstPosition(s);
    std::uint32_t const last = ca::core::subtreeLastPosition(s);
    if (first == 0 || last < first) return;
    auto item = ca::messaging::makeBuiltinMessageItemWithArgument(context.dictionary, ca::ids::msg::NOEFF(),
                                                                   context.code.getText(first, last));
    context.out.addItem(std::move(item), ca::astapi::SourceRange{first, last});
}

}  // namespace

void lintExpressionStatement(ca::stage::StageContext& context, TreeNode const* s) {
    TreeNode const* e = s->left;
    bool const print = s->is(TKIND::PRINT);
    bool const continues = print && printContinuesOnNextLine(context, s);
    if (continues) reportContinuation(context, s);
    switch (e->kind) {
        case TKIND::CALL:
            lintfun(context, e);
            lintExpression(context, e->left);
            lintExpression(context, e->right);
            return;
        case TKIND::LP:
            lintExpression(context, e->left);
            lintExpression(context, e->right);
            return;
        case TKIND::EQUALS:
            lintAssignment(context, s, e, continues);
            return;
        case TKIND::SUBSCR:
            if (ca::types::isConcreteDataType(e->left->getDataType())) {
                if (!print)
                    reportNoEffect(context, s);
                else if (!continues)
                    lintMissingSemicolon(context, s);
            }
            lintExpression(context, e);
            return;
        case TKIND::DOTLP:
        case TKIND::DOT:
            lintExpression(context, e);
            return;
        default:
            if (print && !continues) lintMissingSemicolon(context, s);
            lintExpression(context, e);
            return;
    }
}

}  // namespace ca::lint
