// The value queries of the Expression entity: texts, integers, literals of
// cells and matrices, scalars and function handles.
#include <algorithm>
#include <climits>
#include <string_view>

#include "core/Accessors.hpp"
#include "core/LiteralTests.hpp"
#include "core/SharedTreeUtils.hpp"
#include "core/TreeUtils.hpp"
#include "platform/base/Exception.hpp"
#include "rulesystem/Expression.hpp"
#include "rulesystem/ExpressionValueTests.hpp"
#include "rulesystem/FilterWithCondition.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;
using ca::usedef::SetterStyle;

// Decides whether an expression stands for a given literal. Each query builds a condition filter
// over this one through passWhen; its test lets the setter style pick a node and examines that
// node, but the filter yields the expression that was asked about. selectValue, isTextLiteral and
// isIntegerLiteral are also used by other queries, so they work on bare nodes and need no filter
// state.
const TreeNode* selectValue(const TreeNode* node, SetterStyle style) {
    return ca::utils::selectNode(const_cast<TreeNode*>(node), static_cast<std::uint32_t>(style));
}

bool isTextLiteral(const TreeNode* node, std::u16string_view text, ca::core::LetterCase letterCase) {
    return letterCase == ca::core::LetterCase::CaseSensitive ? ca::core::isQuotedTextOfForm(node, text)
                                                             : ca::core::isQuotedTextOfFormIgnoreCase(node, text);
}

bool isIntegerLiteral(const TreeNode* node, int value, SetterStyle style) {
    auto* n = const_cast<TreeNode*>(node);
    // Two styles pass the whole node to a utility of their own, and the other two are resolved
    // here in steps. A style outside the four leaves the switch and matches nothing.
    switch (style) {
    case SetterStyle::AnyUseIfNoPartial:
        return ca::utils::evaluatesToInteger(n, value);
    case SetterStyle::SingleUse:
        return ca::utils::isAssignedNumericLiteralEqualTo(n, value);
    case SetterStyle::AnyIgnorePartial:
    case SetterStyle::NoSetter: {
        // The signs come off before the style selects, so for -x the selection works on x. The
        // sign then moves to the other side of the comparison: -x against 5 becomes x against -5,
        // which holds when x stands for -5.
        auto const [operand, positive] = ca::core::stripUnarySign(n);
        // The negation of INT_MIN does not fit into an int and would be undefined behaviour, so
        // this case is answered before -value is computed.
        if (!positive && value == INT_MIN) return false;
        return ca::core::isSignedNumericLiteralEqualTo(selectValue(operand, style), positive ? value : -value);
    }
    }
    return false;
}

namespace {

bool isIdentifier(const TreeNode* node) { return node->getKind() == TKIND::ID; }
bool isTextKind(const TreeNode* node) {
    return node->getKind() == TKIND::CHARVECTOR || node->getKind() == TKIND::STRING;
}
bool isNumberLiteral(const TreeNode* node) {
    switch (node->getKind()) {
    case TKIND::INT:
    case TKIND::DOUBLE:
    case TKIND::HEX:
    case TKIND::BINARY:
        return true;
    default:
        return false;
    }
}
// The style applies to an identifier only.
const TreeNode* selectForIdentifier(const TreeNode* node, SetterStyle style) {
    return isIdentifier(node) ? selectValue(node, style) : node;
}
std::u16string_view unquoted(const TreeNode* node) {
    std::u16string_view t(node->text.data(), node->text.size());
    // The minimum length keeps a lone quote from serving as both ends. 'ab' becomes ab, '' becomes
    // the empty text, and a text whose ends differ stays whole. Quotes doubled inside the text
    // stay doubled. The result is a view into the node's own text and must not outlive it.
    if (t.size() >= 2 && ((t.front() == u'\'' && t.back() == u'\'') || (t.front() == u'"' && t.back() == u'"')))
        t = t.substr(1, t.size() - 2);
    return t;
}

bool isCellOfCharLiterals(const TreeNode* cell, SetterStyle elementStyle) {
    const TreeNode* row = cell->getLeft();
    // A cell literal without a leading ROW counts as a broken tree and raises an internal error,
    // whereas a row without elements is an ordinary no.
    if (row->isNull() || row->getKind() != TKIND::ROW) throw ca::utils::FatalInternalException();
    // One failing element settles the answer. {'a', 'b'; 'c'} passes and {'a', 1} does not; a
    // STRING element fails too, since only CHARVECTOR counts here.
    for (; !row->isNull() && row->getKind() == TKIND::ROW; row = row->getNext()) {
        const TreeNode* element = row->getLeft();
        if (element->isNull()) return false;
        for (; !element->isNull(); element = element->getNext())
            if (selectForIdentifier(element, elementStyle)->getKind() != TKIND::CHARVECTOR) return false;
    }
    return true;
}

bool isNumericScalar(const TreeNode* v) {
    // A bare literal passes without a look at its type. A signed one passes only in brackets: -5
    // alone is a UMINUS, which is neither a number literal nor an LB.
    if (isNumberLiteral(v)) return true;
    if (v->getKind() != TKIND::LB) return false;
    const TreeNode* row = v->getLeft();
    if (row->isNull() || row->getKind() != TKIND::ROW) return false;
    // A second row rules out [1; 2], and the sibling test on the element below rules out [1 2].
    if (!row->getNext()->isNull() && row->getNext()->getKind() == TKIND::ROW) return false;
    const TreeNode* element = row->getLeft();
    if (element->isNull() || !element->getNext()->isNull()) return false;
    // Just one minus is looked through: [-5] leads to the 5, while a second minus or a UPLUS
    // leaves a node that is no number literal.
    if (element->getKind() == TKIND::UMINUS) element = element->getLeft();
    if (element->isNull() || !isNumberLiteral(element)) return false;
    // In brackets the type of the row decides as well, so a literal in a row of any other type is
    // refused although the same literal passes on its own.
    return row->getDataType() == ca::core::DT_DOUBLE || row->getDataType() == ca::core::DT_FLINT;
}

// The condition filter that passes the node when the test holds.
template <class Test>
std::shared_ptr<Expression> passWhen(std::shared_ptr<Expression> source, Test test) {
    return std::make_shared<FilterWithCondition<Expression>>(
        std::move(source), [test = std::move(test)](const TreeNode* e) { return test(e) ? e : nullptr; });
}

}  // namespace

std::shared_ptr<Expression> Expression::evaluatesToLiteral(const std::u16string& text, SetterStyle style,
                                                           LetterCase letterCase) {
    return passWhen(shared_from_this(), [text, style, letterCase](const TreeNode* e) {
        return isTextLiteral(selectValue(e, style), text, letterCase);
    });
}

std::shared_ptr<Expression> Expression::evaluatesToLiteral(const std::forward_list<std::u16string>& texts,
                                                           SetterStyle style, LetterCase letterCase) {
    return passWhen(shared_from_this(), [texts, style, letterCase](const TreeNode* e) {
        // The selection does not depend on the text, so it is made once and its result is compared
        // with each text in turn.
        const TreeNode* v = selectValue(e, style);
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::u16string& t) { return isTextLiteral(v, t, letterCase); });
    });
}

std::shared_ptr<Expression> Expression::evaluatesToLiteral(int value, SetterStyle style) {
    return passWhen(shared_from_this(), [value, style](const TreeNode* e) { return isIntegerLiteral(e, value, style); });
}

std::shared_ptr<Expression> Expression::evaluatesToLiteral(const std::forward_list<int>& values, SetterStyle style) {
    return passWhen(shared_from_this(), [values, style](const TreeNode* e) {
        // Each value starts again from e, because isIntegerLiteral handles the signs and the
        // selection together with the value. An empty list matches nothing.
        return std::any_of(values.begin(), values.end(), [&](int v) { return isIntegerLiteral(e, v, style); });
    });
}

std::shared_ptr<Expression> Expression::evaluatesToPartialMatch(const std::u16string& text, SetterStyle style) {
    return passWhen(shared_from_this(), [text, style](const TreeNode* e) {
        const TreeNode* v = selectValue(e, style);
        // The search respects letter case. An empty search text is found at position 0, so every
        // CHARVECTOR or STRING then passes.
        return isTextKind(v) && unquoted(v).find(text) != std::u16string_view::npos;
    });
}

// Parentheses around the expression are removed before the style selects, so (x) is treated like
// x.
std::shared_ptr<Expression> Expression::evaluatesToCharacterLiteral(SetterStyle style) {
    return passWhen(shared_from_this(),
                    [style](const TreeNode* e) { return isTextKind(selectValue(ca::core::skipParens(e), style)); });
}

std::shared_ptr<Expression> Expression::evaluatesToCellArrayOfCharLiterals(SetterStyle cellStyle,
                                                                           SetterStyle elementStyle) {
    return passWhen(shared_from_this(), [cellStyle, elementStyle](const TreeNode* e) {
        // The two styles act on different levels: cellStyle finds the cell literal behind an
        // identifier, and elementStyle finds the text behind an identifier inside it. For c set to
        // {x}, the first leads from c to {x} and the second from x to its literal.
        const TreeNode* c = selectForIdentifier(e, cellStyle);
        return c->getKind() == TKIND::LC && isCellOfCharLiterals(c, elementStyle);
    });
}

std::shared_ptr<Expression> Expression::evaluatesToEmptyDoubleArray(SetterStyle style) {
    return passWhen(shared_from_this(), [style](const TreeNode* e) {
        const TreeNode* v = selectForIdentifier(e, style);
        if (v->getKind() != TKIND::LB) return false;
        const TreeNode* row = v->getLeft();
        // The ROW itself has to exist; an LB without any child gives false.
        return !row->isNull() && row->getKind() == TKIND::ROW && row->getLeft()->isNull();
    });
}

std::shared_ptr<Expression> Expression::evaluatesToNumericScalar(SetterStyle style) {
    return passWhen(shared_from_this(),
                    [style](const TreeNode* e) { return isNumericScalar(selectForIdentifier(e, style)); });
}

std::shared_ptr<Expression> Expression::evaluatesToFunctionHandle(ca::core::IdKey function, SetterStyle style) {
    return passWhen(shared_from_this(), [function, style](const TreeNode* e) {
        const TreeNode* parent = e->getParent();
        // The parent is that of the expression, not of the selected handle, so anything directly
        // under a SUBSCR is refused before a selection is made.
        if (parent->isNull() || parent->getKind() == TKIND::SUBSCR) return false;
        const TreeNode* v = selectValue(e, style);
        if (v->getKind() != TKIND::AT) return false;
        const TreeNode* operand = v->getLeft();
        // The operand has to be a plain ID whose use is marked as following an @, and names are
        // compared by key, not by text.
        return operand->getKind() == TKIND::ID && operand->idUse == ca::core::idUse::FunUseAt &&
               operand->getIdKey() == function;
    });
}

}  // namespace ca::rulesystem
