// Call rules for string comparisons, class and platform tests made through
// them, the shape tests isvector and ndims, and the reductions.
#include <string>

#include "core/Accessors.hpp"
#include "core/CallRuleTests.hpp"
#include "core/DefinitionChain.hpp"
#include "core/LiteralTests.hpp"
#include "core/TreeUtils.hpp"
#include "lint/CallRuleSupport.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/MSG_OUT.hpp"
#include "platform/i18n/CharClass.hpp"
#include "stage/StageContext.hpp"

namespace ca::lint {

namespace {

using ca::core::IdKey;
using ca::core::TKIND;
using ca::core::TreeNode;
namespace msg = ca::ids::msg;
namespace fix = ca::ids::fix;

// ---- dimension checks, sort, prod, min and max ----

void dimensionCheck(const CheckedCall& c, std::uint32_t k) {
    TreeNode* a = c.argument(k);
    // A call with fewer than k arguments has nothing to check.
    if (a->isNull()) return;
    // Looking at the source lets a transpose that was first assigned to a variable count like one
    // written in the call.
    const TreeNode* s = sourceOf(a);
    if (s->kind == TKIND::TRANS || s->kind == TKIND::DOTTRANS)
        c.report(msg::UDIM(), c.callee, ca::core::getNodeText(c.callee));
}

// n = 1, or n >= 3 with [] as second argument.
void nanminDimensionCheck(const CheckedCall& c) {
    // With two arguments, as in min(a', b), the call compares two arrays and does not reduce one,
    // so no check is made.
    if (c.n == 1) return dimensionCheck(c, 1);
    if (c.n >= 3) {
        const TreeNode* s = sourceOf(c.argument(2));
        if (s->kind == TKIND::LB && s->left->kind == TKIND::ROW && ca::core::matrix::isEmpty(s)) dimensionCheck(c, 1);
    }
}

void prodOfSize(const CheckedCall& c) {
    if (c.n != 1) return;
    TreeNode* a1 = c.argument(1);
    TreeNode* s = sourceOf(a1);
    // Only size(x) with a single argument gives the vector of all dimensions; size(x, 1) is one
    // number and does not match.
    if (!isCallOf(s, IdKey::K_size, 1)) return;
    c.report(msg::PSIZE(), c.callee);
    // The size call stands outside this call, in an assignment, so the message goes out without an
    // edit.
    if (s != a1) return;
    c.fix(fix::PSIZEf());
    // Together the two edits turn prod(size(x)) into numel(x): the outer call is reduced to its
    // argument, then size is renamed.
    c.context.out.strip(c.call, 1);
    c.context.out.replace(s->left, u"numel");
}

void minMaxOfFind(const CheckedCall& c) {
    if (c.n != 1) return;
    TreeNode* a1 = c.argument(1);
    TreeNode* f = sourceOf(a1);
    if (!isCallOf(f, IdKey::K_find, 1)) return;
    c.report(msg::MXFND(), f->left);
    if (f != a1) return;
    const bool max = c.key == IdKey::K_max;
    auto& out = c.context.out;
    c.fix(max ? fix::MXFNDg() : fix::MXFNDf());
    // The value of a call node serves as the position of its closing parenthesis. The first edit
    // replaces the two closers, the second everything from the outer name to the opening of find,
    // so max(find(x)) becomes find(x, 1, 'last' ) and min(find(x)) becomes find(x, 1 ).
    out.replacePosition(f->value, c.call->value, max ? u", 1, 'last' )" : u", 1 )");
    out.replacePosition(c.callee->getPos(), f->getPos(), u"find(");
}

// ---- isvector(x) && size(x, d) == 1 ----

const TreeNode* nameOrSelf(const TreeNode* node) { return node->kind == TKIND::CALL ? node->left : node; }

void isvectorWithSize(const CheckedCall& c) {
    TreeNode* p = c.call->getParent();
    if (p->kind != TKIND::ANDAND || c.n == 0) return;
    // The comparison may be a plain operand of && or stand in one pair of parentheses. For the
    // plain form q is the && node itself, so the next line can look for EQ among the children in
    // both cases.
    const TreeNode* q = p->left->kind == TKIND::PARENS ? p->left : p->right->kind == TKIND::PARENS ? p->right : p;
    const TreeNode* e = q->left->kind == TKIND::EQ ? q->left : q->right->kind == TKIND::EQ ? q->right.get() : nullptr;
    if (e == nullptr) return;
    // Both size(x, 1) == 1 and 1 == size(x, 1) are accepted; o below is then the operand that is
    // not the size call.
    const TreeNode* s = isCallOf(e->left, IdKey::K_size) ? e->left : isCallOf(e->right, IdKey::K_size) ? e->right.get() : nullptr;
    if (s == nullptr) return;
    const TreeNode* o = s == e->left ? e->right : e->left;
    // The comparison must be with 1, and size needs its dimension argument, which is read as d
    // further down.
    if (!ca::core::getNumericValue(o, 1) || argumentCount(s) < 2) return;
    const TreeNode* first = nameOrSelf(s->right);
    const TreeNode* second = nameOrSelf(c.call->right);
    // Both calls must ask about the same name: isvector(x) && size(y, 1) == 1 is left alone.
    if (!ca::core::unquotedTextEquals(first, second->text)) return;
    const TreeNode* d = s->right->next;
    // Dimension 1 of length 1 means a row, dimension 2 of length 1 a column; other dimensions end
    // the rule.
    const bool row = ca::core::getNumericValue(d, 1);
    if (!row && !ca::core::getNumericValue(d, 2)) return;
    c.report(row ? msg::ISROW() : msg::ISCOL(), c.callee);
    c.fix(row ? fix::ISROWf() : fix::ISCOLf());
    auto& out = c.context.out;
    // Deletes the && and the comparison, on whichever side of the call they stand, and the callee
    // is then renamed: isvector(x) && size(x, 1) == 1 becomes isrow(x).
    if (p->left == c.call)
        out.replacePosition(ca::core::subtreeLastPosition(c.call) + 1, ca::core::subtreeLastPosition(p), u"");
    else
        out.replacePosition(ca::core::subtreeFirstPosition(p), ca::core::subtreeFirstPosition(c.call) - 1, u"");
    out.replace(c.callee, row ? u"isrow" : u"iscolumn");
}

// ---- ndims comparisons ----

// The value the other operand must have and the replacement, or 0.
int ndimsComparison(TKIND op, bool left, const char16_t*& result) {
    struct Row {
        TKIND op;
        bool left;
        int value;
        const char16_t* result;
    };
    // The flag left tells whether ndims is the left operand. As ndims is at least 2, ndims(x) < 3
    // and ndims(x) == 2 both mean ismatrix(x), while 2 < ndims(x) means ~ismatrix(x).
    static constexpr Row rows[] = {
        {TKIND::LT, true, 3, u"ismatrix"},   {TKIND::GT, true, 2, u"~ismatrix"},  {TKIND::GE, true, 3, u"~ismatrix"},
        {TKIND::EQ, true, 2, u"ismatrix"},   {TKIND::NE, true, 2, u"~ismatrix"},  {TKIND::LT, false, 2, u"~ismatrix"},
        {TKIND::GT, false, 3, u"ismatrix"},  {TKIND::LE, false, 3, u"~ismatrix"}, {TKIND::EQ, false, 2, u"ismatrix"},
        {TKIND::NE, false, 2, u"~ismatrix"},
    };
    for (const Row& r : rows) {
        if (r.op == op && r.left == left) {
            result = r.result;
            return r.value;
        }
    }
    // No row has the value 0, so 0 can stand for "no match"; result is then left unchanged.
    return 0;
}

void ndimsCall(const CheckedCall& c) {
    TreeNode* p = c.call->getParent();
    if (c.n != 1 || p->isNull()) return;
    const bool left = p->left == c.call;
    // The call must be a direct operand of its parent; a call further along in a list, for
    // instance, is neither child.
    if (!left && p->right != c.call) return;
    const char16_t* result = nullptr;
    const int value = ndimsComparison(p->kind, left, result);
    if (value == 0) return;
    TreeNode* other = left ? p->right : p->left;
    if (other->isNull() || !ca::utils::evaluatesToInteger(other, value)) return;
    c.report(msg::ISMAT(), c.callee);
    c.fix(fix::ISMATf());
    auto& out = c.context.out;
    if (left) {
        // For ndims(x) == 2 the text after the closing parenthesis is deleted through the end of
        // the other operand, and renaming the callee leaves ismatrix(x).
        out.replacePosition(c.call->value + 1, ca::core::subtreeLastPosition(other), u"");
        out.replace(c.callee, result);
    } else {
        // For 2 < ndims(x) one replacement runs from the 2 to just before the call's opening
        // parenthesis. It covers the name ndims as well, so no separate rename is needed, and
        // ~ismatrix(x) results.
        out.replacePosition(ca::core::subtreeFirstPosition(other), c.call->getPos() - 1, result);
    }
}

// ---- string comparisons ----

// The node's text holds a lower-case (upper-case) letter of the host's classes.
bool hasLowerCase(const TreeNode* node) {
    for (char16_t ch : node->text.view())
        if (fl::i18n::isLower(ch)) return true;
    return false;
}
bool hasUpperCase(const TreeNode* node) {
    for (char16_t ch : node->text.view())
        if (fl::i18n::isUpper(ch)) return true;
    return false;
}

bool isCounted(IdKey k) { return k == IdKey::K_strncmp || k == IdKey::K_strncmpi; }
bool isCaseInsensitive(IdKey k) { return k == IdKey::K_strcmpi || k == IdKey::K_strncmpi; }

void classAndPlatformComparison(const CheckedCall& c) {
    TreeNode* a1 = c.argument(1);
    TreeNode* a2 = c.argument(2);
    TreeNode* literal = nullptr;
    TreeNode* x = nullptr;
    // The literal may be on either side, directly or through a variable, and the first argument is
    // tried first. x is the operand compared with it.
    if (valueOf(a1)->kind == TKIND::CHARVECTOR) {
        literal = a1;
        x = a2;
    } else if (!a2->isNull() && valueOf(a2)->kind == TKIND::CHARVECTOR) {
        literal = a2;
        x = a1;
    } else {
        return;
    }
    // A call with the literal as its single argument has no other operand.
    if (x->isNull()) return;
    const TreeNode* text = valueOf(literal);
    TreeNode* k = valueOf(x);
    TreeNode* s = sourceOf(x);
    if (k->kind != TKIND::CALL) return;
    const bool counted = isCounted(c.key);
    // The counted functions need their length argument, so three arguments are required there and
    // two for the rest.
    if (counted ? c.n != 3 : c.n != 2) return;
    if (!counted && isCallOf(k, IdKey::K_class, 1)) {
        const bool noCase = c.key == IdKey::K_strcmpi;
        // The word is matched as the call itself would match it: 'CHAR' counts as char under
        // strcmpi but not under strcmp.
        auto is = [&](const char16_t* word) {
            return noCase ? ca::core::textEqualsNoCase(text, word) : ca::core::unquotedTextEquals(text, word);
        };
        struct Test {
            const char16_t* word;
            ca::astapi::StringId message, fixId;
            const char16_t* name;
        };
        const Test tests[] = {
            {u"char", msg::ISCHR(), fix::ISCHRf(), u"ischar"},
            {u"logical", msg::ISLOG(), fix::ISLOGf(), u"islogical"},
            {u"struct", msg::ISSTR(), fix::ISSTRf(), u"isstruct"},
            {u"cell", msg::ISCEL(), fix::ISCELf(), u"iscell"},
        };
        for (const Test& t : tests) {
            if (!is(t.word)) continue;
            c.report(t.message, c.callee);
            // When the value and the source of x differ, only the message is given, because the
            // edits below change the class call itself.
            if (k != s) return;
            auto& out = c.context.out;
            c.fix(t.fixId);
            // Three edits turn strcmp(class(x), 'char') into ischar(x): the literal goes, class(x)
            // is reduced to x, and the callee gets the new name.
            out.remove(literal, 1);
            out.strip(s, 1);
            out.replaceToken(c.callee, t.name);
            return;
        }
        // Reached for class names outside the table; a comparison that ignores case gets no
        // message for them.
        if (!noCase) c.report(msg::STISA(), c.callee);
        return;
    }
    if (isCallOf(k, IdKey::K_computer, 1) && ca::core::unquotedTextEquals(k->right, u"arch")) {
        // Only these four spellings lead to the message; comparing computer('arch') with another
        // text is left alone.
        for (const char16_t* arch : {u"PCWIN", u"PCWIN64", u"GLNXA64", u"MACI64"}) {
            if (ca::core::unquotedTextEquals(text, arch)) {
                c.report(msg::MIPC1(), c.callee);
                return;
            }
        }
    }
}

// 0 none, 1 lower, 2 upper.
int conversionOf(const TreeNode* value) {
    if (isCallOf(value, IdKey::K_lower, 1)) return 1;
    if (isCallOf(value, IdKey::K_upper, 1)) return 2;
    return 0;
}

struct Side {
    TreeNode* argument;
    TreeNode* value;
    TreeNode* source;
    int conversion;
    // The conversion is written in the argument itself. Only then can it be stripped without
    // touching an assignment elsewhere.
    bool direct;
};

Side sideOf(TreeNode* a) {
    Side s{a, valueOf(a), sourceOf(a), 0, false};
    s.conversion = conversionOf(s.value);
    s.direct = s.conversion != 0 && s.value == a;
    return s;
}

void caseConversion(const CheckedCall& c) {
    if (c.n < 2) return;
    const Side sides[2] = {sideOf(c.argument(1)), sideOf(c.argument(2))};
    // From here on at least one side is converted, which the choices of converted and processed
    // below depend on.
    if (sides[0].conversion == 0 && sides[1].conversion == 0) return;
    auto& out = c.context.out;
    const bool counted = isCounted(c.key);
    if (isCaseInsensitive(c.key)) {
        // The comparison ignores case already, so strcmpi(lower(a), b) becomes strcmpi(a, b); when
        // both sides are direct, both are stripped.
        if (sides[0].direct || sides[1].direct) {
            c.report(msg::STLOW(), c.callee);
            c.fix(fix::STLOWf());
            for (const Side& s : sides)
                if (s.direct) out.strip(s.source, 1);
        } else if (sides[0].conversion == sides[1].conversion) {
            // Neither conversion is written in the call, but both sides went through the same one,
            // so a case-sensitive comparison gives the same answer and strcmpi becomes strcmp.
            c.report(msg::STCCS(), c.callee);
            c.fix(fix::STCCSf());
            out.replaceToken(c.callee, counted ? u"strncmp" : u"strcmp");
        }
        return;
    }
    if ((sides[0].conversion == 0) != (sides[1].conversion == 0)) {
        const Side& converted = sides[0].conversion != 0 ? sides[0] : sides[1];
        const Side& other = sides[0].conversion != 0 ? sides[1] : sides[0];
        // strcmp(x, lower(x)) asks whether x is already in lower case. The conversion is the point
        // of the test, so nothing is reported.
        if (ca::core::isSameSubtree(other.value, converted.value->right, false)) return;
    }
    // A lower-case text is compared with an upper-case one, so the two can be equal only where
    // they hold no cased letters.
    if (sides[0].conversion != 0 && sides[1].conversion != 0 && sides[0].conversion != sides[1].conversion) {
        c.report(msg::STCUL(), c.callee);
        return;
    }
    // When both sides are converted, the first is the processed one and the second is taken as the
    // other operand.
    const Side& processed = sides[0].conversion != 0 ? sides[0] : sides[1];
    const TreeNode* o = (&processed == &sides[0] ? sides[1] : sides[0]).value;
    const bool upper = processed.conversion == 2;
    const bool text = o->kind == TKIND::CHARVECTOR;
    // strcmp(lower(x), 'Abc') cannot be true, since the converted side holds no upper-case letter.
    // This comes before the test of direct because it needs no edit.
    if (text && (upper ? hasLowerCase(o) : hasUpperCase(o))) {
        c.report(msg::STCUL(), c.callee);
        return;
    }
    if (!processed.direct) return;
    // The literal has no letter of the converted case, and the test above has ruled out the
    // opposite case. For '42' the conversion changes nothing, so strcmp(lower(x), '42') becomes
    // strcmp(x, '42').
    if (text && (upper ? !hasUpperCase(o) : !hasLowerCase(o))) {
        c.report(msg::STLOW(), c.callee);
        c.fix(fix::STLOWf());
        out.strip(processed.source, 1);
        return;
    }
    c.report(counted ? msg::STNCI() : msg::STCI(), c.callee);
    c.fix(counted ? fix::STNCIf() : fix::STCIf());
    // strcmp(lower(x), 'abc') becomes strcmpi(x, 'abc'). If the other side is converted too, its
    // conversion stays, which does no harm once case is ignored.
    out.replaceToken(c.callee, counted ? u"strncmpi" : u"strcmpi");
    out.strip(processed.source, 1);
}

}  // namespace

void lintComparisonShapeReductionCall(const CheckedCall& c) {
    switch (c.key) {
        case IdKey::K_ndims:
            return ndimsCall(c);
        case IdKey::K_isvector:
            return isvectorWithSize(c);
        case IdKey::K_strcmp:
        case IdKey::K_strncmp:
        case IdKey::K_strcmpi:
        case IdKey::K_strncmpi:
            // Both rules run on the same call: the first looks for a class or computer call among
            // the operands, the second for lower or upper.
            classAndPlatformComparison(c);
            return caseConversion(c);
        case IdKey::K_min:
        case IdKey::K_max:
            minMaxOfFind(c);
            return nanminDimensionCheck(c);
        case IdKey::K_nanmin:
        case IdKey::K_nanmax:
            return nanminDimensionCheck(c);
        case IdKey::K_sum:
        case IdKey::K_median:
        case IdKey::K_nansum:
        case IdKey::K_nanmean:
        case IdKey::K_nanmedian:
        case IdKey::K_nanstd:
        case IdKey::K_nanvar:
        case IdKey::K_std:
        case IdKey::K_mean:
        case IdKey::K_var:
            return dimensionCheck(c, 1);
        case IdKey::K_prod:
            prodOfSize(c);
            return dimensionCheck(c, 1);
        case IdKey::K_sort:
            if (c.n == 1) {
                // With one argument only the TRANS kind is reported, under a message of its own;
                // DOTTRANS counts only in the form with more arguments.
                if (sourceOf(c.argument(1))->kind == TKIND::TRANS) c.report(msg::TRSRT(), c.callee);
            } else if (c.n >= 2) {
                dimensionCheck(c, 1);
            }
            return;
        case IdKey::K_cumsum:
        case IdKey::K_cumprod:
        case IdKey::K_diff:
        case IdKey::K_cumtrapz:
            // With one argument these functions are not checked; sum and its group above are
            // checked at any count.
            if (c.n >= 2) dimensionCheck(c, 1);
            return;
        case IdKey::K_trapz:
            // The data is the first argument of trapz(y) but the second of trapz(x, y, dim). The
            // form with two arguments is not checked.
            if (c.n == 1) dimensionCheck(c, 1);
            else if (c.n == 3) dimensionCheck(c, 2);
            return;
        default:
            return;
    }
}

}  // namespace ca::lint
