// Tests and text conversions that the string rules make on a match.
#include "messagegen/StringRuleHelpers.hpp"

#include <vector>

#include "core/Accessors.hpp"
#include "core/TextUtils.hpp"
#include "core/TreeUtils.hpp"

namespace ca::messagegen {

using ca::core::TKIND;
using ca::core::TreeNode;

// Powers and transposes answer true wherever they stand. A unary operator does so only as the
// right operand of a power: the -x of 2^-x gives true, while a unary node on the left of the power
// gives false.
bool needsParentheses(const TreeNode* node) {
    switch (node->getKind()) {
    case TKIND::EXP:
    case TKIND::DOTEXP:
    case TKIND::TRANS:
    case TKIND::DOTTRANS:
        return true;
    case TKIND::NOT:
    case TKIND::UMINUS:
    case TKIND::UPLUS: {
        const TreeNode* parent = node->getParent();
        return !parent->isNull() && (parent->is(TKIND::EXP) || parent->is(TKIND::DOTEXP)) &&
               parent->getRight() == node;
    }
    default:
        return false;
    }
}

// Turns 'say "it''s"' into "say ""it's""". Text that is not single-quoted comes back unchanged.
std::u16string toStringLiteral(std::u16string text) {
    if (!ca::utils::isSingleQuoted(ca::utils::StringReference(text))) return text;
    // Inner double quotes are doubled before the delimiters are replaced; afterwards the new
    // delimiters would be doubled too.
    text = ca::utils::replaceAll(std::move(text), u"\"", u"\"\"");
    text.front() = u'"';
    text.back() = u'"';
    // Halved only once the outer quotes are replaced. In the empty literal '' the two delimiters
    // would otherwise merge into one character.
    return ca::utils::replaceAll(std::move(text), u"''", u"'");
}

namespace {

// Depth first from the root, its own siblings left out.
bool containsIsstringCall(const TreeNode* root) {
    if (root->isNull()) return false;
    std::vector<const TreeNode*> stack{root};
    while (!stack.empty()) {
        const TreeNode* top = stack.back();
        if (ca::core::call::isCallTo(top, ca::core::IdKey::K_isstring)) return true;
        stack.pop_back();
        // Each child's next chain is followed, so every argument or statement in a list is
        // searched. The visiting order does not matter, since one hit settles the answer.
        for (const TreeNode* child : {top->getLeft(), top->getRight()})
            for (const TreeNode* n = child; !n->isNull(); n = n->getNext()) stack.push_back(n);
    }
    return false;
}

}  // namespace

// Finds one enclosing construct and searches only the part of it chosen below. An isstring call in
// a construct further out is not looked for.
bool isStringTestAbsent(const TreeNode* call) {
    namespace core = ca::core;
    const TreeNode* n = core::getEnclosingOfKinds(
        call, {TKIND::DCALL, TKIND::IF, TKIND::EQUALS, TKIND::EXPR, TKIND::PRINT, TKIND::WHILE, TKIND::ANON,
               TKIND::FOR, TKIND::PARFOR, TKIND::SWITCH, TKIND::CASE, TKIND::SPMD, TKIND::CLASSDEF});
    switch (n->getKind()) {
    case TKIND::IF:
        // Conditions are read in order up to the ELSE, and one isstring call in any of them gives
        // false. Which clause holds the call is not asked.
        for (const TreeNode* clause = core::ifStatement::getFirstClause(n); !clause->isNull();
             clause = clause->getNext()) {
            if (clause->is(TKIND::ELSE)) return true;
            if (!clause->is(TKIND::IFHEAD) && !clause->is(TKIND::ELSEIF)) continue;
            if (containsIsstringCall(core::conditional::getCondition(clause))) return false;
        }
        return true;
    case TKIND::SWITCH:
        return !containsIsstringCall(core::switchStatement::getExpression(n));
    case TKIND::WHILE:
        return !containsIsstringCall(core::conditional::getCondition(n));
    case TKIND::FOR:
    case TKIND::PARFOR:
        return !containsIsstringCall(core::loop::getRange(n));
    case TKIND::CASE:
        return !containsIsstringCall(core::caseClause::getValue(n));
    // Only the right side counts: tf = ischar(x) || isstring(x) gives false.
    case TKIND::EQUALS:
        return !containsIsstringCall(core::assignment::getRhs(n));
    // The whole class body is searched, so an isstring call anywhere in it gives false.
    case TKIND::CLASSDEF:
        return !containsIsstringCall(core::classdef::getBody(n));
    case TKIND::EXPR:
    case TKIND::PRINT:
        return !containsIsstringCall(core::statement::getExpression(n));
    case TKIND::ANON:
        return !containsIsstringCall(core::anonymousFunction::getBody(n));
    case TKIND::SPMD:
        return !containsIsstringCall(core::spmd::getArguments(n));
    default:  // DCALL, or no enclosing construct (the null node)
        return true;
    }
}

}  // namespace ca::messagegen
