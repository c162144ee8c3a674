// Statement checks: displayed output, a comma splitting a command, and the
// case values of a switch.
#include "lint/StatementChecks.hpp"

#include <vector>

#include "core/Accessors.hpp"
#include "core/CodeManager.hpp"
#include "core/TreeUtils.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "platform/base/Exception.hpp"
#include "stage/StageContext.hpp"

namespace ca::lint {

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;
using ca::messaging::makeBuiltinFixItem;
using ca::messaging::makeBuiltinMessageItem;

// The character at a position; 0 outside the text.
char16_t characterAt(ca::stage::StageContext const& context, std::uint32_t p) {
    // Positions start at 1, hence the p - 1. The 0 for other positions lets callers look ahead
    // without checking the length, and gives their scans a character to stop at.
    return p >= 1 && p <= context.code.length ? context.code.data[p - 1] : u'\0';
}

std::uint32_t lineOf(TreeNode const* n) { return n->getPosition().getLine(); }

// The kinds listed must match what countCaseValues counts, or lintSwitchCases throws.
bool isCaseValue(TreeNode const* v) {
    switch (v->kind) {
        case TKIND::ID:
        case TKIND::INT:
        case TKIND::DOUBLE:
        case TKIND::CHARVECTOR:
        case TKIND::HEX:
        case TKIND::BINARY:
            return true;
        default:
            return false;
    }
}

// Compares plain character ranges, so letters outside a to z and A to Z do not count.
bool hasLetterIn(ca::utils::StringReference text, char16_t from, char16_t to) {
    for (char16_t c : text.view())
        if (c >= from && c <= to) return true;
    return false;
}

}  // namespace

// Finds an assignment whose expression seems to go on below: in x = a followed by a line + b, the
// second line is a statement of its own and b is never added to x.
bool printContinuesOnNextLine(ca::stage::StageContext const& context, TreeNode const* s) {
    if (!s->is(TKIND::PRINT)) throw ca::utils::FatalInternalException();
    if (!s->left->is(TKIND::EQUALS)) return false;
    TreeNode const* n = s->next;
    if (n->isNull()) return false;
    // Skips one comment, such as one trailing the statement. A comment on a line of its own pushes
    // the following statement at least two lines down, and the line test then fails.
    if (n->is(TKIND::COMMENT) && !n->isContinuationComment()) n = n->next;
    // The text of a PRINT is empty unless a comma ended it; a comma shows that the statement was
    // closed on purpose.
    if (n->isNull() || s->getText().size() != 0) return false;
    if (lineOf(n) != lineOf(s) + 1) return false;
    char16_t const c = characterAt(context, ca::core::subtreeFirstPosition(n));
    return c == u'+' || c == u'-';
}

void lintMissingSemicolon(ca::stage::StageContext& context, TreeNode const* s) {
    if (s->getContext().test(ca::core::CX_PFOR)) return;
    if (!s->is(TKIND::PRINT)) throw ca::utils::FatalInternalException();
    bool const script = s->getContext().test(ca::core::CX_SCRIPT);
    if (script && context.switches.embeddedOutputs) return;
    TreeNode const* e = s->left;
    context.out.addItem(
        makeBuiltinMessageItem(context.dictionary, script ? ca::ids::msg::NOPTS() : ca::ids::msg::NOPRT()), e);
    if (s->getText().size() != 0) {
        // Ended by a comma: the comma becomes the semicolon.
        std::uint32_t const t = s->value;
        // Without a known comma position the message stands alone, with no fix.
        if (t == 0) return;
        context.out.addItem(makeBuiltinFixItem(context.dictionary, ca::ids::fix::NOPRTg()));
        context.out.replacePosition(t, t, u";");
        return;
    }
    // The ";" goes in front of what ends the statement's text: a line end, a
    // blank, a comment, a continuation or the end of the text.
    std::uint32_t q = ca::core::subtreeLastPosition(e);
    for (;; ++q) {
        char16_t const c = characterAt(context, q);
        // A separator is already there, so inserting a semicolon would double it; the message
        // stays without a fix.
        if (c == u',' || c == u';') return;
        // All three dots are needed, because a single dot can belong to a number such as 3.
        if (c == u'.' && characterAt(context, q + 1) == u'.' && characterAt(context, q + 2) == u'.') break;
        if (c == u'\0' || c == u'\n' || c == u'\r' || c == u' ' || c == u'%') break;
    }
    if (q <= 1) return;
    context.out.addItem(makeBuiltinFixItem(context.dictionary, ca::ids::fix::NOPRTf()));
    context.out.insertBefore(q, u";");
}

// Catches a comma that cuts off the last name of a command: in global a, b the b is a separate
// statement that displays b. The fix turns the comma into a blank, which gives global a  b and
// makes b part of the command.
void lintCommandSyntax(ca::stage::StageContext& context, TreeNode const* n) {
    if (!n->is(TKIND::DCALL) && !n->is(TKIND::GLOBAL) && !n->is(TKIND::PERSISTENT))
        throw ca::utils::FatalInternalException();
    TreeNode const* x = n->next;
    if (x->isNull() || (!x->is(TKIND::EXPR) && !x->is(TKIND::PRINT)) || lineOf(x) != lineOf(n)) return;
    std::uint32_t const comma = n->value;
    // Also covers a value of 0, for which characterAt gives 0 and no comma is found.
    if (characterAt(context, comma) != u',') return;
    TreeNode const* e = x->left;
    bool const bareName = e->is(TKIND::ID) || (e->is(TKIND::CALL) && ca::core::call::getArguments(e)->isNull() &&
                                               e->left->is(TKIND::ID) && !ca::core::isCallWithSeparateName(e));
    if (!bareName) return;
    context.out.addItem(makeBuiltinMessageItem(context.dictionary, ca::ids::msg::DUALC()),
                        n->is(TKIND::DCALL) ? n->left : n);
    context.out.addItem(makeBuiltinFixItem(context.dictionary, ca::ids::fix::DUALCf()));
    context.out.replacePosition(comma, comma, u" ");
}

// Collects the case values, including those inside cell arrays, and reports NaN cases on the way.
// NaN equals nothing, itself included, so such a case can never match.
void lintSwitchCases(ca::stage::StageContext& context, TreeNode const* w) {
    std::vector<TreeNode const*> values;
    auto consider = [&](TreeNode const* v) {
        if (isCaseValue(v)) {
            values.push_back(v);
        } else if (ca::core::call::isCallTo(v, IdKey::K_nan) || ca::core::call::isCallTo(v, IdKey::K_NaN)) {
            context.out.addItem(makeBuiltinMessageItem(context.dictionary, ca::ids::msg::MNANC()), v->left);
        }
    };
    for (TreeNode const* c = ca::core::switchStatement::getFirstCase(w); !c->isNull();
         c = ca::core::caseClause::getNextCase(c)) {
        TreeNode const* v = ca::core::caseClause::getValue(c);
        // An empty cell array has no ROW and goes to consider as a whole, which adds nothing.
        if (v->is(TKIND::LC) && v->left->is(TKIND::ROW)) {
            for (TreeNode const* r = v->left; !r->isNull(); r = r->next)
                for (TreeNode const* e = r->left; !e->isNull(); e = e->next) consider(e);
        } else {
            consider(v);
        }
    }
    // Cross-checks the walk above against the separate count; both must treat the same node kinds
    // as values.
    if (values.size() != ca::core::switchStatement::countCaseValues(w)) throw ca::utils::FatalInternalException();
    TreeNode const* subject = ca::core::switchStatement::getExpression(w);
    bool const upper = ca::core::call::isCallTo(subject, IdKey::K_upper);
    bool const lower = ca::core::call::isCallTo(subject, IdKey::K_lower);
    if (!upper && !lower) return;
    for (TreeNode const* v : values) {
        if (!v->is(TKIND::CHARVECTOR)) continue;
        // The comparison of texts in a switch is case-sensitive. Under upper(s) the case 'Off'
        // holds an f, which the subject can never contain, and is reported; 'OFF' is not. For
        // lower the ranges are reversed.
        if (upper ? hasLetterIn(v->getText(), u'a', u'z') : hasLetterIn(v->getText(), u'A', u'Z'))
            context.out.addItem(makeBuiltinMessageItem(context.dictionary, ca::ids::msg::MULCC()), v);
    }
}

}  // namespace ca::lint
