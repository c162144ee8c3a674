// The reduction recogniser: which operator, in which shape, combines the
// assigned variable with the rest of its right side.
#include "lint/OperatorAnalyzer.hpp"

#include <vector>

#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"

namespace ca::parfor {

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;
using Result = OperatorAnalyzer::Result;

// The default result carries kNoOperator and kPlainForm, so two failed matches have equal ids.
Result invalid() { return {}; }
// Form 0 stands for a function call and is the only one that fills in function; 1 to 4 are
// concatenations, 5 and 6 products, and 7 is a plain operator chain.
Result valid(TKIND kind, std::uint32_t form, std::uint32_t function = 0) {
    return {true, OperatorAnalyzer::UniqueId(static_cast<std::uint16_t>(kind), form, function)};
}

std::uint32_t listLength(TreeNode const* first, std::uint32_t limit) {
    // Counting stops at the limit, so a long list costs no more than a short one. To test for
    // exactly two elements the limit must be 3, or longer lists would pass as well.
    std::uint32_t n = 0;
    for (; !first->isNull() && n < limit; first = first->next) ++n;
    return n;
}

// Whether o is an operand of a chain of op (PLUS for PLUS and MINUS, where
// only a left operand of a MINUS counts), looking through parentheses.
bool inChain(TreeNode const* top, TreeNode const* o, TKIND op) {
    std::vector<TreeNode const*> work{top};
    while (!work.empty()) {
        TreeNode const* n = work.back();
        work.pop_back();
        if (n->isNull()) continue;
        switch (n->kind) {
            case TKIND::PLUS:
            case TKIND::MINUS:
                if (op != TKIND::PLUS) break;
                // Operands are compared as nodes, not by name. The right side of a MINUS is
                // neither compared nor pushed, because a variable there is negated: x = (x - a) +
                // b matches through the parentheses, x = a - x does not.
                if (n->left == o || (n->right == o && n->is(TKIND::PLUS))) return true;
                if (n->is(TKIND::PLUS)) work.push_back(n->right);
                work.push_back(n->left);
                break;
            case TKIND::DOTMUL:
            case TKIND::AND:
            case TKIND::OR:
                // A different operator ends the chain: x .* a .* b matches through its inner
                // DOTMUL, while in (x + a) .* b the PLUS is popped and dropped.
                if (n->kind != op) break;
                if (n->left == o || n->right == o) return true;
                work.push_back(n->right);
                work.push_back(n->left);
                break;
            case TKIND::PARENS:
                work.push_back(ca::core::parens::getExpression(n));
                break;
            default:
                break;
        }
    }
    return false;
}

Result matchReduction(TreeNode const* n, TreeNode const* o) {
    while (n->is(TKIND::PARENS)) n = ca::core::parens::getExpression(n);
    switch (n->kind) {
        case TKIND::LB: {
            TreeNode const* row = n->left;
            std::uint32_t const rows = listLength(row, 3);
            if (rows == 1 && listLength(row->left, 3) == 2) {
                // [x, e] gives form 1 and [e, x] form 2, since appending and prepending build
                // different results.
                if (row->left == o) return valid(TKIND::LB, 1);
                if (row->left->next == o) return valid(TKIND::LB, 2);
                return invalid();
            }
            if (rows == 2 && listLength(row->left, 2) == 1 && listLength(row->next->left, 2) == 1) {
                // The stacked shapes, one element per row: [x; e] is form 3 and [e; x] form 4.
                if (row->left == o) return valid(TKIND::LB, 3);
                if (row->next->left == o) return valid(TKIND::LB, 4);
            }
            return invalid();
        }
        case TKIND::PLUS:
        case TKIND::MINUS:
            // MINUS is filed under PLUS, so x = x + a and x = x - b count as the same reduction.
            return inChain(n, o, TKIND::PLUS) ? valid(TKIND::PLUS, OperatorAnalyzer::kPlainForm) : invalid();
        case TKIND::MUL:
            // Matrix multiplication does not commute, so the side of x is part of the form. Only a
            // direct operand counts: x * a * b has another MUL on its left and fails.
            if (n->left == o) return valid(TKIND::MUL, 5);
            if (n->right == o) return valid(TKIND::MUL, 6);
            return invalid();
        case TKIND::DOTMUL:
        case TKIND::AND:
        case TKIND::OR:
            return inChain(n, o, n->kind) ? valid(n->kind, OperatorAnalyzer::kPlainForm) : invalid();
        case TKIND::SUBSCR:
        case TKIND::CALL:
            // The id keeps the symbol of the function but not the position of x among the two
            // arguments.
            if (n->left->is(TKIND::ID) && listLength(n->right, 3) == 2) return valid(TKIND::CALL, 0, n->left->value);
            return invalid();
        default:
            return invalid();
    }
}

}  // namespace

Result OperatorAnalyzer::match(TreeNode const* x) {
    // x must be the direct target, because its back link is taken to be the assignment whose right
    // side is searched.
    TreeNode const* r = x->backLink->right;
    TreeNode const* o = ca::core::findIdWithValue(r, x->value);
    if (o->isNull()) return invalid();
    return matchReduction(r, o);
}

void OperatorAnalyzer::analyze(TreeNode const* x) {
    // One object describes one assignment; later ones are compared with it through isSameOperator.
    if (assigned_ != nullptr) throw ca::utils::FatalInternalException();
    assigned_ = x;
    Result const r = match(x);
    valid_ = r.valid;
    id_ = r.id;
}

bool OperatorAnalyzer::isSameOperator(TreeNode const* y) const {
    // Two assignments that are both no reduction compare as equal, so a caller that needs a real
    // reduction must also ask isValid.
    Result const r = match(y);
    return r.valid == valid_ && r.id.operatorKind == id_.operatorKind && r.id.form == id_.form &&
           r.id.function == id_.function;
}

bool OperatorAnalyzer::isVariableFunctionCall(ca::core::SymbolTable const& symbols) const {
    // The form test keeps other reductions, whose function stays 0, from being read as symbol 0.
    // The range test must come before getRecord.
    if (id_.form != 0 || id_.function >= symbols.getRecordCount()) return false;
    auto const c = symbols.getRecord(id_.function).clue;
    return c == ca::core::clue::Vd || c == ca::core::clue::Va || c == ca::core::clue::Vu;
}

}  // namespace ca::parfor
