// Kind-checked accessors of the core tree, grouped by construct. Each checks
// the node's kind first and throws ca::utils::FatalInternalException for a
// kind it does not accept; a link that leads to the null node is passed
// through. Every node-returning accessor has a const and a modifiable form
// that share one implementation (impl::name). Those that are a kind check
// and a fixed path are defined here, inline: the stages call them per node.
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

// Defines impl::name inline: the check that the node has one of the kinds
// that follow the path, then the node at the path (the links from the node).
#define VLINT_CORE_PATH_ACCESSOR(name, path, ...)                                  \
    namespace impl {                                                               \
    inline TreeNode* name(const TreeNode* node) {                                  \
        requireKinds<__VA_ARGS__>(node);                                           \
        return node->path;                                                         \
    }                                                                              \
    }                                                                              \
    inline TreeNode* name(TreeNode* node) { return impl::name(node); }             \
    inline const TreeNode* name(const TreeNode* node) { return impl::name(node); }

namespace ca::core {

namespace detail {
// Throws FatalInternalException; out of line, so that the inlined checks
// stay a compare and a branch.
[[noreturn, gnu::cold, gnu::noinline]] void throwWrongKind();
}  // namespace detail

inline bool isOneOf(const TreeNode* node, std::initializer_list<TKIND> kinds) {
    for (TKIND k : kinds)
        if (node->kind == k) return true;
    return false;
}
// Throws FatalInternalException unless the node has one of the kinds.
inline void requireKind(const TreeNode* node, std::initializer_list<TKIND> kinds) {
    if (!isOneOf(node, kinds)) [[unlikely]] detail::throwWrongKind();
}
// requireKind with the kinds fixed at compile time.
template <TKIND... Kinds>
inline void requireKinds(const TreeNode* node) {
    if (!((node->kind == Kinds) || ...)) [[unlikely]] detail::throwWrongKind();
}

// ---- Expressions, calls and matrices ----

namespace unary {
// AT, TRANS, DOTTRANS, NOT, QUEST, UMINUS, UPLUS: the operand (must exist).
VLINT_CORE_ACCESSOR(getOperand)
}  // namespace unary

namespace call {
VLINT_CORE_PATH_ACCESSOR(getFunction, left, TKIND::LP, TKIND::CALL, TKIND::DCALL)
VLINT_CORE_PATH_ACCESSOR(getArguments, right, TKIND::LP, TKIND::CALL, TKIND::DCALL)
namespace impl {
inline TreeNode* getArgument(const TreeNode* node, std::uint32_t n) {
    requireKinds<TKIND::LP, TKIND::CALL, TKIND::DCALL>(node);
    if (n == 0) [[unlikely]] detail::throwWrongKind();
    TreeNode* a = node->right;
    for (std::uint32_t i = 1; i < n && !a->isNull(); ++i) a = a->next;
    return a;
}
}  // namespace impl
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
VLINT_CORE_PATH_ACCESSOR(getAssignedValue, parent->parent->right, TKIND::FIELD)
}  // namespace field

namespace index {
// DOTLP, DOT, CELL, SUBSCR.
VLINT_CORE_PATH_ACCESSOR(getBase, left, TKIND::DOTLP, TKIND::DOT, TKIND::CELL, TKIND::SUBSCR)
VLINT_CORE_PATH_ACCESSOR(getIndex, right, TKIND::DOTLP, TKIND::DOT, TKIND::CELL, TKIND::SUBSCR)
}  // namespace index

namespace dot {
VLINT_CORE_PATH_ACCESSOR(getObject, left, TKIND::DOT)
VLINT_CORE_PATH_ACCESSOR(getField, right, TKIND::DOT)
}  // namespace dot

namespace parens {
VLINT_CORE_PATH_ACCESSOR(getExpression, left, TKIND::PARENS)
}  // namespace parens

namespace anonymousFunction {
VLINT_CORE_PATH_ACCESSOR(getInputs, left, TKIND::ANON)
VLINT_CORE_PATH_ACCESSOR(getBody, right, TKIND::ANON)
}  // namespace anonymousFunction

namespace assignment {
VLINT_CORE_PATH_ACCESSOR(getLhs, left, TKIND::EQUALS)
VLINT_CORE_PATH_ACCESSOR(getRhs, right, TKIND::EQUALS)
}  // namespace assignment

namespace statement {
// EXPR, PRINT: the expression.
VLINT_CORE_PATH_ACCESSOR(getExpression, left, TKIND::EXPR, TKIND::PRINT)
namespace impl {
// The first node of the body (see the statement shapes): the left of TRY,
// EXPR and PRINT, the right of the other compound statements.
inline TreeNode* getBody(const TreeNode* node) {
    switch (node->kind) {
        case TKIND::TRY:
        case TKIND::EXPR:
        case TKIND::PRINT:
            return node->left;
        case TKIND::ELSE:
        case TKIND::ELSEIF:
        case TKIND::SWITCH:
        case TKIND::WHILE:
        case TKIND::CATCH:
        case TKIND::FOR:
        case TKIND::PARFOR:
        case TKIND::CASE:
        case TKIND::OTHERWISE:
        case TKIND::IFHEAD:
        case TKIND::SPMD:
            return node->right;
        default:
            detail::throwWrongKind();
    }
}
}  // namespace impl
inline TreeNode* getBody(TreeNode* node) { return impl::getBody(node); }
inline const TreeNode* getBody(const TreeNode* node) { return impl::getBody(node); }
}  // namespace statement

bool isMatrix(const TreeNode* node);          // LB
bool isMatrixWithRows(const TreeNode* node);  // LB whose left is a ROW
bool isComment(const TreeNode* node);         // CELLMARK, COMMENT, BLKCOM, BLKEND

namespace matrix {
VLINT_CORE_PATH_ACCESSOR(getFirstRow, left, TKIND::LB)
// The first row; throws unless it is a ROW.
VLINT_CORE_ACCESSOR(getRow)
std::uint32_t countRows(const TreeNode* node);
bool hasMultipleRows(const TreeNode* node);
// One row without elements.
bool isEmpty(const TreeNode* node);
}  // namespace matrix

namespace cellArray {
VLINT_CORE_PATH_ACCESSOR(getFirstRow, left, TKIND::LC)
bool isEmpty(const TreeNode* node);
}  // namespace cellArray

namespace row {
VLINT_CORE_PATH_ACCESSOR(getFirstElement, left, TKIND::ROW)
VLINT_CORE_PATH_ACCESSOR(getNextRow, next, TKIND::ROW)
// 1 plus the ROW nodes that follow without interruption.
std::int32_t countRows(const TreeNode* node);
// The number of elements when all are numeric literals (UMINUS looked
// through), else -1.
std::int32_t countNumericLiterals(const TreeNode* node);
}  // namespace row

// ---- Statements and control flow ----

namespace conditional {
VLINT_CORE_PATH_ACCESSOR(getCondition, left, TKIND::ELSEIF, TKIND::WHILE, TKIND::IFHEAD)
}

namespace ifStatement {
VLINT_CORE_PATH_ACCESSOR(getFirstClause, left, TKIND::IF)
}

namespace loop {
VLINT_CORE_PATH_ACCESSOR(getControl, left, TKIND::WHILE, TKIND::FOR, TKIND::PARFOR)
VLINT_CORE_PATH_ACCESSOR(getVariable, left->left, TKIND::FOR, TKIND::PARFOR)
VLINT_CORE_PATH_ACCESSOR(getRange, left->right, TKIND::FOR, TKIND::PARFOR)
}  // namespace loop

namespace parfor {
// The first option expression; throws when the header is absent.
VLINT_CORE_ACCESSOR(getOptions)
}  // namespace parfor

namespace spmd {
VLINT_CORE_PATH_ACCESSOR(getArguments, left->left, TKIND::SPMD)
}

namespace switchStatement {
VLINT_CORE_PATH_ACCESSOR(getExpression, left, TKIND::SWITCH)
VLINT_CORE_ACCESSOR(getFirstCase)
// Simple case values: literals and names, also inside cell-array alternatives.
std::uint64_t countCaseValues(const TreeNode* node);
}  // namespace switchStatement

namespace caseClause {
VLINT_CORE_PATH_ACCESSOR(getValue, left, TKIND::CASE)
VLINT_CORE_ACCESSOR(getNextCase)
}  // namespace caseClause

namespace tryStatement {
VLINT_CORE_PATH_ACCESSOR(getCatch, right, TKIND::TRY)
}

namespace catchClause {
VLINT_CORE_PATH_ACCESSOR(getIdentifier, left, TKIND::CATCH)
}

namespace global {
VLINT_CORE_ACCESSOR(getFirstName)  // throws when there is none
}

namespace persistent {
VLINT_CORE_ACCESSOR(getFirstName)  // throws when there is none
}

// ---- Functions, argument blocks and validation ----

namespace function {
VLINT_CORE_PATH_ACCESSOR(getName, left->right->left, TKIND::FUNCTION)
VLINT_CORE_PATH_ACCESSOR(getInputs, left->right->right, TKIND::FUNCTION)
VLINT_CORE_PATH_ACCESSOR(getOutputs, left->left, TKIND::FUNCTION)
VLINT_CORE_PATH_ACCESSOR(getBody, right, TKIND::FUNCTION)
VLINT_CORE_PATH_ACCESSOR(getArgumentsBlocks, left->next, TKIND::FUNCTION)
}  // namespace function

namespace prototype {
VLINT_CORE_PATH_ACCESSOR(getName, left->right->left, TKIND::PROTO)
VLINT_CORE_PATH_ACCESSOR(getInputs, left->right->right, TKIND::PROTO)
VLINT_CORE_PATH_ACCESSOR(getOutputs, left->left, TKIND::PROTO)
}  // namespace prototype

namespace argumentsBlock {
VLINT_CORE_PATH_ACCESSOR(getAttributes, left, TKIND::ARGUMENTS)
VLINT_CORE_PATH_ACCESSOR(getArguments, right, TKIND::ARGUMENTS)
}  // namespace argumentsBlock

namespace argument {
VLINT_CORE_PATH_ACCESSOR(getValidation, left, TKIND::ARGUMENT)
VLINT_CORE_PATH_ACCESSOR(getName, left->left->left, TKIND::ARGUMENT)
VLINT_CORE_PATH_ACCESSOR(getStructName, left->left->right->left, TKIND::ARGUMENT)
VLINT_CORE_PATH_ACCESSOR(getFieldName, left->left->right->right, TKIND::ARGUMENT)
VLINT_CORE_PATH_ACCESSOR(getDefaultValue, right, TKIND::ARGUMENT)
}  // namespace argument

namespace validation {
VLINT_CORE_PATH_ACCESSOR(getName, left->left, TKIND::PROPTYPEDECL)
VLINT_CORE_PATH_ACCESSOR(getClass, right->left, TKIND::PROPTYPEDECL)
VLINT_CORE_PATH_ACCESSOR(getSize, right->right->left, TKIND::PROPTYPEDECL)
VLINT_CORE_PATH_ACCESSOR(getValidators, right->right->right->left, TKIND::PROPTYPEDECL)
}  // namespace validation

// ---- Class definitions ----

namespace classdef {
VLINT_CORE_PATH_ACCESSOR(getAttributes, left->left, TKIND::CLASSDEF)
VLINT_CORE_ACCESSOR(getName)
VLINT_CORE_ACCESSOR(getFirstSuperclass)
// The superclass names, ordered by character code, without duplicates.
std::set<std::u16string> getSuperclasses(const TreeNode* node);
VLINT_CORE_PATH_ACCESSOR(getBody, right, TKIND::CLASSDEF)
VLINT_CORE_ACCESSOR(getFirstPropertiesBlock)
VLINT_CORE_ACCESSOR(getFirstMethodsBlock)
}  // namespace classdef

namespace classdefBlock {
VLINT_CORE_PATH_ACCESSOR(getAttributes, left, TKIND::PROPERTIES, TKIND::METHODS, TKIND::EVENTS, TKIND::ENUMERATION)
}

namespace propertiesBlock {
VLINT_CORE_PATH_ACCESSOR(getAttributes, left, TKIND::PROPERTIES)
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
VLINT_CORE_PATH_ACCESSOR(getName, left, TKIND::EVENT)
VLINT_CORE_PATH_ACCESSOR(getSecondIdentifier, right, TKIND::EVENT)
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
VLINT_CORE_PATH_ACCESSOR(getFirstAttribute, left, TKIND::ATTRIBUTES)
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
VLINT_CORE_PATH_ACCESSOR(getName, left, TKIND::ATTR)
VLINT_CORE_PATH_ACCESSOR(getValue, right, TKIND::ATTR)
// The IdKey of the access word the value spells ("private", "public",
// "protected", "immutable"), or 0.
std::uint16_t getAccessValue(const TreeNode* node);
LogicalValue getLogicalValue(const TreeNode* node);
}  // namespace attribute

}  // namespace ca::core
