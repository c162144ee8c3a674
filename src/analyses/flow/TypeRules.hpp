// The data-type rules of type inference that need no walk: how types
// combine, what an operator, a class name or a literal value gives, and the
// table of known functions whose results have a type.
#pragma once

#include <cstdint>

#include "core/NodeEnums.hpp"
#include "core/NumericLiteral.hpp"
#include "core/TreeNode.hpp"

namespace ca::types {

using ca::core::DataType;
using ca::core::TreeNode;

// The update rule: what a node of type `current` holds after being given t.
constexpr DataType updatedType(DataType current, DataType t) {
    if (t == ca::core::DT_UNKNOWN || current == t || current == ca::core::DT_UNK) return current;
    return current == ca::core::DT_UNKNOWN ? t : ca::core::DT_UNK;
}
// One step of combining the types of several definitions.
constexpr DataType combineDefinitionTypes(DataType r, DataType d) {
    if (r == ca::core::DT_UNKNOWN || r == d || d == ca::core::DT_UNK) return d;
    if (d == ca::core::DT_UNKNOWN) return r;
    return ca::core::DT_UNK;
}
// One step of combining the elements of a concatenation: a so far, then e.
DataType combineElementTypes(DataType a, DataType e);
// The type of a concatenation of the list that starts at first.
DataType combineListTypes(const TreeNode* first);

// How the operator rule types a binary operator: the kinds it types and the
// sparse case of each.
enum class OperatorRule : std::uint8_t {
    None,         // not typed by the operator rule
    Elementwise,  // the combined type
    LeftSparse,   // sparse only with a sparse left operand
    RightSparse,  // sparse only with a sparse right operand
    BothSparse,   // sparse only with both operands sparse
    Plus,         // as BothSparse, and two strings give a string
};
constexpr OperatorRule operatorRule(ca::core::TKIND op) {
    using ca::core::TKIND;
    switch (op) {
        case TKIND::DOTMUL:
        case TKIND::AND:
        case TKIND::OR:
        case TKIND::LT:
        case TKIND::GT:
        case TKIND::LE:
        case TKIND::GE:
        case TKIND::EQ:
        case TKIND::NE:
            return OperatorRule::Elementwise;
        case TKIND::DOTDIV:
        case TKIND::DOTEXP:
            return OperatorRule::LeftSparse;
        case TKIND::DOTLDIV:
            return OperatorRule::RightSparse;
        case TKIND::PLUS:
            return OperatorRule::Plus;
        case TKIND::MINUS:
        case TKIND::MUL:
        case TKIND::DIV:
        case TKIND::LDIV:
            return OperatorRule::BothSparse;
        default:
            return OperatorRule::None;
    }
}
// Whether the operator rule types nodes of this kind.
constexpr bool isTypedBinaryOperator(ca::core::TKIND op) { return operatorRule(op) != OperatorRule::None; }
// The operator rule for a binary operator node of kind op with operands L, R.
DataType binaryOperationType(ca::core::TKIND op, const TreeNode* left, const TreeNode* right);

// The type a class name denotes (an ID by its known identifier), 0 for none.
DataType dataTypeOfClassName(const TreeNode* name);
// The type of a parsed numeric literal value.
DataType dataTypeOfNumericValue(const ca::core::LiteralValue& value);
// A definite type: 1 to 11 and 14 to 20.
bool isConcreteDataType(DataType t);

// How the result of a known function is typed.
enum class CallRule : std::uint8_t {
    Other,          // any other known identifier: 0
    Give,           // give the fixed type
    GiveAll,        // give the fixed type to all targets
    Nothing,        // no type
    FirstArgument,  // with arguments, the first argument's type
    Concatenate,    // with arguments, the concatenation of the arguments
    SpDiags,        // 14 with 3 or more arguments
    Eig,            // 14 for one sparse argument and fewer than 2 targets
    AccumArray,     // 14 when a sixth and last argument is known true
    Lu,
    Chol,
    Ldl,
};
struct KnownCall {
    CallRule rule;
    DataType type;  // for Give and GiveAll
};
// The rule of a known identifier (Other for one not in the table).
KnownCall knownCallRule(IdKey key);

}  // namespace ca::types
