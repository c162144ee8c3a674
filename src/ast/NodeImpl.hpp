// Implementation classes of the syntax-tree nodes: the library class of each
// kind plus the analyser's own per-node data. Only these classes are ever
// constructed (by the NodeFactory, in the tree's arena).
#pragma once

#include <any>
#include <cstdint>

#include "core/NodeEnums.hpp"
#include "platform/astapi/Tree.hpp"
#include "platform/base/StringId.hpp"

namespace ca::core {
// Whether a call-like node is a call.
enum class IsCall : std::uint8_t { Yes = 0, Maybe = 1, No = 2 };
}  // namespace ca::core

namespace ca::nameresolution {
class SymbolTableEntry;
}  // namespace ca::nameresolution

namespace ca::ast {

// Data every node carries. Analyses may write it through a const node.
struct NodeData {
    mutable core::ContextSet Context;    // syntactic contexts, copied from the core node
    mutable std::uint32_t coreFlags = 0;  // copy of the core node's flags word
};

// Call classification, filled by call resolution.
struct CallInfo {
    core::IsCall isCall = core::IsCall::Maybe;
    bool notNamePath = false;
    astapi::StringId calledName;
};

// Cache of the constant values of an expression, filled on first request by
// the type/value analysis. The value set's type belongs to that analysis:
// `values<std::set<ca::core::TypeValue>>()` makes it on first use.
class ValueCache {
public:
    bool valuesComputed = false;

    template <class Set>
    Set& values() {
        if (!set_.has_value()) set_.emplace<Set>();
        return std::any_cast<Set&>(set_);
    }
    bool hasValues() const { return set_.has_value(); }

private:
    std::any set_;
};

struct CallData {
    mutable CallInfo callInfo;
};
struct ExpressionData {
    mutable ValueCache valueCache;
};
// Loops, spmd, functions and method definitions: the last position of the
// header or signature.
struct DeclarationData {
    std::uint32_t declarationClosingPosition = 0;
};
struct IdentifierData {
    mutable core::idUse::IdUse idUse = core::idUse::None;  // copied from the core identifier
    mutable lf::astapi::Range<const astapi::Identifier> reachingDefinitions;  // use-definition links
    mutable std::uint32_t useFlags = 0;
    mutable const nameresolution::SymbolTableEntry* symbol = nullptr;
    mutable core::VcosAnnotationSet annotations;  // class-system annotations
};
struct AttributeData {
    mutable core::VcosAnnotationSet annotations;
};

template <class Lib, class... Data>
class NodeImpl final : public Lib, public NodeData, public Data... {
public:
    using Library = Lib;
    using Lib::Lib;
};

// Every built kind with the data its implementation class adds.
#define CA_AST_FOR_EACH_IMPL(X)                              \
    X(AnonymousFunction, ExpressionData)                     \
    X(AnySize, ExpressionData)                               \
    X(Argument)                                              \
    X(ArgumentsBlock)                                        \
    X(Assignment)                                            \
    X(Attribute, AttributeData)                              \
    X(BangStatement)                                         \
    X(BinaryOperation, CallData, ExpressionData)             \
    X(BraceOperation, ExpressionData)                        \
    X(BreakStatement)                                        \
    X(CaseSelection)                                         \
    X(CatchBlock)                                            \
    X(CellArray, ExpressionData)                             \
    X(CharVectorLiteral, ExpressionData)                     \
    X(Classdef)                                              \
    X(ColonIndex, ExpressionData)                            \
    X(ColonVector, ExpressionData)                           \
    X(CommandInvocation, CallData)                           \
    X(ContinueStatement)                                     \
    X(DotOperation, CallData, ExpressionData)                \
    X(DotParenOperation, ExpressionData)                     \
    X(ElseBlock)                                             \
    X(ElseifBlock)                                           \
    X(EndIndex, ExpressionData)                              \
    X(EnumerationBlock)                                      \
    X(Enumerator)                                            \
    X(Event)                                                 \
    X(EventsBlock)                                           \
    X(ExpressionStatement)                                   \
    X(Field)                                                 \
    X(ForStatement, DeclarationData)                         \
    X(Function, DeclarationData)                             \
    X(GlobalStatement)                                       \
    X(Identifier, IdentifierData, CallData, ExpressionData)  \
    X(IfStatement)                                           \
    X(Ignored, ExpressionData)                               \
    X(ImportCommand)                                         \
    X(InputArgument)                                         \
    X(Matrix, ExpressionData)                                \
    X(MethodDeclaration)                                     \
    X(MethodDefinition, DeclarationData)                     \
    X(MethodsBlock)                                          \
    X(MultiLhsAssignment)                                    \
    X(NameValuePair, ExpressionData)                         \
    X(NumberLiteral, ExpressionData)                         \
    X(OtherwiseBlock)                                        \
    X(ParenOperation, CallData, ExpressionData)              \
    X(ParenthesizedExpression, ExpressionData)               \
    X(ParforStatement, DeclarationData)                      \
    X(PersistentStatement)                                   \
    X(PrintStatement)                                        \
    X(Program)                                               \
    X(PropertiesBlock)                                       \
    X(Property)                                              \
    X(ReturnStatement)                                       \
    X(Row, ExpressionData)                                   \
    X(SpmdStatement, DeclarationData)                        \
    X(StringLiteral, ExpressionData)                         \
    X(SwitchStatement)                                       \
    X(TryStatement)                                          \
    X(UnaryOperation, ExpressionData)                        \
    X(Validation)                                            \
    X(WhileStatement)

#define CA_AST_IMPL_ALIAS(Name, ...) using Name##Impl = NodeImpl<astapi::Name __VA_OPT__(, ) __VA_ARGS__>;
CA_AST_FOR_EACH_IMPL(CA_AST_IMPL_ALIAS)
#undef CA_AST_IMPL_ALIAS

// The implementation class of a library class.
template <class Lib>
struct ImplOf;
#define CA_AST_IMPL_OF(Name, ...)      \
    template <>                        \
    struct ImplOf<astapi::Name> {      \
        using type = Name##Impl;       \
    };
CA_AST_FOR_EACH_IMPL(CA_AST_IMPL_OF)
#undef CA_AST_IMPL_OF

// A node as its implementation class, to reach the analysis data:
// `ca::ast::impl(identifier).symbol`.
template <class Lib>
const typename ImplOf<Lib>::type& impl(const Lib& n) {
    return static_cast<const typename ImplOf<Lib>::type&>(n);
}
template <class Lib>
typename ImplOf<Lib>::type& impl(Lib& n) {
    return static_cast<typename ImplOf<Lib>::type&>(n);
}

// The data of any node, found by its kind; FatalInternalException for a kind
// that is never built (20, 21, 26, or outside 1 to 66).
NodeData& nodeData(const astapi::Node& n);
// The same, null for a kind that is never built.
NodeData* nodeDataOf(const astapi::Node& n);
// The call information of the five call-like kinds; null for the others.
CallInfo* callInfoOf(const astapi::Node& n);
// The value cache of the Expression kinds; null for the others.
ValueCache* valueCacheOf(const astapi::Node& n);
// The declaration closing position of loops, spmd, functions and method
// definitions; null for the others.
std::uint32_t* declarationClosingPositionOf(const astapi::Node& n);

}  // namespace ca::ast
