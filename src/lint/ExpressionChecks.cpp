// The per-node expression checks: growth in loops, comparisons with NaN and
// of texts, inverses and Hermitian products, conditions, unread structures,
// find in subscripts and cell concatenation.
#include "lint/ExpressionChecks.hpp"

#include <string>

#include "core/LiteralTests.hpp"
#include "core/ParamNameList.hpp"
#include "core/CodeManager.hpp"
#include "core/SharedTreeUtils.hpp"
#include "core/TreeUtils.hpp"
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
using ca::messaging::makeBuiltinMessageItemWithArgument;
namespace idUse = ca::core::idUse;

// At most this many definitions are examined in search of a preallocation.
constexpr int kMaxPreallocationSteps = 201;

void report(ca::stage::StageContext& context, ca::astapi::StringId const& id, TreeNode const* at) {
    context.out.addItem(makeBuiltinMessageItem(context.dictionary, id), at);
}

bool has(TreeNode const* n, ca::core::Context c) { return n->getContext().test(c); }

// Whether the symbol of an identifier is set or used by a nested function.
bool isSharedWithNested(ca::stage::StageContext const& context, TreeNode const* id) {
    // An identifier value at or past the record count has no symbol record and counts as not
    // shared; the test must come before getRecord.
    if (id->value >= context.symbols.getRecordCount()) return false;
    auto const& k = context.symbols.getRecord(id->value).idClassification;
    return k.test(ca::core::IdClassification::CHSet) || k.test(ca::core::IdClassification::CHUsed);
}

// VarAsgDot is left out: a plain field assignment has no index that could make the array grow.
bool isIndexedTarget(idUse::IdUse use) {
    return use == idUse::VarAsgCell || use == idUse::VarAsgIx || use == idUse::VarAsgIxCol ||
           use == idUse::VarAsgIdxDot;
}

bool isNanCall(TreeNode const* n) {
    return ca::core::call::isCallTo(n, IdKey::K_nan) || ca::core::call::isCallTo(n, IdKey::K_NaN);
}

std::u16string sourceText(ca::stage::StageContext const& context, std::uint32_t first, std::uint32_t last) {
    // Positions are 1-based and inclusive, with 0 meaning none: first 3 and last 5 give the three
    // units from offset 2. A range that is reversed or runs past the code gives an empty text
    // instead of a read out of bounds.
    if (first == 0 || last < first || last > context.code.length) return {};
    return std::u16string(context.code.data + first - 1, last - first + 1);
}

// The index list is the single index end+1.
bool isSingleEndPlusOne(TreeNode const* subscr) {
    TreeNode const* i = subscr->right;
    // A second index, as in x(end+1, 1), already rules the list out.
    if (i->isNull() || !i->next->isNull() || !ca::core::isEndPlusInteger(i)) return false;
    // The integer may be either operand of the sum, so the right one is tried first and the left
    // one taken otherwise.
    TreeNode const* n = i->right->is(TKIND::INT) ? i->right : i->left;
    return ca::core::isNumericLiteralEqualTo(n, 1);
}

bool isEmptyArrayLiteral(TreeNode const* v) {
    if (!v->is(TKIND::LB) && !v->is(TKIND::LC)) return false;
    // An empty literal has either no row at all or one single row without elements; both shapes
    // must be accepted.
    TreeNode const* row = v->left;
    if (row->isNull()) return true;
    return row->is(TKIND::ROW) && row->left->isNull() && row->next->isNull();
}

// An assignment whose value does not size the array: none, a number or an
// empty array.
bool isNonSizingWholeAssignment(TreeNode const* d) {
    TreeNode const* p = d->parent;
    // A definition that is not itself the left side of an EQUALS node gives false here, so
    // preallocates accepts it as sizing the variable.
    if (!p->is(TKIND::EQUALS) || p->left != d) return false;
    TreeNode const* v = p->right;
    switch (v->kind) {
        case TKIND::INT:
        case TKIND::DOUBLE:
        case TKIND::HEX:
        case TKIND::BINARY:
            return true;
        default:
            return v->isNull() || isEmptyArrayLiteral(v);
    }
}

// Whether definition d counts as having sized the array that b indexes. False makes
// findPreallocation go on to the definition before d.
bool preallocates(TreeNode const* d, TreeNode const* b) {
    switch (d->idUse) {
        // These values come from outside the straight run of assignments, so they are accepted
        // without a look at their size.
        case idUse::InVar:
        case idUse::Global:
        case idUse::Pers:
        case idUse::VarDefInFcn:
            return true;
        case idUse::VarAsg:
            return !isNonSizingWholeAssignment(d);
        case idUse::VarAsgCell:
        case idUse::VarAsgIx:
        case idUse::VarAsgIxCol:
        case idUse::VarAsgIdxDot: {
            // An indexed write in the same loop as b is part of the growth itself and proves
            // nothing. One outside that loop may have set the size beforehand.
            if (has(d, ca::core::CX_LOOP) && d->getEnclosingLoop() == b->getEnclosingLoop()) return false;
            // x(1) = 0 leaves one element and is passed over, while x(10) = 0 and x(1,1) = 0 are
            // accepted: the test wants a sole index equal to 1.
            TreeNode const* p = d->parent;
            bool const indexedByOne = (p->is(TKIND::SUBSCR) || p->is(TKIND::CELL)) && p->left == d &&
                                      p->right->next->isNull() && ca::core::isNumericLiteralEqualTo(p->right, 1);
            return !indexedByOne;
        }
        default:
            return false;
    }
}

void checkCellConcatenation(ca::stage::StageContext& context, TreeNode const* literal);

}  // namespace

// Follows the definition links backwards from b. With x = zeros(1,10) before the loop that
// assignment is returned; with x = [] it is passed over and the search goes on to earlier
// definitions, ending in the null node if none sizes x.
TreeNode const* findPreallocation(TreeNode const* b) {
    if (b->isOuterVariable()) return b;
    std::uint32_t position = b->getPos();
    TreeNode const* d = b->definition;
    for (int steps = 0; steps < kMaxPreallocationSteps; ++steps) {
        // At a join of several definitions just the left branch is followed.
        while (d->is(TKIND::JOIN)) {
            if (d->getPos() > position) return ca::core::nullNode();
            d = d->left;
        }
        // Each step has to stay at or before the last position. A definition further down the
        // source, as a loop can supply, ends the search without a result.
        if (d->isNull() || d->getPos() > position) return ca::core::nullNode();
        // A definition that is no identifier must still carry text, otherwise the tree is broken
        // and the exception is raised. It is accepted solely for a nested function's definition.
        if (!d->is(TKIND::ID)) {
            if (d->getText().size() == 0) throw ca::utils::FatalInternalException();
            return d->idUse == idUse::VarDefInFcn ? d : ca::core::nullNode();
        }
        if (preallocates(d, b)) return d;
        position = d->getPos();
        d = d->definition;
    }
    // Running out of steps looks the same to the caller as finding no preallocation, so the growth
    // message may then be given.
    return ca::core::nullNode();
}

namespace {

// The inverse tests come first and return even when they report nothing, so a product with an
// inverse as a factor does not reach the Hermitian test.
void checkProduct(ca::stage::StageContext& context, TreeNode const* y) {
    TreeNode const* l = y->left;
    TreeNode const* r = y->right;
    auto isInverse = [](TreeNode const* v) {
        return v->is(TKIND::CALL) && v->left->is(TKIND::ID) && v->left->idKey == IdKey::K_inv;
    };
    TreeNode const* fromLeft = l->getLastLeftDescendant();
    TreeNode const* fromRight = r->getLastLeftDescendant();
    // The factor is resolved first, so an inverse stored in a variable counts as well as a direct
    // call. Nothing is reported if the leftmost leaves of both factors carry the same value.
    if (isInverse(ca::core::resolveAssignedValue(l))) {
        if (fromLeft->value != fromRight->value) report(context, ca::ids::msg::MINV(), fromLeft);
        return;
    }
    if (isInverse(ca::core::resolveAssignedValue(r))) {
        if (fromLeft->value != fromRight->value) report(context, ca::ids::msg::MINV(), fromRight);
        return;
    }
    // Products group from the left, so x*A'*A arrives as (x*A')*A: m is A', r is A, and the
    // message goes to the A inside the transpose. x*A*A' is caught by the other branch. Without an
    // outer left product there is nothing to regroup.
    if (!l->is(TKIND::MUL)) return;
    TreeNode const* m = l->right;
    auto isTranspose = [](TreeNode const* n) { return n->is(TKIND::TRANS) || n->is(TKIND::DOTTRANS); };
    TreeNode const* at = ca::core::nullNode();
    if (m->is(TKIND::ID)) {
        if (isTranspose(r) && r->left->is(TKIND::ID) && r->left->value == m->value) at = m;
    } else if (isTranspose(m) && m->left->is(TKIND::ID) && r->is(TKIND::ID) && m->left->value == r->value) {
        at = m->left;
    }
    if (!at->isNull())
        context.out.addItem(
            makeBuiltinMessageItemWithArgument(context.dictionary, ca::ids::msg::MHERM(), at->getText().str()), at);
}

void checkTextSizes(ca::stage::StageContext& context, TreeNode const* y) {
    if (has(y, ca::core::CX_SCALAR)) return;
    TreeNode const* a = ca::core::resolveAssignedValue(y->left);
    TreeNode const* b = ca::core::resolveAssignedValue(y->right);
    if (!a->is(TKIND::CHARVECTOR) || !b->is(TKIND::CHARVECTOR)) return;
    std::uint32_t const la = ca::core::unquotedLength(a);
    std::uint32_t const lb = ca::core::unquotedLength(b);
    // 'abc' == 'ab' has lengths 3 and 2 and is reported. A length of 1 is let through because a
    // single character is compared with every element of the other text.
    if (la > 1 && lb > 1 && la != lb) report(context, ca::ids::msg::STRSZ(), y);
}

// If both sides are NaN calls, the left one is taken as the NaN and the right one as the operand.
// The message is given in either mode; withFix is set for == and ~= alone, which have an isnan
// equivalent.
void checkNanComparison(ca::stage::StageContext& context, TreeNode const* y, bool withFix) {
    TreeNode const* other;
    if (isNanCall(y->left)) other = y->right;
    else if (isNanCall(y->right)) other = y->left;
    else return;
    report(context, ca::ids::msg::FNAN(), y);
    if (!withFix) return;
    // Outer parentheses are dropped since the call supplies its own: (x) ~= NaN becomes ~isnan(x).
    TreeNode const* operand = ca::core::skipParens(other);
    std::u16string text = y->is(TKIND::EQ) ? u"isnan(" : u"~isnan(";
    text += sourceText(context, ca::core::subtreeFirstPosition(operand), ca::core::subtreeLastPosition(operand));
    text += u")";
    context.out.addItem(makeBuiltinFixItem(context.dictionary, ca::ids::fix::FNANf()));
    // The replacement spans the whole comparison, from the first position of its left side to the
    // last of its right side.
    context.out.replacePosition(ca::core::subtreeFirstPosition(y), ca::core::subtreeLastPosition(y), text);
}

void checkUnreadStructure(ca::stage::StageContext& context, TreeNode const* y) {
    if (y->idUse != idUse::VarAsgDot && y->idUse != idUse::VarAsgIdxDot) return;
    if (y->dataType != ca::core::DT_STRUCT || (y->getUseFlags() & ca::core::useFlag::USE1)) return;
    // A use inside a nested function is not judged from this node's flags, so shared variables are
    // left alone, as are names listed in the parameters.
    if (context.params.contains(y->getText()) || isSharedWithNested(context, y)) return;
    report(context, ca::ids::msg::STRNU(), y);
}

void checkCondition(ca::stage::StageContext& context, TreeNode const* y) {
    bool const scalar = has(y, ca::core::CX_SCALAR);
    bool const cond = has(y, ca::core::CX_COND);
    if (!scalar && !cond) return;
    TreeNode const* v = ca::core::resolveAssignedValue(y);
    // Resolving to the node itself means that no assigned value was found, so there is nothing to
    // judge.
    if (v == y) return;
    // The two tests are independent: an identifier standing in both contexts can receive both
    // messages.
    if (scalar && ca::core::isMatrixLike(v)) report(context, ca::ids::msg::BDSCI(), y);
    if (cond && ca::core::getResultClass(v) == 0) report(context, ca::ids::msg::BDLGI(), y);
}

void checkFindSubscript(ca::stage::StageContext& context, TreeNode const* subscr) {
    for (TreeNode const* i = subscr->right; !i->isNull(); i = i->next) {
        // An index variable is traced to its assignment, so idx = find(x); A(idx) is treated like
        // A(find(x)).
        TreeNode const* f = i->is(TKIND::ID) ? ca::utils::getAssignmentSource(const_cast<TreeNode*>(i)) : i;
        if (!f->is(TKIND::CALL) || !f->left->is(TKIND::ID) || f->left->idKey != IdKey::K_find) continue;
        // Exactly one argument is required: find(x, 1) limits the number of results and cannot be
        // replaced by the mask x. The context is asked of the index i, not of the call, which may
        // stand in another statement.
        if (f->right->isNull() || !f->right->next->isNull() || !has(i, ca::core::CX_TOPSUB)) continue;
        TreeNode const* p = i->parent;
        if (p->is(TKIND::SUBSCR) && p->left->is(TKIND::DOT)) continue;
        // The message goes to the index in this subscript, while the edit below applies to the
        // find call, which for a variable lies in its assignment.
        report(context, ca::ids::msg::FNDSB(), i->is(TKIND::ID) ? i : f->left);
        context.out.addItem(makeBuiltinFixItem(context.dictionary, ca::ids::fix::FNDSBf()));
        context.out.strip(f, 1);
    }
}

// Runs for reads and writes alike: the growth and sparse tests need an indexed target that is not
// a parameter, but the find test at the end applies to any subscript.
void checkIndexedAssignment(ca::stage::StageContext& context, TreeNode const* y) {
    TreeNode const* b = y->left;
    bool const target = b->is(TKIND::ID) && isIndexedTarget(b->idUse) && !context.params.contains(b->getText());
    bool const codeGen = context.switches.codeGen;
    if (target) {
        bool stop = false;
        if (codeGen) {
            // For code generation a missing full definition is reported first, and stop then keeps
            // the loop test from adding a second message for the same target.
            if (!(b->getUseFlags() & ca::core::useFlag::FULL) && !isSharedWithNested(context, b)) {
                report(context, ca::ids::msg::EMVDF(), b);
                // A lone end+1, as in x(end+1) = v, is exempt from the code generation growth
                // message, here and in the loop below.
                stop = true;
            } else if (ca::core::hasEndPlusIntegerIndex(y) && !isSingleEndPlusOne(y)) {
                report(context, ca::ids::msg::EMGRO(), b);
                stop = true;
            }
        }
        if (!stop && has(y, ca::core::CX_LOOP)) {
            for (TreeNode const* i = y->right; !i->isNull(); i = i->next) {
                switch (i->kind) {
                    case TKIND::LB:
                    case TKIND::COLON:
                    case TKIND::INT:
                    case TKIND::HEX:
                    case TKIND::BINARY:
                        // This continue belongs to the for loop: constant, colon and bracketed
                        // indices are skipped and the next index is examined. The break under
                        // default leaves just the switch.
                        continue;
                    default:
                        break;
                }
                // An end+integer index extends the array whatever its size was, so no
                // preallocation is looked for. Other indices count as growth when none is found; a
                // loop counting down is excluded because its first write already reaches the
                // highest index.
                bool grows = ca::core::isEndPlusInteger(i);
                if (!grows)
                    grows = !has(y, ca::core::CX_DOWNLOOP) && !has(y, ca::core::CX_PFOR) &&
                            !ca::core::call::isCallTo(i, IdKey::K_end) && findPreallocation(b)->isNull();
                if (!grows) continue;
                if (!codeGen)
                    report(context, has(b, ca::core::CX_SCRIPT) ? ca::ids::msg::SAGROW() : ca::ids::msg::AGROW(), b);
                else if (!isSingleEndPlusOne(y))
                    report(context, ca::ids::msg::EMGRO(), b);
                // One growing index is enough, so x(i, j) gets a single message.
                break;
            }
        }
    }
    // Independent of stop and of the growth result, so a sparse target in a loop may get this
    // message in addition.
    if (target && b->dataType == ca::core::DT_SPARSE && has(y, ca::core::CX_LOOP))
        report(context, ca::ids::msg::SPRIX(), b);
    checkFindSubscript(context, y);
}

// Brace indexing of something that may be a cell array.
bool isCellContent(TreeNode const* x) {
    // Callers must have checked for CELL already; another kind here is an internal error.
    if (!x->is(TKIND::CELL)) throw ca::utils::FatalInternalException();
    auto const t = x->left->dataType;
    // An undetermined type counts as a cell array too.
    return t == ca::core::DT_UNK || t == ca::core::DT_CELL || t == ca::core::DT_UNKNOWN;
}

bool takesAllContents(TreeNode const* x) {
    if (!x->is(TKIND::CELL)) return false;
    TreeNode const* i = x->right;
    // Matches c{:} but neither c{1:3}, whose colon has operands, nor c{:,1}, which has a second
    // index.
    return i->is(TKIND::COLON) && i->left->isNull() && i->right->isNull() && i->next->isNull() && isCellContent(x);
}

// Expects a literal with exactly one row, which checkExpressionNode makes sure of before the call;
// row is read here without a test.
void checkCellConcatenation(ca::stage::StageContext& context, TreeNode const* literal) {
    TreeNode const* row = literal->left;
    TreeNode const* first = row->left;
    if (first->isNull()) return;
    // A lone element such as {c{1}} gets its own message without a fix, whatever its index.
    if (first->next->isNull()) {
        if (first->is(TKIND::CELL) && isCellContent(first)) report(context, ca::ids::msg::CCAT1(), first);
        return;
    }
    // Each matching element gets its own message with a complete rewrite of the literal, so {a{:},
    // b{:}} yields two messages, each with the edits for [a(:)', b(:)'].
    for (TreeNode const* x = first; !x->isNull(); x = x->next) {
        if (!takesAllContents(x)) continue;
        auto const range = ca::core::subtreePositionRange(x);
        context.out.addItem(makeBuiltinMessageItem(context.dictionary, ca::ids::msg::CCAT()),
                            ca::astapi::SourceRange(range.first, range.last));
        context.out.addItem(makeBuiltinFixItem(context.dictionary, ca::ids::fix::CCATf()));
        std::uint32_t const open = literal->getPos();
        std::uint32_t const close = ca::core::subtreeLastPosition(literal);
        context.out.replacePosition(open, open, u"[");
        for (TreeNode const* e = first; !e->isNull(); e = e->next) {
            auto const r = ca::core::subtreePositionRange(e);
            if (takesAllContents(e)) {
                // The edit starts right after the indexed expression and replaces its brace part.
                // Together with the outer edits {c{:}, x} becomes [c(:)', {x}]: the other elements
                // are wrapped in braces so that the brackets join cells with cells.
                context.out.replacePosition(ca::core::subtreeLastPosition(e->left) + 1, r.last, u"(:)'");
            } else {
                // The whole element is rewritten: an insertion after the last
                // element would touch the replaced closing brace.
                context.out.replacePosition(r.first, r.last, u"{" + sourceText(context, r.first, r.last) + u"}");
            }
        }
        context.out.replacePosition(close, close, u"]");
    }
}

}  // namespace

void checkExpressionNode(ca::stage::StageContext& context, TreeNode const* y) {
    switch (y->kind) {
        case TKIND::LC:
            // Literals with several rows are skipped, as the rewrite handles one row.
            if (!context.switches.codeGen && y->left->is(TKIND::ROW) && y->left->next->isNull())
                checkCellConcatenation(context, y);
            break;
        case TKIND::MUL:
            checkProduct(context, y);
            break;
        case TKIND::EQ:
        case TKIND::NE:
            checkTextSizes(context, y);
            checkNanComparison(context, y, true);
            break;
        case TKIND::LT:
        case TKIND::GT:
        case TKIND::LE:
        case TKIND::GE:
            // No fix is offered for the ordering comparisons, because isnan does not express them.
            checkNanComparison(context, y, false);
            break;
        case TKIND::ID:
            checkUnreadStructure(context, y);
            checkCondition(context, y);
            break;
        case TKIND::CELL:
            // Brace indexing is left out for code generation, whereas SUBSCR nodes are checked in
            // both modes.
            if (!context.switches.codeGen) checkIndexedAssignment(context, y);
            break;
        case TKIND::SUBSCR:
            checkIndexedAssignment(context, y);
            break;
        default:
            break;
    }
}

}  // namespace ca::lint
