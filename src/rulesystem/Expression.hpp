// The entity of filters that yield expression nodes.
#pragma once

#include <forward_list>
#include <memory>
#include <string>
#include <vector>

#include "core/IdKey.hpp"
#include "core/LetterCase.hpp"
#include "core/NodeEnums.hpp"
#include "core/SetterStyle.hpp"
#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::context {
class ContextAnalysis;
}

namespace ca::rulesystem {

class FunctionCall;
class VariableLastDot;

class Expression : public virtual Filter, public std::enable_shared_from_this<Expression> {
public:
    // Keeps the file's context analysis.
    void start(CodeLookup& lookup) override;
    // The operator, operand, literal, call and index kinds, and the ignored
    // placeholder.
    bool acceptsNode(const ca::core::TreeNode* node) const override;

    std::shared_ptr<Expression> where(NodePredicate predicate);

    using SetterStyle = ca::usedef::SetterStyle;
    using LetterCase = ca::core::LetterCase;

    // Values. Each passes the node itself when the node selected for it by
    // the style holds the value.
    // A DUAL, CHARVECTOR or STRING whose text without its quotes is the text.
    std::shared_ptr<Expression> evaluatesToLiteral(const std::u16string& text, SetterStyle style,
                                                   LetterCase letterCase);
    std::shared_ptr<Expression> evaluatesToLiteral(const std::forward_list<std::u16string>& texts, SetterStyle style,
                                                   LetterCase letterCase);
    // Unary signs counted on both sides of the selection; the style applies
    // below the signs.
    std::shared_ptr<Expression> evaluatesToLiteral(int value, SetterStyle style);
    std::shared_ptr<Expression> evaluatesToLiteral(const std::forward_list<int>& values, SetterStyle style);
    // A CHARVECTOR or STRING whose unquoted text contains the text.
    std::shared_ptr<Expression> evaluatesToPartialMatch(const std::u16string& text, SetterStyle style);
    // A CHARVECTOR or STRING, parentheses looked through.
    std::shared_ptr<Expression> evaluatesToCharacterLiteral(SetterStyle style);
    // A cell literal whose rows are non-empty and hold character vectors only.
    std::shared_ptr<Expression> evaluatesToCellArrayOfCharLiterals(SetterStyle cellStyle, SetterStyle elementStyle);
    // A matrix literal whose first row is empty.
    std::shared_ptr<Expression> evaluatesToEmptyDoubleArray(SetterStyle style);
    // A number literal, or [n] typed double or flint.
    std::shared_ptr<Expression> evaluatesToNumericScalar(SetterStyle style);
    // A handle @function, not used as an index of a variable.
    std::shared_ptr<Expression> evaluatesToFunctionHandle(ca::core::IdKey function, SetterStyle style);

    // Type, context, call and field.
    std::shared_ptr<Expression> isCondition();
    // The type stored in the node itself.
    std::shared_ptr<Expression> isDataType(ca::core::DataType type);
    std::shared_ptr<Expression> isDataType(std::forward_list<ca::core::DataType> types);
    std::shared_ptr<Expression> isKnownDataType();
    // Drops an expression whose value is a call name(...) of one of the names.
    std::shared_ptr<Expression> notSetBySimpleFunctions(const std::vector<ca::core::IdKey>& functions,
                                                        SetterStyle style);
    // The next argument when the value of this one satisfies the predicate,
    // else this one.
    std::shared_ptr<Expression> getNextArgumentIf(NodePredicate predicate);
    // The CALL or DCALL of one of the names that the expression stands for.
    std::shared_ptr<FunctionCall> isFunctionCall(ca::core::IdKey function, SetterStyle style);
    std::shared_ptr<FunctionCall> isFunctionCall(const std::forward_list<ca::core::IdKey>& functions,
                                                 SetterStyle style);
    // The DOT spelling the dotted name that the expression stands for.
    std::shared_ptr<FunctionCall> isDottedFunctionCall(const std::vector<ca::core::IdKey>& names, SetterStyle style);
    // The DOT variable.field that the expression stands for.
    std::shared_ptr<VariableLastDot> resolvesToVariableIndexWithField(ca::core::IdKey field, SetterStyle style);

    // Null until the first start; the lookup of the file being evaluated
    // owns it.
    ca::context::ContextAnalysis* getContextAnalysis() const;
};

}  // namespace ca::rulesystem
