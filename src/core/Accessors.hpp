// Kind-checked accessors of the core tree, grouped by construct. Each checks
// the node's kind first and throws ca::utils::FatalInternalException for a
// kind it does not accept; a link that leads to the null node is passed
// through. Every node-returning accessor has a const and a modifiable form
// that share one implementation (impl::name).
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/IdKey.hpp"
#include "core/StringReference.hpp"
#include "core/TreeNode.hpp"

// Declares impl::name (const node in, modifiable node out) and the two forms.
#define VLINT_CORE_ACCESSOR(name)                                                  \
    namespace impl {                                                               \
    TreeNode* name(const TreeNode* node);                                          \
    }                                                                              \
    inline TreeNode* name(TreeNode* node) { return impl::name(node); }             \
    inline const TreeNode* name(const TreeNode* node) { return impl::name(node); }

namespace ca::core {

// Throws FatalInternalException unless the node has one of the kinds.
void requireKind(const TreeNode* node, std::initializer_list<TKIND> kinds);
inline bool isOneOf(const TreeNode* node, std::initializer_list<TKIND> kinds) {
    for (TKIND k : kinds)
        if (node->kind == k) return true;
    return false;
}

// ---- Expressions, calls and matrices ----

namespace unary {
// AT, TRANS, DOTTRANS, NOT, QUEST, UMINUS, UPLUS: the operand (must exist).
VLINT_CORE_ACCESSOR(getOperand)
}  // namespace unary

namespace call {
// LP, CALL, DCALL.
VLINT_CORE_ACCESSOR(getFunction)
VLINT_CORE_ACCESSOR(getArguments)
namespace impl {
TreeNode* getArgument(const TreeNode* node, std::uint32_t n);
}
// The n-th argument from 1; the null node when there are fewer; n = 0 throws.
inline TreeNode* getArgument(TreeNode* node, std::uint32_t n) { return impl::getArgument(node, n); }
inline const TreeNode* getArgument(const TreeNode* node, std::uint32_t n) { return impl::getArgument(node, n); }
// True for a CALL or DCALL with exactly n arguments; n = 0 throws.
bool hasArgumentCount(const TreeNode* node, std::uint32_t n);
inline bool isCallOrIndex(const TreeNode* node) {  // LP, CALL, DCALL
    return node->kind == TKIND::LP || node->kind == TKIND::CALL || node->kind == TKIND::DCALL;
}
inline bool isCall(const TreeNode* node) { return node->kind == TKIND::CALL || node->kind == TKIND::DCALL; }
inline bool isCallTo(const TreeNode* node, IdKey key) { return isCall(node) && node->left->idKey == key; }

// The CHARVECTOR arguments that name a parameter (enclosing single quotes
// ignored). LP, CALL, DCALL, or a FIELD inside a name=value argument.
namespace impl {
std::vector<TreeNode*> findMatchingParameter(const TreeNode* node,
                                             const std::function<bool(const TreeNode*)>& accept);
}
std::vector<TreeNode*> findMatchingParameter(TreeNode* node, const std::function<bool(const TreeNode*)>& accept);
std::vector<const TreeNode*> findMatchingParameter(const TreeNode* node,
                                                   const std::function<bool(const TreeNode*)>& accept);
std::vector<TreeNode*> findMatchingCaseInsensitiveParameter(TreeNode* node, ca::utils::StringReference name);
std::vector<const TreeNode*> findMatchingCaseInsensitiveParameter(const TreeNode* node,
                                                                  ca::utils::StringReference name);
std::vector<TreeNode*> findMatchingCaseSensitiveParameter(TreeNode* node, ca::utils::StringReference name);
std::vector<const TreeNode*> findMatchingCaseSensitiveParameter(const TreeNode* node,
                                                                ca::utils::StringReference name);
}  // namespace call

namespace field {
// FIELD: the right of the parent of the node's parent.
VLINT_CORE_ACCESSOR(getAssignedValue)
}  // namespace field

namespace index {
// DOTLP, DOT, CELL, SUBSCR.
VLINT_CORE_ACCESSOR(getBase)
VLINT_CORE_ACCESSOR(getIndex)
}  // namespace index

namespace dot {
VLINT_CORE_ACCESSOR(getObject)
VLINT_CORE_ACCESSOR(getField)
}  // namespace dot

namespace parens {
VLINT_CORE_ACCESSOR(getExpression)
}  // namespace parens

namespace anonymousFunction {
VLINT_CORE_ACCESSOR(getInputs)
VLINT_CORE_ACCESSOR(getBody)
}  // namespace anonymousFunction

namespace assignment {
VLINT_CORE_ACCESSOR(getLhs)
VLINT_CORE_ACCESSOR(getRhs)
}  // namespace assignment

namespace statement {
// EXPR, PRINT: the expression.
VLINT_CORE_ACCESSOR(getExpression)
// The first node of the body (see the statement shapes).
VLINT_CORE_ACCESSOR(getBody)
}  // namespace statement

bool isMatrix(const TreeNode* node);          // LB
bool isMatrixWithRows(const TreeNode* node);  // LB whose left is a ROW
bool isComment(const TreeNode* node);         // CELLMARK, COMMENT, BLKCOM, BLKEND

namespace matrix {
VLINT_CORE_ACCESSOR(getFirstRow)
// The first row; throws unless it is a ROW.
VLINT_CORE_ACCESSOR(getRow)
std::uint32_t countRows(const TreeNode* node);
bool hasMultipleRows(const TreeNode* node);
// One row without elements.
bool isEmpty(const TreeNode* node);
}  // namespace matrix

namespace cellArray {
VLINT_CORE_ACCESSOR(getFirstRow)
bool isEmpty(const TreeNode* node);
}  // namespace cellArray

namespace row {
VLINT_CORE_ACCESSOR(getFirstElement)
VLINT_CORE_ACCESSOR(getNextRow)
// 1 plus the ROW nodes that follow without interruption.
std::int32_t countRows(const TreeNode* node);
// The number of elements when all are numeric literals (UMINUS looked
// through), else -1.
std::int32_t countNumericLiterals(const TreeNode* node);
}  // namespace row

// ---- Statements and control flow ----

namespace conditional {
VLINT_CORE_ACCESSOR(getCondition)  // ELSEIF, WHILE, IFHEAD
}

namespace ifStatement {
VLINT_CORE_ACCESSOR(getFirstClause)
}

namespace loop {
VLINT_CORE_ACCESSOR(getControl)   // WHILE, FOR, PARFOR
VLINT_CORE_ACCESSOR(getVariable)  // FOR, PARFOR
VLINT_CORE_ACCESSOR(getRange)     // FOR, PARFOR
}  // namespace loop

namespace parfor {
// The first option expression; throws when the header is absent.
VLINT_CORE_ACCESSOR(getOptions)
}  // namespace parfor

namespace spmd {
VLINT_CORE_ACCESSOR(getArguments)
}

namespace switchStatement {
VLINT_CORE_ACCESSOR(getExpression)
VLINT_CORE_ACCESSOR(getFirstCase)
// Simple case values: literals and names, also inside cell-array alternatives.
std::uint64_t countCaseValues(const TreeNode* node);
}  // namespace switchStatement

namespace caseClause {
VLINT_CORE_ACCESSOR(getValue)
VLINT_CORE_ACCESSOR(getNextCase)
}  // namespace caseClause

namespace tryStatement {
VLINT_CORE_ACCESSOR(getCatch)
}

namespace catchClause {
VLINT_CORE_ACCESSOR(getIdentifier)
}

namespace global {
VLINT_CORE_ACCESSOR(getFirstName)  // throws when there is none
}

namespace persistent {
VLINT_CORE_ACCESSOR(getFirstName)  // throws when there is none
}

// ---- Functions, argument blocks and validation ----

namespace function {
VLINT_CORE_ACCESSOR(getName)
VLINT_CORE_ACCESSOR(getInputs)
VLINT_CORE_ACCESSOR(getOutputs)
VLINT_CORE_ACCESSOR(getBody)
VLINT_CORE_ACCESSOR(getArgumentsBlocks)
}  // namespace function

namespace prototype {
VLINT_CORE_ACCESSOR(getName)
VLINT_CORE_ACCESSOR(getInputs)
VLINT_CORE_ACCESSOR(getOutputs)
}  // namespace prototype

namespace argumentsBlock {
VLINT_CORE_ACCESSOR(getAttributes)
VLINT_CORE_ACCESSOR(getArguments)
}  // namespace argumentsBlock

namespace argument {
VLINT_CORE_ACCESSOR(getValidation)
VLINT_CORE_ACCESSOR(getName)
VLINT_CORE_ACCESSOR(getStructName)
VLINT_CORE_ACCESSOR(getFieldName)
VLINT_CORE_ACCESSOR(getDefaultValue)
}  // namespace argument

namespace validation {
VLINT_CORE_ACCESSOR(getName)
VLINT_CORE_ACCESSOR(getClass)
VLINT_CORE_ACCESSOR(getSize)
VLINT_CORE_ACCESSOR(getValidators)
}  // namespace validation

// ---- Class definitions ----

namespace classdef {
VLINT_CORE_ACCESSOR(getAttributes)
VLINT_CORE_ACCESSOR(getName)
VLINT_CORE_ACCESSOR(getFirstSuperclass)
// The superclass names, ordered by character code, without duplicates.
std::set<std::u16string> getSuperclasses(const TreeNode* node);
VLINT_CORE_ACCESSOR(getBody)
VLINT_CORE_ACCESSOR(getFirstPropertiesBlock)
VLINT_CORE_ACCESSOR(getFirstMethodsBlock)
}  // namespace classdef

namespace classdefBlock {
VLINT_CORE_ACCESSOR(getAttributes)  // PROPERTIES, METHODS, EVENTS, ENUMERATION
}

namespace propertiesBlock {
VLINT_CORE_ACCESSOR(getAttributes)
VLINT_CORE_ACCESSOR(getFirstProperty)
VLINT_CORE_ACCESSOR(getNextBlock)
}  // namespace propertiesBlock

namespace property {
// An EQUALS whose parent is a PROPERTIES block.
VLINT_CORE_ACCESSOR(getName)
VLINT_CORE_ACCESSOR(getDefaultValue)
VLINT_CORE_ACCESSOR(getValidation)
VLINT_CORE_ACCESSOR(getNextProperty)
}  // namespace property

namespace methodsBlock {
VLINT_CORE_ACCESSOR(getFirstMethod)
VLINT_CORE_ACCESSOR(getNextBlock)
}  // namespace methodsBlock

namespace method {
// A FUNCTION or PROTO whose parent is a METHODS block.
VLINT_CORE_ACCESSOR(getNextMethod)
}

namespace eventsBlock {
VLINT_CORE_ACCESSOR(getFirstEvent)
}

namespace event {
VLINT_CORE_ACCESSOR(getName)
VLINT_CORE_ACCESSOR(getSecondIdentifier)
}  // namespace event

namespace enumerationBlock {
VLINT_CORE_ACCESSOR(getFirstEnumerator)
}

namespace enumerator {
// An LP or ID whose parent is an ENUMERATION block.
VLINT_CORE_ACCESSOR(getName)
VLINT_CORE_ACCESSOR(getArguments)
}  // namespace enumerator

namespace attributes {
VLINT_CORE_ACCESSOR(getFirstAttribute)
}

// Tri-state of an attribute value: 0 false, 1 true, 2 undecided.
class LogicalValue {
public:
    static constexpr std::uint32_t kFalse = 0, kTrue = 1, kUndecided = 2;
    constexpr explicit LogicalValue(bool b) : v_(b ? kTrue : kFalse) {}
    static constexpr LogicalValue undecided() { return LogicalValue(); }
    constexpr std::uint32_t value() const { return v_; }
    constexpr bool isTrue() const { return v_ == kTrue; }
    constexpr bool isFalse() const { return v_ == kFalse; }
    friend constexpr bool operator==(LogicalValue, LogicalValue) = default;

private:
    constexpr LogicalValue() : v_(kUndecided) {}
    std::uint32_t v_;
};
inline bool isUndecidedLogicalValue(LogicalValue v) { return v.value() == LogicalValue::kUndecided; }

namespace attribute {
VLINT_CORE_ACCESSOR(getName)
VLINT_CORE_ACCESSOR(getValue)
// The IdKey of the access word the value spells ("private", "public",
// "protected", "immutable"), or 0.
std::uint16_t getAccessValue(const TreeNode* node);
LogicalValue getLogicalValue(const TreeNode* node);
}  // namespace attribute

}  // namespace ca::core
