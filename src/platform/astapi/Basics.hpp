// Basic types of the syntax-tree library: the traits tag, the optional-child
// and child-list wrappers, node kinds with their superclass bits, operators,
// numeric values and the small position and text records nodes carry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/base/Exception.hpp"

namespace ca::astapi {
// Traits tag of this analyser's instantiation of the syntax-tree library.
struct CA {};
}  // namespace ca::astapi

namespace lf::astapi {

using CA = ca::astapi::CA;

// An optional child: a pointer that may be null. Converts from a pointer and
// from an optional of a derived or less-qualified type.
template <class T>
class Optional {
public:
    Optional() = default;
    Optional(std::nullptr_t) {}
    Optional(T* p) : p_(p) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Optional(Optional<U> o) : p_(o.get()) {}

    explicit operator bool() const { return p_ != nullptr; }
    bool has_value() const { return p_ != nullptr; }
    T* get() const { return p_; }
    T& operator*() const { return *p_; }
    T* operator->() const { return p_; }
    // The child; throws FatalInternalException when it is absent.
    T& value() const {
        if (!p_) throw ca::utils::FatalInternalException();
        return *p_;
    }
    friend bool operator==(Optional a, Optional b) { return a.p_ == b.p_; }

private:
    T* p_ = nullptr;
};

// A list of children: begin and end pointers into an array of node pointers
// kept in the tree's arena. Iterating yields T* (never null in a built tree).
template <class T>
class Range {
public:
    using iterator = T* const*;
    using value_type = T*;

    Range() = default;
    Range(iterator b, iterator e) : b_(b), e_(e) {}
    template <class U>
        requires(!std::is_same_v<U, T> && std::is_convertible_v<U* const*, T* const*>)
    Range(Range<U> r) : b_(r.begin()), e_(r.end()) {}

    iterator begin() const { return b_; }
    iterator end() const { return e_; }
    std::size_t size() const { return static_cast<std::size_t>(e_ - b_); }
    bool empty() const { return b_ == e_; }
    T& operator[](std::size_t i) const { return *b_[i]; }
    T& front() const { return *b_[0]; }
    T& back() const { return *e_[-1]; }

private:
    iterator b_ = nullptr;
    iterator e_ = nullptr;
};

// Every kind: class name and kind value (alphabetical order of the names).
// Kinds 20, 21 and 26 are reserved: they have classes so that dispatchers can
// name them, but nothing builds them.
#define LF_ASTAPI_FOR_EACH_KIND(X) \
    X(AnonymousFunction, 1)        \
    X(AnySize, 2)                  \
    X(Argument, 3)                 \
    X(ArgumentsBlock, 4)           \
    X(Assignment, 5)               \
    X(Attribute, 6)                \
    X(BangStatement, 7)            \
    X(BinaryOperation, 8)          \
    X(BraceOperation, 9)           \
    X(BreakStatement, 10)          \
    X(CaseSelection, 11)           \
    X(CatchBlock, 12)              \
    X(CellArray, 13)               \
    X(CharVectorLiteral, 14)       \
    X(Classdef, 15)                \
    X(ColonIndex, 16)              \
    X(ColonVector, 17)             \
    X(CommandInvocation, 18)       \
    X(ContinueStatement, 19)       \
    X(CustomExpression, 20)        \
    X(CustomStatement, 21)         \
    X(DotOperation, 22)            \
    X(DotParenOperation, 23)       \
    X(ElseBlock, 24)               \
    X(ElseifBlock, 25)             \
    X(EmptyStatement, 26)          \
    X(EndIndex, 27)                \
    X(EnumerationBlock, 28)        \
    X(Enumerator, 29)              \
    X(Event, 30)                   \
    X(EventsBlock, 31)             \
    X(ExpressionStatement, 32)     \
    X(Field, 33)                   \
    X(ForStatement, 34)            \
    X(Function, 35)                \
    X(GlobalStatement, 36)         \
    X(Identifier, 37)              \
    X(IfStatement, 38)             \
    X(Ignored, 39)                 \
    X(ImportCommand, 40)           \
    X(InputArgument, 41)           \
    X(Matrix, 42)                  \
    X(MethodDeclaration, 43)       \
    X(MethodDefinition, 44)        \
    X(MethodsBlock, 45)            \
    X(MultiLhsAssignment, 46)      \
    X(NameValuePair, 47)           \
    X(NumberLiteral, 48)           \
    X(OtherwiseBlock, 49)          \
    X(ParenOperation, 50)          \
    X(ParenthesizedExpression, 51) \
    X(ParforStatement, 52)         \
    X(PersistentStatement, 53)     \
    X(PrintStatement, 54)          \
    X(Program, 55)                 \
    X(PropertiesBlock, 56)         \
    X(Property, 57)                \
    X(ReturnStatement, 58)         \
    X(Row, 59)                     \
    X(SpmdStatement, 60)           \
    X(StringLiteral, 61)           \
    X(SwitchStatement, 62)         \
    X(TryStatement, 63)            \
    X(UnaryOperation, 64)          \
    X(Validation, 65)              \
    X(WhileStatement, 66)

enum class NodeKind : std::uint8_t {
#define LF_ASTAPI_ENUM(Name, K) Name = K,
    LF_ASTAPI_FOR_EACH_KIND(LF_ASTAPI_ENUM)
#undef LF_ASTAPI_ENUM
};

constexpr unsigned kLastNodeKind = 66;

// Superclass bits: 0x01 Node (every kind), 0x02 Statement, 0x04 Expression,
// 0x10 Method. A kind carries exactly one of the four values below.
namespace superclass {
constexpr std::uint8_t Node = 0x01;
constexpr std::uint8_t Statement = 0x03;
constexpr std::uint8_t Expression = 0x05;
constexpr std::uint8_t Method = 0x11;
}  // namespace superclass

// Superclass bits of a kind; 0 for kind 0 and values above 66.
std::uint8_t superclassBitsOf(unsigned kind);
// Whether nodes of the kind have no children to visit (reserved kinds included).
bool isLeafKind(unsigned kind);
// Kind name: the class name, "Custom Expression" and "Custom Statement" for
// kinds 20 and 21; empty for values outside 1 to 66.
std::u16string_view getNodeKindName(unsigned kind);
inline std::u16string_view getNodeKindName(NodeKind k) { return getNodeKindName(static_cast<unsigned>(k)); }

enum class BinaryOperator : std::uint32_t {
    Plus = 0,
    Minus,
    Mul,
    Div,
    LDiv,
    Exp,
    DotMul,
    DotDiv,
    DotLDiv,
    DotExp,
    Le,
    Lt,
    Ge,
    Gt,
    Eq,
    Ne,
    AndAnd,
    And,
    OrOr,
    Or,
    AtBase,
};

enum class UnaryOperator : std::uint32_t { UPlus = 0, UMinus, Trans, DotTrans, Not, Quest, At };

// The source spelling of an operator ("" for a value outside the enumeration).
std::u16string_view toString(BinaryOperator op);
std::u16string_view toString(UnaryOperator op);
// Transpose operators follow their operand; the others precede it.
inline bool isPostfix(UnaryOperator op) { return op == UnaryOperator::Trans || op == UnaryOperator::DotTrans; }

// A purely imaginary number, held as its imaginary part.
struct Imaginary {
    double value = 0;
    friend auto operator<=>(const Imaginary&, const Imaginary&) = default;
};

template <class Tr>
class NumericValue;

// A number literal's value. The tag is the alternative's index: 0 double,
// 1 Imaginary, 2 to 5 unsigned 8 to 64 bits, 6 to 9 signed 8 to 64 bits.
template <>
class NumericValue<CA>
    : public std::variant<double, Imaginary, std::uint8_t, std::uint16_t, std::uint32_t, std::uint64_t,
                          std::int8_t, std::int16_t, std::int32_t, std::int64_t> {
public:
    using Base = std::variant<double, Imaginary, std::uint8_t, std::uint16_t, std::uint32_t, std::uint64_t,
                              std::int8_t, std::int16_t, std::int32_t, std::int64_t>;
    using Base::Base;
    NumericValue() : Base(0.0) {}
    std::uint32_t getTag() const { return static_cast<std::uint32_t>(index()); }
    const Base& variant() const { return *this; }
};

// Removes the enclosing quotes of a literal held in buffer[0, length) in
// place and turns each doubled quote inside into one; returns the new length.
// A text that is not enclosed in the quote only has its doubled quotes undone.
std::size_t unquote(char16_t* buffer, std::size_t length, char16_t quote);

}  // namespace lf::astapi

namespace ca::astapi {

// A view of a node's text in the source buffer or in the tree's arena.
class SourceText {
public:
    void setText(std::u16string_view text) { text_ = text; }
    std::u16string getText() const { return std::u16string(text_); }
    std::u16string_view getTextView() const { return text_; }

private:
    std::u16string_view text_;
};

// Position of a construct's closing token (end keyword, closing bracket);
// 0 until the builder sets it.
class ClosingPosition {
public:
    std::uint32_t getClosingPosition() const { return closing_; }
    void setClosingPosition(std::uint32_t p) { closing_ = p; }

private:
    std::uint32_t closing_ = 0;
};

}  // namespace ca::astapi
