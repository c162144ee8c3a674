// The library class of every node kind: syntactic fields, read accessors,
// the setters the tree builder uses right after construction, and
// forEachChild, which visits the children in the kind's fixed traversal order.
//
// Conventions: required children are returned by reference (a missing one
// throws FatalInternalException), optional ones as Optional<const T>, lists
// as Range<const T>, texts as std::u16string_view. A traversal skips absent
// children. "ans" identifiers and text or position fields are never children.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/astapi/Node.hpp"
#include "platform/base/SourceRange.hpp"
#include "platform/base/StringId.hpp"

namespace lf::astapi {

// Declares the class template of each kind in the list before any is specialised, so the classes
// below can hold pointers and ranges of kinds defined further down, as Method does with
// InputArgument. The second macro parameter is supplied by the list and not used here.
#define LF_ASTAPI_DECLARE(Name, K) \
    template <class Tr>            \
    class Name;
// The same list drives the switch in forEachChild at the end. A kind added to the list therefore
// also needs a CA specialisation with a forEachChild member, otherwise that switch has nothing to
// cast to and does not compile.
LF_ASTAPI_FOR_EACH_KIND(LF_ASTAPI_DECLARE)
#undef LF_ASTAPI_DECLARE

using NodeC = Node<CA>;
using StatementC = Statement<CA>;
using ExpressionC = Expression<CA>;
using MethodC = Method<CA>;

namespace detail {
// Hands one child to the callback as a plain node reference, so one callback signature serves all
// field types. A null pointer is skipped, which lets the traversals pass optional fields without
// testing them first. The callback is taken by lvalue reference, so state it keeps carries over
// from one child to the next.
template <class F, class T>
void child(F& f, T* p) {
    // The upcast needs T to be a complete type. That holds because the traversals are templates,
    // instantiated after the node classes have been defined.
    if (p) f(static_cast<const NodeC&>(*p));
}
// Visits a list in its stored order. The null test is made per element through child, so an empty
// range makes no calls and a null element does not end the walk.
template <class F, class T>
void children(F& f, Range<T> r) {
    for (T* p : r) child(f, p);
}

// Adds a second source position to a node, apart from the pos given to its constructor. It is
// filled in after construction.
class HasTokenPosition {
public:
    std::uint32_t getTokenPosition() const { return tokenPosition_; }
    void setTokenPosition(std::uint32_t p) { tokenPosition_ = p; }

private:
    // Zero until the setter runs, which cannot be told apart from a token that really starts at
    // offset zero.
    std::uint32_t tokenPosition_ = 0;
};

// Parentheses around a class's, class block's or arguments block's attribute
// list; zero when there is none.
class HasAttributesParen {
public:
    ca::astapi::SourceRange getAttributesParenPosition() const { return attributesParen_; }
    void setAttributesParenPosition(ca::astapi::SourceRange r) { attributesParen_ = r; }

private:
    // A plain range rather than an optional one, so a reader must test for the zero value.
    // Validation below keeps its ranges optional instead.
    ca::astapi::SourceRange attributesParen_;
};
}  // namespace detail

// Gives a class its compile-time tag. The constructors pass the same constant to the base class,
// so the tag stored in the node matches its dynamic type; the dispatcher at the end relies on this
// match for its unchecked downcast.
#define LF_ASTAPI_KIND(Name) static constexpr NodeKind Kind = NodeKind::Name

// ---------------------------------------------------------------- leaves --

template <>
class Identifier<CA> : public ExpressionC,
                       public ca::astapi::SourceText,
                       public ca::astapi::TokenPosition<Identifier<CA>, 0> {
public:
    // A name occurring in the source. It carries the spelling given by the constructor and a
    // StringId added later, and the two are read through different accessors.
    LF_ASTAPI_KIND(Identifier);
    // Sets the spelling but leaves the StringId at its default, so setStringId has to follow
    // before getStringId or getNameText is used. The spelling is stored as a view, so the
    // characters must outlive the node.
    Identifier(std::u16string_view nameText, std::uint32_t pos) : ExpressionC(Kind, pos), nameText_(nameText) {}

    const ca::astapi::StringId& getStringId() const { return stringId_; }
    // Reads the string behind the StringId, not the constructor's text. Before setStringId it
    // shows what a default StringId holds; getNameView works from the start.
    const std::u16string& getNameText() const { return stringId_.getString(); }
    // The name as given to the constructor (the interned name may differ only
    // while the builder has not set it).
    std::u16string_view getNameView() const { return nameText_; }
    // False until setExpressionUse(true) is called, so a name that the builder has not marked
    // counts as not being an expression use.
    bool isExpressionUse() const { return isExpressionUse_ != 0; }

    void setStringId(const ca::astapi::StringId& id) { stringId_ = id; }
    void setExpressionUse(bool b) { isExpressionUse_ = b ? 1 : 0; }

    // Prefers the length of the recorded source text and falls back to the spelling while no
    // source text is set. For a name abc without source text the result is 3. The length counts
    // char16_t units, not characters, so a symbol outside the basic plane counts as 2. The classes
    // here that pass 0 to TokenPosition each define this function.
    std::size_t firstTokenLength() const {
        return getTextView().empty() ? nameText_.size() : getTextView().size();
    }
    // A leaf still needs this empty member, because the dispatcher calls forEachChild on the
    // concrete class whatever the kind.
    template <class F>
    void forEachChild(F&&) const {}

private:
    ca::astapi::StringId stringId_;
    std::uint8_t isExpressionUse_ = 0;
    // Not owned: the node keeps a pointer and a length into text stored elsewhere.
    std::u16string_view nameText_;
};
using IdentifierC = Identifier<CA>;

// A name that is a label rather than a value: the member in a.b, the name in name=value, or the
// field of a declared argument. It derives from the plain node class and not from the expression
// class, so it cannot be stored where an operand is expected.
template <>
class Field<CA> : public NodeC, public ca::astapi::SourceText {
public:
    LF_ASTAPI_KIND(Field);
    // The superclass mask is given explicitly here because the node belongs to neither the
    // statement nor the expression family, whose base classes take just a kind and a position.
    Field(std::u16string_view nameText, std::uint32_t pos) : NodeC(Kind, superclass::Node, pos), nameText_(nameText) {}
    const ca::astapi::StringId& getStringId() const { return stringId_; }
    // Returns the constructor's text, unlike the accessor of the same name in Identifier, which
    // reads the StringId. It is therefore usable before setStringId, and the characters must
    // outlive the node.
    std::u16string_view getNameText() const { return nameText_; }
    void setStringId(const ca::astapi::StringId& id) { stringId_ = id; }
    template <class F>
    void forEachChild(F&&) const {}

private:
    ca::astapi::StringId stringId_;
    std::u16string_view nameText_;
};

// Expression leaves: ":" index, ":" dimension, "end" index, "~".
#define LF_ASTAPI_EXPRESSION_LEAF(Name)                                \
    template <>                                                        \
    class Name<CA> : public ExpressionC {                              \
    public:                                                            \
        LF_ASTAPI_KIND(Name);                                          \
        explicit Name(std::uint32_t pos) : ExpressionC(Kind, pos) {}   \
        template <class F>                                             \
        void forEachChild(F&&) const {}                                \
    }
// The macro body ends at the closing brace without a semicolon, so the one written here completes
// the class definition. These leaves hold nothing beyond what the expression base stores; their
// kind is their whole meaning.
LF_ASTAPI_EXPRESSION_LEAF(ColonIndex);
LF_ASTAPI_EXPRESSION_LEAF(AnySize);
LF_ASTAPI_EXPRESSION_LEAF(EndIndex);
// Besides standing as an expression, for instance among the targets of a MultiLhsAssignment, this
// leaf can be the content of an InputArgument.
LF_ASTAPI_EXPRESSION_LEAF(Ignored);
LF_ASTAPI_EXPRESSION_LEAF(CustomExpression);
#undef LF_ASTAPI_EXPRESSION_LEAF

// The statement counterpart of the expression leaves: a kind and a position, no fields and no
// children. The constructor is explicit, so a bare integer is not turned into a statement by
// accident.
#define LF_ASTAPI_STATEMENT_LEAF(Name)                                \
    template <>                                                       \
    class Name<CA> : public StatementC {                              \
    public:                                                           \
        LF_ASTAPI_KIND(Name);                                         \
        explicit Name(std::uint32_t pos) : StatementC(Kind, pos) {}   \
        template <class F>                                            \
        void forEachChild(F&&) const {}                               \
    }
LF_ASTAPI_STATEMENT_LEAF(BreakStatement);
LF_ASTAPI_STATEMENT_LEAF(ContinueStatement);
LF_ASTAPI_STATEMENT_LEAF(ReturnStatement);
LF_ASTAPI_STATEMENT_LEAF(CustomStatement);
LF_ASTAPI_STATEMENT_LEAF(EmptyStatement);
#undef LF_ASTAPI_STATEMENT_LEAF

// A numeric constant whose value is worked out before the node is built and stored by value. The
// spelling is available through the SourceText base, so the number can be shown as written.
template <>
class NumberLiteral<CA> : public ExpressionC, public ca::astapi::SourceText {
public:
    LF_ASTAPI_KIND(NumberLiteral);
    NumberLiteral(const NumericValue<CA>& v, std::uint32_t pos) : ExpressionC(Kind, pos), value_(v) {}
    const NumericValue<CA>& getNumericValue() const { return value_; }
    // Tells whether the stored value may be relied on. The value accessor does not check this
    // flag, so a caller that cares has to ask first.
    bool isValid() const { return isValid_ != 0; }
    void setValid(bool b) { isValid_ = b ? 1 : 0; }
    template <class F>
    void forEachChild(F&&) const {}

private:
    // Valid unless told otherwise: the builder only has to call setValid(false) for a literal it
    // rejects.
    std::uint8_t isValid_ = 1;
    NumericValue<CA> value_;
};

// ------------------------------------------------------------ literals --

#define LF_ASTAPI_TEXT_LITERAL(Name)                                                           \
    template <>                                                                                \
    class Name<CA> : public ExpressionC, public ca::astapi::SourceText {                       \
    public:                                                                                    \
        LF_ASTAPI_KIND(Name);                                                                  \
        Name(std::u16string_view valueText, IdentifierC* id, std::uint32_t pos)                \
            : ExpressionC(Kind, pos), valueText_(valueText), identifier_(id) {}                \
        /* The literal's value: the text without its quotes, doubled quotes undone. */        \
        std::u16string_view getValueText() const { return valueText_; }                        \
        /* The name the text spells where it stands for a name (command words). */           \
        Optional<const IdentifierC> getIdentifier() const { return identifier_; }              \
        template <class F>                                                                     \
        void forEachChild(F&& f) const {                                                       \
            detail::child(f, identifier_);                                                     \
        }                                                                                      \
                                                                                               \
    private:                                                                                   \
        std::u16string_view valueText_;                                                        \
        IdentifierC* identifier_;                                                              \
    }
// Also the argument type of CommandInvocation and ImportCommand. The value is a view, and it need
// not be a slice of the source: 'it''s' has the value it's, which is not contiguous in the source
// text. Whoever builds the node must keep that text alive as long as the tree.
LF_ASTAPI_TEXT_LITERAL(CharVectorLiteral);
// Has the same layout as CharVectorLiteral but its own kind, so code that treats both forms of
// text alike must test for both. The identifier is the single possible child; without it the
// literal is a leaf.
LF_ASTAPI_TEXT_LITERAL(StringLiteral);
#undef LF_ASTAPI_TEXT_LITERAL

// --------------------------------------------------------- expressions --

template <>
class BinaryOperation<CA> : public ExpressionC, public ca::astapi::SourceText, public detail::HasTokenPosition {
public:
    // An operator with two operands. Chains are nested nodes: a + b + c is a node whose left
    // operand is the node for a + b, so the depth of the tree grows with the length of the chain.
    LF_ASTAPI_KIND(BinaryOperation);
    BinaryOperation(BinaryOperator op, ExpressionC* l, ExpressionC* r, std::uint32_t pos)
        : ExpressionC(Kind, pos), op_(op), left_(l), right_(r) {}
    BinaryOperator getBinaryOperator() const { return op_; }
    // Accessors and traversal differ on a null operand: this call throws, while forEachChild
    // leaves the operand out. A walk over an incomplete node therefore succeeds where reading its
    // fields does not.
    const ExpressionC& getLeftOperand() const { return detail::required(left_); }
    const ExpressionC& getRightOperand() const { return detail::required(right_); }
    template <class F>
    void forEachChild(F&& f) const {
        // Left before right, which is source order. A visitor that needs to know which operand it
        // was given should use the accessors, since a skipped operand would shift the sequence.
        detail::child(f, left_);
        detail::child(f, right_);
    }

private:
    BinaryOperator op_;
    ExpressionC* left_;
    ExpressionC* right_;
};

// One operator applied to one operand. The position set through HasTokenPosition is kept
// separately from what the TokenPosition base provides, and neither replaces the node's own
// position.
template <>
class UnaryOperation<CA> : public ExpressionC,
                           public ca::astapi::SourceText,
                           public detail::HasTokenPosition,
                           public ca::astapi::TokenPosition<UnaryOperation<CA>, 1> {
public:
    LF_ASTAPI_KIND(UnaryOperation);
    // The operator is stored as a value and never appears in the traversal; a visitor that needs
    // it must read getUnaryOperator from this node.
    UnaryOperation(UnaryOperator op, ExpressionC* operand, std::uint32_t pos)
        : ExpressionC(Kind, pos), op_(op), operand_(operand) {}
    UnaryOperator getUnaryOperator() const { return op_; }
    const ExpressionC& getOperand() const { return detail::required(operand_); }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, operand_);
    }

private:
    UnaryOperator op_;
    ExpressionC* operand_;
};

// base(args) and base{args}.
#define LF_ASTAPI_INDEX_OPERATION(Name)                                                                   \
    template <>                                                                                           \
    class Name<CA> : public ExpressionC, public ca::astapi::ClosingPosition, public detail::HasTokenPosition { \
    public:                                                                                               \
        LF_ASTAPI_KIND(Name);                                                                             \
        Name(ExpressionC* operand, Range<ExpressionC> args, std::uint32_t pos)                            \
            : ExpressionC(Kind, pos), operand_(operand), args_(args) {}                                   \
        const ExpressionC& getOperand() const { return detail::required(operand_); }                      \
        Range<const ExpressionC> getArguments() const { return args_; }                                   \
        template <class F>                                                                                \
        void forEachChild(F&& f) const {                                                                  \
            detail::child(f, operand_);                                                                   \
            detail::children(f, args_);                                                                   \
        }                                                                                                 \
                                                                                                          \
    private:                                                                                              \
        ExpressionC* operand_;                                                                            \
        Range<ExpressionC> args_;                                                                         \
    }
// Records only the syntax base(args). The same form serves for a call and for indexing, and this
// node does not say which one is meant. The argument range may be empty, as in f(), and the
// traversal then reports just the base.
LF_ASTAPI_INDEX_OPERATION(ParenOperation);
// Same shape as ParenOperation for base{args}. The base comes first in the traversal and the
// arguments follow in order, so c{1, 2} reports c, 1 and 2.
LF_ASTAPI_INDEX_OPERATION(BraceOperation);
#undef LF_ASTAPI_INDEX_OPERATION

// Access to a member whose name is written in the source. One node holds one name, so a.b.c is an
// outer node with field c whose operand is the node for a.b.
template <>
class DotOperation<CA> : public ExpressionC, public detail::HasTokenPosition {
public:
    LF_ASTAPI_KIND(DotOperation);
    DotOperation(ExpressionC* operand, Field<CA>* field, std::uint32_t pos)
        : ExpressionC(Kind, pos), operand_(operand), field_(field) {}
    const ExpressionC& getOperand() const { return detail::required(operand_); }
    // Returns a Field, whereas the accessor of the same name in DotParenOperation returns an
    // expression. Code that handles both forms of access has to keep the two cases apart.
    const Field<CA>& getArgument() const { return detail::required(field_); }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, operand_);
        // The field name is reported as a child too, so a visitor that collects variable names
        // must distinguish Field from Identifier or it would count member names.
        detail::child(f, field_);
    }

private:
    ExpressionC* operand_;
    Field<CA>* field_;
};

// Access of the form a.(expr), where the member name is computed. That is why the argument is a
// full expression with children of its own and not a Field.
template <>
class DotParenOperation<CA> : public ExpressionC,
                              public ca::astapi::ClosingPosition,
                              public ca::astapi::SourceText,
                              public detail::HasTokenPosition {
public:
    LF_ASTAPI_KIND(DotParenOperation);
    DotParenOperation(ExpressionC* operand, ExpressionC* arg, std::uint32_t pos)
        : ExpressionC(Kind, pos), operand_(operand), arg_(arg) {}
    const ExpressionC& getOperand() const { return detail::required(operand_); }
    const ExpressionC& getArgument() const { return detail::required(arg_); }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, operand_);
        detail::child(f, arg_);
    }

private:
    ExpressionC* operand_;
    ExpressionC* arg_;
};

// An argument written as name=value. The name is a Field, so walking the tree does not mistake it
// for a use of a variable; the value is an ordinary expression.
template <>
class NameValuePair<CA> : public ExpressionC,
                          public detail::HasTokenPosition,
                          public ca::astapi::TokenPosition<NameValuePair<CA>, 1> {
public:
    LF_ASTAPI_KIND(NameValuePair);
    NameValuePair(Field<CA>* name, ExpressionC* value, std::uint32_t pos)
        : ExpressionC(Kind, pos), name_(name), value_(value) {}
    const Field<CA>& getName() const { return detail::required(name_); }
    const ExpressionC& getValue() const { return detail::required(value_); }
    template <class F>
    void forEachChild(F&& f) const {
        // Name first, then value, as written. For tol=x the callback receives the Field tol and
        // then the Identifier x.
        detail::child(f, name_);
        detail::child(f, value_);
    }

private:
    Field<CA>* name_;
    ExpressionC* value_;
};

// A range written start:end or start:step:end. The parameters follow the order of the longer form,
// so 1:2:10 has start 1, step 2 and end 10.
template <>
class ColonVector<CA> : public ExpressionC,
                        public detail::HasTokenPosition,
                        public ca::astapi::TokenPosition<ColonVector<CA>, 1> {
public:
    LF_ASTAPI_KIND(ColonVector);
    ColonVector(ExpressionC* start, ExpressionC* step, ExpressionC* end, std::uint32_t pos)
        : ExpressionC(Kind, pos), start_(start), step_(step), end_(end) {}
    // Selected when the step is written as a literal nullptr. The cast is essential: passing a
    // bare nullptr on would select this same overload again, and the constructor would delegate to
    // itself.
    ColonVector(ExpressionC* start, std::nullptr_t, ExpressionC* end, std::uint32_t pos)
        : ColonVector(start, static_cast<ExpressionC*>(nullptr), end, pos) {}
    const ExpressionC& getStart() const { return detail::required(start_); }
    // Empty for the two-part form. The node does not fill in a default step, so the reader has to
    // supply the meaning of an absent one.
    Optional<const ExpressionC> getStep() const { return step_; }
    const ExpressionC& getEnd() const { return detail::required(end_); }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, start_);
        // With 1:10 the step is skipped and the callback gets two children, 1 and 10; with 1:2:10
        // it gets three. The second child is thus the end in one form and the step in the other,
        // so position alone does not identify it.
        detail::child(f, step_);
        detail::child(f, end_);
    }

private:
    ExpressionC* start_;
    ExpressionC* step_;
    ExpressionC* end_;
};

// Keeps written parentheses as a node of their own. In (a + b) * c the left operand of the product
// is this node and the sum lies inside it. Code that looks for a particular kind of operand must
// unwrap it, repeatedly for ((a)).
template <>
class ParenthesizedExpression<CA> : public ExpressionC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(ParenthesizedExpression);
    ParenthesizedExpression(ExpressionC* e, std::uint32_t pos) : ExpressionC(Kind, pos), expr_(e) {}
    const ExpressionC& getExpression() const { return detail::required(expr_); }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, expr_);
    }

private:
    ExpressionC* expr_;
};

// One row of a Matrix or CellArray. For [1 2; 3 4] there are two rows, each with two elements. The
// class itself does not require rows to have equal lengths or to be non-empty.
template <>
class Row<CA> : public ExpressionC {
public:
    LF_ASTAPI_KIND(Row);
    Row(Range<ExpressionC> elements, std::uint32_t pos) : ExpressionC(Kind, pos), elements_(elements) {}
    Range<const ExpressionC> getExpressions() const { return elements_; }
    template <class F>
    void forEachChild(F&& f) const {
        // Elements are visited from left to right, in the order in which the range stores them.
        detail::children(f, elements_);
    }

private:
    Range<ExpressionC> elements_;
};

#define LF_ASTAPI_BRACKETS(Name)                                                      \
    template <>                                                                       \
    class Name<CA> : public ExpressionC, public ca::astapi::ClosingPosition {         \
    public:                                                                           \
        LF_ASTAPI_KIND(Name);                                                         \
        Name(Range<Row<CA>> rows, std::uint32_t pos) : ExpressionC(Kind, pos), rows_(rows) {} \
        Range<const Row<CA>> getRows() const { return rows_; }                        \
        template <class F>                                                            \
        void forEachChild(F&& f) const {                                              \
            detail::children(f, rows_);                                               \
        }                                                                             \
                                                                                      \
    private:                                                                          \
        Range<Row<CA>> rows_;                                                         \
    }
// The children are Row nodes and not the elements, so an element is two levels below the brackets
// even when there is a single row. Brackets without rows have an empty range and no children.
LF_ASTAPI_BRACKETS(Matrix);
// The braces form, built exactly like Matrix. It also serves as the condition of a case that lists
// several values.
LF_ASTAPI_BRACKETS(CellArray);
#undef LF_ASTAPI_BRACKETS

// One input in a signature: either a name or the ignored marker. Each constructor sets one pointer
// and clears the other, and the first argument's type decides which. A bare nullptr as first
// argument would be ambiguous between the two.
template <>
class InputArgument<CA> : public NodeC {
public:
    LF_ASTAPI_KIND(InputArgument);
    InputArgument(IdentifierC* input, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), input_(input), ignored_(nullptr) {}
    InputArgument(Ignored<CA>* ignored, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), input_(nullptr), ignored_(ignored) {}
    // Empty for an ignored input, so code that lists parameter names must expect gaps. An input's
    // position in the signature still counts, because an ignored input occupies its own place.
    Optional<const IdentifierC> getInput() const { return input_; }
    Optional<const Ignored<CA>> getIgnoredInput() const { return ignored_; }
    // Identifier when the input is named (it wins when both are set), Ignored
    // for "~"; std::logic_error when neither is set.
    NodeKind getInputKind() const;
    // Returns whichever of the two nodes is present under a common type, so a caller that does not
    // care about the difference needs no branch.
    const NodeC& getInputNode() const;
    template <class F>
    void forEachChild(F&& f) const {
        // Does not go through detail::child like the other traversals. The callback runs exactly
        // once for a well-formed input, and the choice of node is left to getInputNode instead of
        // a null test.
        f(getInputNode());
    }

private:
    IdentifierC* input_;
    Ignored<CA>* ignored_;
};

// A function written inside an expression, such as @(x) x + 1. The body is a single expression and
// not a list of statements, and there are no outputs to name.
template <>
class AnonymousFunction<CA> : public ExpressionC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(AnonymousFunction);
    AnonymousFunction(Range<InputArgument<CA>> inputs, ExpressionC* body, std::uint32_t pos)
        : ExpressionC(Kind, pos), inputs_(inputs), body_(body) {}
    Range<const InputArgument<CA>> getInputs() const { return inputs_; }
    const ExpressionC& getBody() const { return detail::required(body_); }
    template <class F>
    void forEachChild(F&& f) const {
        // Inputs come before the body, so a visitor that records parameter names has seen them by
        // the time it meets their uses.
        detail::children(f, inputs_);
        detail::child(f, body_);
    }

private:
    Range<InputArgument<CA>> inputs_;
    ExpressionC* body_;
};

// ---------------------------------------------------------- statements --

template <>
class Program<CA> : public NodeC, public ca::astapi::ClosingPosition {
public:
    // The root of a tree. Its body is a range of plain nodes because functions and class
    // definitions are not statements, so a reader has to check the kind of each element before
    // casting.
    LF_ASTAPI_KIND(Program);
    Program(Range<NodeC> body, std::uint32_t pos) : NodeC(Kind, superclass::Node, pos), body_(body) {}
    // Empty until the builder calls the setter. File name and stem are set independently; neither
    // is derived from the other here.
    std::u16string_view getFileName() const { return fileName_; }
    std::u16string_view getFileStem() const { return fileStem_; }
    // Stores a view without copying the characters, so the caller's text must live as long as this
    // node. The same holds for the stem.
    void setFileName(std::u16string_view s) { fileName_ = s; }
    void setFileStem(std::u16string_view s) { fileStem_ = s; }
    Range<const NodeC> getBody() const { return body_; }
    template <class F>
    void forEachChild(F&& f) const {
        detail::children(f, body_);
    }

private:
    std::u16string_view fileName_;
    std::u16string_view fileStem_;
    Range<NodeC> body_;
};

// An assignment to a single target. The target is a general expression, since it may be an indexed
// element or a member as well as a plain name; this class does not check that it can be assigned
// to.
template <>
class Assignment<CA> : public StatementC, public ca::astapi::ClosingPosition, public detail::HasTokenPosition {
public:
    LF_ASTAPI_KIND(Assignment);
    Assignment(ExpressionC* lhs, ExpressionC* rhs, std::uint32_t pos) : StatementC(Kind, pos), lhs_(lhs), rhs_(rhs) {}
    const ExpressionC& getLhs() const { return detail::required(lhs_); }
    const ExpressionC& getRhs() const { return detail::required(rhs_); }
    template <class F>
    void forEachChild(F&& f) const {
        // Follows the text and not the evaluation order. In x = x + 1 the target is reported
        // before the value, so an analysis that needs reads before writes should fetch getRhs
        // first instead of relying on this order.
        detail::child(f, lhs_);
        detail::child(f, rhs_);
    }

private:
    ExpressionC* lhs_;
    ExpressionC* rhs_;
};

// An assignment with a bracketed list of targets, as in [a, ~] = f(). The list is held directly as
// a range, not as a Matrix node, and an ignored output appears in it as an Ignored leaf.
template <>
class MultiLhsAssignment<CA> : public StatementC, public ca::astapi::ClosingPosition, public detail::HasTokenPosition {
public:
    LF_ASTAPI_KIND(MultiLhsAssignment);
    MultiLhsAssignment(Range<ExpressionC> lhs, ExpressionC* rhs, std::uint32_t pos)
        : StatementC(Kind, pos), lhs_(lhs), rhs_(rhs) {}
    // The place in this range is the place of the output, so ignored entries must be counted: in
    // [~, b] = f() the name b is at index 1 and receives the second output.
    Range<const ExpressionC> getLhs() const { return lhs_; }
    const ExpressionC& getRhs() const { return detail::required(rhs_); }
    template <class F>
    void forEachChild(F&& f) const {
        detail::children(f, lhs_);
        detail::child(f, rhs_);
    }

private:
    Range<ExpressionC> lhs_;
    ExpressionC* rhs_;
};

template <>
class ExpressionStatement<CA> : public StatementC, public ca::astapi::ClosingPosition {
public:
    // An expression standing alone as a statement. It carries the identifier ans beside the
    // expression, for use when the value is not assigned to a name.
    LF_ASTAPI_KIND(ExpressionStatement);
    ExpressionStatement(IdentifierC* ans, ExpressionC* e, std::uint32_t pos)
        : StatementC(Kind, pos), ans_(ans), expr_(e) {}
    // The implicit output "ans"; its parent is the statement, but it is no child.
    const IdentifierC& getAns() const { return detail::required(ans_); }
    const ExpressionC& getExpression() const { return detail::required(expr_); }
    template <class F>
    void forEachChild(F&& f) const {
        // Only the expression is reported. A pass that collects or renames identifiers by walking
        // children will not meet ans and must ask getAns for it.
        detail::child(f, expr_);
    }

private:
    IdentifierC* ans_;
    ExpressionC* expr_;
};

// A statement whose result is displayed (written without a semicolon).
template <>
class PrintStatement<CA> : public StatementC {
public:
    // Display is expressed by wrapping, not by a flag. For x = 1 without a semicolon the body
    // holds this node and the Assignment is its child, so code that searches a body for some
    // statement kind must look through the wrapper.
    LF_ASTAPI_KIND(PrintStatement);
    PrintStatement(StatementC* s, std::uint32_t pos) : StatementC(Kind, pos), stmt_(s) {}
    const StatementC& getStatement() const { return detail::required(stmt_); }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, stmt_);
    }

private:
    StatementC* stmt_;
};

// A line passed to the operating system shell. The command is kept as plain text and is not parsed
// further.
template <>
class BangStatement<CA> : public StatementC, public ca::astapi::SourceText {
public:
    LF_ASTAPI_KIND(BangStatement);
    // The command text is stored as a view and has to outlive the node. The ans identifier comes
    // first, as in the other statements that carry one.
    BangStatement(IdentifierC* ans, std::u16string_view commandText, std::uint32_t pos)
        : StatementC(Kind, pos), ans_(ans), commandText_(commandText) {}
    const IdentifierC& getAns() const { return detail::required(ans_); }
    std::u16string_view getCommandText() const { return commandText_; }
    // Empty although the node holds an identifier: ans is not a child, and the command text is no
    // node.
    template <class F>
    void forEachChild(F&&) const {}

private:
    IdentifierC* ans_;
    std::u16string_view commandText_;
};

// A call in command form, such as hold on. The words after the command are text, never
// expressions: in disp 5 the argument is the character 5 and not the number, which is why the
// range holds CharVectorLiteral nodes.
template <>
class CommandInvocation<CA> : public StatementC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(CommandInvocation);
    CommandInvocation(IdentifierC* ans, IdentifierC* command, Range<CharVectorLiteral<CA>> args, std::uint32_t pos)
        : StatementC(Kind, pos), ans_(ans), command_(command), args_(args) {}
    const IdentifierC& getAns() const { return detail::required(ans_); }
    const IdentifierC& getCommand() const { return detail::required(command_); }
    Range<const CharVectorLiteral<CA>> getArguments() const { return args_; }
    template <class F>
    void forEachChild(F&& f) const {
        // The command name first, then its words in order, so hold on reports the identifier hold
        // and the literal on.
        detail::child(f, command_);
        detail::children(f, args_);
    }

private:
    IdentifierC* ans_;
    IdentifierC* command_;
    Range<CharVectorLiteral<CA>> args_;
};

// Like CommandInvocation but without a command identifier, since the kind already says what the
// command is. The names to import are the argument literals, one per word.
template <>
class ImportCommand<CA> : public StatementC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(ImportCommand);
    ImportCommand(IdentifierC* ans, Range<CharVectorLiteral<CA>> args, std::uint32_t pos)
        : StatementC(Kind, pos), ans_(ans), args_(args) {}
    const IdentifierC& getAns() const { return detail::required(ans_); }
    Range<const CharVectorLiteral<CA>> getArguments() const { return args_; }
    template <class F>
    void forEachChild(F&& f) const {
        detail::children(f, args_);
    }

private:
    IdentifierC* ans_;
    Range<CharVectorLiteral<CA>> args_;
};

#define LF_ASTAPI_DECLARATION_STATEMENT(Name)                                                          \
    template <>                                                                                        \
    class Name<CA> : public StatementC, public ca::astapi::ClosingPosition {                           \
    public:                                                                                            \
        LF_ASTAPI_KIND(Name);                                                                          \
        Name(Range<IdentifierC> ids, std::uint32_t pos) : StatementC(Kind, pos), ids_(ids) {}          \
        Range<const IdentifierC> getIdentifiers() const { return ids_; }                               \
        template <class F>                                                                             \
        void forEachChild(F&& f) const {                                                               \
            detail::children(f, ids_);                                                                 \
        }                                                                                              \
                                                                                                       \
    private:                                                                                           \
        Range<IdentifierC> ids_;                                                                       \
    }
// Declares names and carries no values: global a b has the identifiers a and b as children. An
// initial value needs a separate assignment.
LF_ASTAPI_DECLARATION_STATEMENT(GlobalStatement);
// Same layout as GlobalStatement. The kinds are kept apart because the lifetime of the names
// differs: these belong to one function, while global names are shared.
LF_ASTAPI_DECLARATION_STATEMENT(PersistentStatement);
#undef LF_ASTAPI_DECLARATION_STATEMENT

// One elseif branch with its own condition and body. It is not a statement, so it cannot appear in
// a statement range; IfStatement holds these blocks in a separate list, in the order in which they
// are tested.
template <>
class ElseifBlock<CA> : public NodeC {
public:
    LF_ASTAPI_KIND(ElseifBlock);
    ElseifBlock(ExpressionC* cond, Range<StatementC> body, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), cond_(cond), body_(body) {}
    const ExpressionC& getCondition() const { return detail::required(cond_); }
    Range<const StatementC> getBody() const { return body_; }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, cond_);
        detail::children(f, body_);
    }

private:
    ExpressionC* cond_;
    Range<StatementC> body_;
};

// One case of a switch. A case such as {1, 2} has a single condition, a CellArray, so matching
// against several values is for the reader of the node to handle.
template <>
class CaseSelection<CA> : public NodeC {
public:
    LF_ASTAPI_KIND(CaseSelection);
    CaseSelection(ExpressionC* cond, Range<StatementC> body, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), cond_(cond), body_(body) {}
    const ExpressionC& getCondition() const { return detail::required(cond_); }
    Range<const StatementC> getBody() const { return body_; }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, cond_);
        detail::children(f, body_);
    }

private:
    ExpressionC* cond_;
    Range<StatementC> body_;
};

// Clauses introduced by a keyword: else, otherwise.
#define LF_ASTAPI_KEYWORD_CLAUSE(Name, KeywordLength)                                              \
    template <>                                                                                    \
    class Name<CA> : public NodeC, public ca::astapi::TokenPosition<Name<CA>, 0> {                 \
    public:                                                                                        \
        LF_ASTAPI_KIND(Name);                                                                      \
        Name(Range<StatementC> body, std::uint32_t pos) : NodeC(Kind, superclass::Node, pos), body_(body) {} \
        Range<const StatementC> getBody() const { return body_; }                                  \
        static constexpr std::size_t firstTokenLength() { return KeywordLength; }                  \
        template <class F>                                                                         \
        void forEachChild(F&& f) const {                                                           \
            detail::children(f, body_);                                                            \
        }                                                                                          \
                                                                                                   \
    private:                                                                                       \
        Range<StatementC> body_;                                                                   \
    }
// The length is the number of letters in the keyword else. It is a constant because a clause
// keyword has one spelling, unlike Identifier, which has to measure its text.
LF_ASTAPI_KEYWORD_CLAUSE(ElseBlock, 4);
// Nine letters in otherwise. This block has no condition, so its children are the body statements
// alone.
LF_ASTAPI_KEYWORD_CLAUSE(OtherwiseBlock, 9);
#undef LF_ASTAPI_KEYWORD_CLAUSE

// The handler of a try. Its identifier is optional: catch err names the exception, while a plain
// catch leaves the pointer null.
template <>
class CatchBlock<CA> : public NodeC, public ca::astapi::TokenPosition<CatchBlock<CA>, 0> {
public:
    LF_ASTAPI_KIND(CatchBlock);
    CatchBlock(IdentifierC* id, Range<StatementC> body, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), id_(id), body_(body) {}
    Optional<const IdentifierC> getExceptionId() const { return id_; }
    Range<const StatementC> getBody() const { return body_; }
    // The letters of the keyword catch, without the identifier that may follow it.
    static constexpr std::size_t firstTokenLength() { return 5; }
    template <class F>
    void forEachChild(F&& f) const {
        // The identifier is visited before the body, so the name is known before its uses. When it
        // is absent, the first child is already a statement.
        detail::child(f, id_);
        detail::children(f, body_);
    }

private:
    IdentifierC* id_;
    Range<StatementC> body_;
};

// The first branch is stored flat in this node, while further branches are nodes of their own. A
// nested if in the else part is an ordinary statement in the ElseBlock body, distinct from an
// elseif.
template <>
class IfStatement<CA> : public StatementC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(IfStatement);
    IfStatement(ExpressionC* cond, Range<StatementC> body, Range<ElseifBlock<CA>> elseifs, ElseBlock<CA>* els,
                std::uint32_t pos)
        : StatementC(Kind, pos), cond_(cond), body_(body), elseifs_(elseifs), else_(els) {}
    const ExpressionC& getCondition() const { return detail::required(cond_); }
    Range<const StatementC> getIf() const { return body_; }
    Range<const ElseifBlock<CA>> getElseIf() const { return elseifs_; }
    Optional<const ElseBlock<CA>> getElse() const { return else_; }
    template <class F>
    void forEachChild(F&& f) const {
        // Source order. For if a, x; elseif b, y; else, z; end the callback gets a, the statement
        // x, one ElseifBlock and one ElseBlock; b, y and z lie one level deeper.
        detail::child(f, cond_);
        // These statements are reported directly, with nothing to mark where the branch begins or
        // ends. Code that treats the branches separately should use getIf, getElseIf and getElse.
        detail::children(f, body_);
        detail::children(f, elseifs_);
        detail::child(f, else_);
    }

private:
    ExpressionC* cond_;
    Range<StatementC> body_;
    Range<ElseifBlock<CA>> elseifs_;
    ElseBlock<CA>* else_;
};

// The value to select on, then the cases in order, then the optional fallback. Bodies are found
// inside the case nodes, so a visitor reaches the statements only by descending one more level.
template <>
class SwitchStatement<CA> : public StatementC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(SwitchStatement);
    SwitchStatement(ExpressionC* e, Range<CaseSelection<CA>> cases, OtherwiseBlock<CA>* otherwise, std::uint32_t pos)
        : StatementC(Kind, pos), expr_(e), cases_(cases), otherwise_(otherwise) {}
    const ExpressionC& getSwitchExpression() const { return detail::required(expr_); }
    Range<const CaseSelection<CA>> getCaseSelections() const { return cases_; }
    Optional<const OtherwiseBlock<CA>> getOtherwise() const { return otherwise_; }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, expr_);
        detail::children(f, cases_);
        detail::child(f, otherwise_);
    }

private:
    ExpressionC* expr_;
    Range<CaseSelection<CA>> cases_;
    OtherwiseBlock<CA>* otherwise_;
};

// The condition is a child beside the body statements and comes first, which matches the order in
// which it is evaluated on entry. On later rounds it is evaluated again after the body, which a
// single walk does not show.
template <>
class WhileStatement<CA> : public StatementC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(WhileStatement);
    WhileStatement(ExpressionC* cond, Range<StatementC> body, std::uint32_t pos)
        : StatementC(Kind, pos), cond_(cond), body_(body) {}
    const ExpressionC& getCondition() const { return detail::required(cond_); }
    Range<const StatementC> getBody() const { return body_; }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, cond_);
        detail::children(f, body_);
    }

private:
    ExpressionC* cond_;
    Range<StatementC> body_;
};

// The loop variable is a plain identifier and the range a general expression, so the node does not
// restrict the loop to a ColonVector.
template <>
class ForStatement<CA> : public StatementC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(ForStatement);
    ForStatement(IdentifierC* var, ExpressionC* range, Range<StatementC> body, std::uint32_t pos)
        : StatementC(Kind, pos), var_(var), range_(range), body_(body) {}
    const IdentifierC& getLoopVariable() const { return detail::required(var_); }
    const ExpressionC& getLoopRange() const { return detail::required(range_); }
    Range<const StatementC> getBody() const { return body_; }
    template <class F>
    void forEachChild(F&& f) const {
        // The variable is reported before the range, although the range is evaluated first. In for
        // k = 1:k the first k is written and the second one read; use the accessors where this
        // matters.
        detail::child(f, var_);
        detail::child(f, range_);
        detail::children(f, body_);
    }

private:
    IdentifierC* var_;
    ExpressionC* range_;
    Range<StatementC> body_;
};

// parfor (var = range, options) body end. The options come before the body
// in the constructor and in the traversal.
template <>
class ParforStatement<CA> : public StatementC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(ParforStatement);
    // The initialisers follow the order in which the fields are declared, with the body ahead of
    // the options, and not the parameter order. Members are initialised in declaration order in
    // any case, so keep the two lists in step.
    ParforStatement(IdentifierC* var, ExpressionC* range, Range<ExpressionC> args, Range<StatementC> body,
                    std::uint32_t pos)
        : StatementC(Kind, pos), var_(var), range_(range), body_(body), args_(args) {}
    const IdentifierC& getLoopVariable() const { return detail::required(var_); }
    const ExpressionC& getLoopRange() const { return detail::required(range_); }
    Range<const StatementC> getBody() const { return body_; }
    // Empty when no option is written. For parfor (i = 1:10, 4) it holds the single expression 4.
    Range<const ExpressionC> getArguments() const { return args_; }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, var_);
        detail::child(f, range_);
        // Options are expressions and the body consists of statements, both passed to the callback
        // as plain nodes. A visitor sees the options evaluated outside the loop before anything
        // that runs inside it.
        detail::children(f, args_);
        detail::children(f, body_);
    }

private:
    IdentifierC* var_;
    ExpressionC* range_;
    Range<StatementC> body_;
    Range<ExpressionC> args_;
};

// A parallel block with optional arguments before its body. Without arguments the range is empty,
// and the children are the body statements alone.
template <>
class SpmdStatement<CA> : public StatementC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(SpmdStatement);
    SpmdStatement(Range<ExpressionC> args, Range<StatementC> body, std::uint32_t pos)
        : StatementC(Kind, pos), args_(args), body_(body) {}
    Range<const ExpressionC> getArguments() const { return args_; }
    Range<const StatementC> getBody() const { return body_; }
    template <class F>
    void forEachChild(F&& f) const {
        detail::children(f, args_);
        detail::children(f, body_);
    }

private:
    Range<ExpressionC> args_;
    Range<StatementC> body_;
};

// A protected body with an optional handler. With no CatchBlock the traversal consists of the body
// statements, and getCatch is empty; a handler with an empty body is still present as a node.
template <>
class TryStatement<CA> : public StatementC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(TryStatement);
    TryStatement(Range<StatementC> body, CatchBlock<CA>* c, std::uint32_t pos)
        : StatementC(Kind, pos), body_(body), catch_(c) {}
    Range<const StatementC> getTry() const { return body_; }
    Optional<const CatchBlock<CA>> getCatch() const { return catch_; }
    template <class F>
    void forEachChild(F&& f) const {
        detail::children(f, body_);
        detail::child(f, catch_);
    }

private:
    Range<StatementC> body_;
    CatchBlock<CA>* catch_;
};

// -------------------------------------------------------- declarations --

template <>
class Attribute<CA> : public NodeC {
public:
    // One attribute in the list of a block or class. The constructors separate two written forms:
    // one keeps an expression, the other turns the presence or absence of a tilde into a flag.
    LF_ASTAPI_KIND(Attribute);
    // Name = value.
    Attribute(IdentifierC* name, ExpressionC* value, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), name_(name), value_(value) {}
    // Name (true) or ~Name (false), without value.
    Attribute(IdentifierC* name, bool logical, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), name_(name), value_(nullptr), isNegated_(logical ? 0 : 1) {}
    const IdentifierC& getIdentifier() const { return detail::required(name_); }
    // Empty for the short forms Name and ~Name, where the meaning lies in isNegated instead.
    Optional<const ExpressionC> getValue() const { return value_; }
    // Reports the tilde, not the resulting setting. For Constant = false it returns false, because
    // the constructor with a value leaves the flag at zero. To learn whether an attribute is on or
    // off, use isAttributeWithGivenLogicalValue.
    bool isNegated() const { return isNegated_ != 0; }
    // Without value: Name states true and ~Name false. With a value: only the
    // words true and false state a logical value.
    bool isAttributeWithGivenLogicalValue(bool v) const;
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, name_);
        detail::child(f, value_);
    }

private:
    IdentifierC* name_;
    ExpressionC* value_;
    std::uint8_t isNegated_ = 0;
};

// The constraints on a property or argument. In (1,:) double {mustBeFinite} the size holds 1 and a
// dimension leaf, the class is double and there is one validator.
template <>
class Validation<CA> : public NodeC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(Validation);
    Validation(Range<ExpressionC> size, IdentifierC* cls, Range<ExpressionC> validators, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), size_(size), class_(cls), validators_(validators) {}
    // Optional, so a part that was not written differs from one at position zero. The size range
    // can be used alone for the dimensions; this tells where their parentheses stood.
    const std::optional<ca::astapi::SourceRange>& getSizeParenPosition() const { return sizeParen_; }
    const std::optional<ca::astapi::SourceRange>& getValidatorsParenPosition() const { return validatorsParen_; }
    void setSizeParenPosition(ca::astapi::SourceRange r) { sizeParen_ = r; }
    void setValidatorsParenPosition(ca::astapi::SourceRange r) { validatorsParen_ = r; }
    Range<const ExpressionC> getSize() const { return size_; }
    // Empty when only a size or validators are given, which is why the three parts are stored
    // independently and a reader must not infer one from another.
    Optional<const IdentifierC> getClass() const { return class_; }
    Range<const ExpressionC> getValidators() const { return validators_; }
    template <class F>
    void forEachChild(F&& f) const {
        // Size, class, validators: the order in which they are written. Dimensions and validators
        // are both expressions, so a visitor cannot tell them apart by type when the class between
        // them is absent.
        detail::children(f, size_);
        detail::child(f, class_);
        detail::children(f, validators_);
    }

private:
    std::optional<ca::astapi::SourceRange> sizeParen_;
    std::optional<ca::astapi::SourceRange> validatorsParen_;
    Range<ExpressionC> size_;
    IdentifierC* class_;
    Range<ExpressionC> validators_;
};

// One declaration in an arguments block. The input is required, and the other parts are null when
// not written, so x = 5 has an input and an initialisation and nothing in between.
template <>
class Argument<CA> : public NodeC {
public:
    LF_ASTAPI_KIND(Argument);
    Argument(InputArgument<CA>* input, Field<CA>* field, IdentifierC* cls, Validation<CA>* validation,
             ExpressionC* init, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos),
          input_(input),
          field_(field),
          class_(cls),
          validation_(validation),
          init_(init) {}
    const InputArgument<CA>& getInputArgument() const { return detail::required(input_); }
    // Set for a declaration such as opts.tol, where opts is the input and tol the field. Several
    // declarations can then share one input name, so that name is not a unique key within a block.
    Optional<const Field<CA>> getNamedField() const { return field_; }
    Optional<const IdentifierC> getNamedClass() const { return class_; }
    Optional<const Validation<CA>> getValidation() const { return validation_; }
    Optional<const ExpressionC> getInitialization() const { return init_; }
    template <class F>
    void forEachChild(F&& f) const {
        // Absent parts are skipped and shift the later ones forward: x = 5 reports two children,
        // and the second is the default value. Use the accessors to learn the role of a child.
        detail::child(f, input_);
        detail::child(f, field_);
        detail::child(f, class_);
        detail::child(f, validation_);
        detail::child(f, init_);
    }

private:
    InputArgument<CA>* input_;
    Field<CA>* field_;
    IdentifierC* class_;
    Validation<CA>* validation_;
    ExpressionC* init_;
};

// The declarations at the head of a function. A function can have several such blocks, for example
// one for inputs and one for outputs, so a lookup by name has to search them all.
template <>
class ArgumentsBlock<CA> : public NodeC, public ca::astapi::ClosingPosition, public detail::HasAttributesParen {
public:
    LF_ASTAPI_KIND(ArgumentsBlock);
    ArgumentsBlock(Range<Attribute<CA>> attrs, Range<Argument<CA>> args, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), attrs_(attrs), args_(args) {}
    Range<const Attribute<CA>> getAttributes() const { return attrs_; }
    Range<const Argument<CA>> getArguments() const { return args_; }
    template <class F>
    void forEachChild(F&& f) const {
        // Attributes precede the declarations here, the reverse of the class blocks further down,
        // which report their members first.
        detail::children(f, attrs_);
        detail::children(f, args_);
    }

private:
    Range<Attribute<CA>> attrs_;
    Range<Argument<CA>> args_;
};

// A function or method signature: the fields Function, MethodDeclaration and
// MethodDefinition share.
class Signature : public ca::astapi::ClosingPosition {
public:
    // Parameters in source order: outputs, name, inputs, as in function r = f(a). This base is not
    // a node, so it has no kind or position of its own and is never passed to a visitor itself.
    Signature(Range<IdentifierC> outputs, IdentifierC* name, Range<InputArgument<CA>> inputs)
        : outputs_(outputs), name_(name), inputs_(inputs) {}
    Range<const IdentifierC> getOutputs() const { return outputs_; }
    const IdentifierC& getIdentifier() const { return detail::required(name_); }
    Range<const InputArgument<CA>> getInputs() const { return inputs_; }

protected:
    // Protected, because only the derived classes call it, as the first part of their own
    // traversal. The callback stays an lvalue, so the caller can go on to use it for the body.
    template <class F>
    void forEachSignatureChild(F& f) const {
        // Name, inputs, outputs, which is neither source order nor constructor order. For function
        // r = f(a, b) the callback gets f, a, b and then r. Code that depends on outputs coming
        // last would break if these calls were reordered.
        detail::child(f, name_);
        detail::children(f, inputs_);
        detail::children(f, outputs_);
    }

private:
    Range<IdentifierC> outputs_;
    IdentifierC* name_;
    Range<InputArgument<CA>> inputs_;
};

template <>
class Method<CA> : public NodeC, public Signature {
public:
    // Equals the mask that the constructor passes to the node base. This class stands for a family
    // of kinds, so it has a mask where the concrete classes have a single Kind.
    static constexpr std::uint8_t Mask = superclass::Method;
    // Attributes of the methods block that holds the method (empty outside one).
    Range<const Attribute<CA>> getAttributes() const;

protected:
    // Takes the kind from the derived class, because MethodDeclaration and MethodDefinition share
    // this constructor and each must record its own tag.
    Method(NodeKind kind, Range<IdentifierC> outputs, IdentifierC* name, Range<InputArgument<CA>> inputs,
           std::uint32_t pos)
        : NodeC(kind, superclass::Method, pos), Signature(outputs, name, inputs) {}
    // Protected, so code outside the hierarchy can neither hold a bare Method as a value nor
    // delete one through a pointer to this base.
    ~Method() = default;
};

// A method given by its signature alone. It has no ans, arguments blocks or body, so code working
// on a range of MethodC must check the kind before casting to MethodDefinition.
template <>
class MethodDeclaration<CA> : public MethodC {
public:
    LF_ASTAPI_KIND(MethodDeclaration);
    MethodDeclaration(Range<IdentifierC> outputs, IdentifierC* name, Range<InputArgument<CA>> inputs,
                      std::uint32_t pos)
        : MethodC(Kind, outputs, name, inputs, pos) {}
    template <class F>
    void forEachChild(F&& f) const {
        // The signature is the whole node, so the outputs are the last children here, while in a
        // MethodDefinition the blocks and the body follow them.
        forEachSignatureChild(f);
    }
};

// Function and MethodDefinition: signature, "ans", arguments blocks and body.
#define LF_ASTAPI_FUNCTION_BODY                                                                      \
public:                                                                                              \
    const IdentifierC& getAns() const { return detail::required(ans_); }                             \
    Range<const ArgumentsBlock<CA>> getArgumentsBlocks() const { return argBlocks_; }                \
    Range<const NodeC> getBody() const { return body_; }                                             \
    template <class F>                                                                               \
    void forEachChild(F&& f) const {                                                                 \
        forEachSignatureChild(f);                                                                    \
        detail::children(f, argBlocks_);                                                             \
        detail::children(f, body_);                                                                  \
    }                                                                                                \
                                                                                                     \
private:                                                                                             \
    IdentifierC* ans_;                                                                               \
    Range<ArgumentsBlock<CA>> argBlocks_;                                                            \
    Range<NodeC> body_

template <>
class MethodDefinition<CA> : public MethodC {
public:
    LF_ASTAPI_KIND(MethodDefinition);
    MethodDefinition(Range<IdentifierC> outputs, IdentifierC* name, Range<InputArgument<CA>> inputs, IdentifierC* ans,
                     Range<ArgumentsBlock<CA>> argBlocks, Range<NodeC> body, std::uint32_t pos)
        : MethodC(Kind, outputs, name, inputs, pos), ans_(ans), argBlocks_(argBlocks), body_(body) {}
    // Expands to public accessors and traversal followed by private fields, and leaves access
    // private. Further public members therefore belong above this line. The last field lacks its
    // semicolon, which is the one written here.
    LF_ASTAPI_FUNCTION_BODY;
};

// Has the same parts as MethodDefinition but does not derive from MethodC, so it cannot be placed
// in a MethodsBlock and offers no getAttributes. Code meant for both has to work on Signature or
// be a template.
template <>
class Function<CA> : public NodeC, public Signature {
public:
    LF_ASTAPI_KIND(Function);
    Function(Range<IdentifierC> outputs, IdentifierC* name, Range<InputArgument<CA>> inputs, IdentifierC* ans,
             Range<ArgumentsBlock<CA>> argBlocks, Range<NodeC> body, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos),
          Signature(outputs, name, inputs),
          ans_(ans),
          argBlocks_(argBlocks),
          body_(body) {}
    // Traversal runs through name, inputs, outputs, arguments blocks and body; ans is left out.
    // The body is a range of plain nodes, so its elements must be checked by kind before being
    // treated as statements.
    LF_ASTAPI_FUNCTION_BODY;
};
#undef LF_ASTAPI_FUNCTION_BODY

// One property of a class. Just the name is required; a property without constraints or default
// has a single child. Its attributes are not stored here, because they belong to the surrounding
// block and apply to each property in it.
template <>
class Property<CA> : public NodeC {
public:
    LF_ASTAPI_KIND(Property);
    Property(IdentifierC* name, Validation<CA>* validation, ExpressionC* init, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), name_(name), validation_(validation), init_(init) {}
    const IdentifierC& getIdentifier() const { return detail::required(name_); }
    Optional<const Validation<CA>> getValidation() const { return validation_; }
    Optional<const ExpressionC> getInitialization() const { return init_; }
    // Attributes of the properties block that holds the property.
    Range<const Attribute<CA>> getAttributes() const;
    template <class F>
    void forEachChild(F&& f) const {
        // Name, constraints, default value, as written. With no constraints the default follows
        // the name directly, so the second child may be either a Validation or an expression.
        detail::child(f, name_);
        detail::child(f, validation_);
        detail::child(f, init_);
    }

private:
    IdentifierC* name_;
    Validation<CA>* validation_;
    ExpressionC* init_;
};

// One event name with an optional second identifier. The optional part is limited to an
// identifier, unlike the initialisation of a Property, which can be any expression.
template <>
class Event<CA> : public NodeC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(Event);
    Event(IdentifierC* name, IdentifierC* value, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), name_(name), value_(value) {}
    const IdentifierC& getIdentifier() const { return detail::required(name_); }
    Optional<const IdentifierC> getValue() const { return value_; }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, name_);
        detail::child(f, value_);
    }

private:
    IdentifierC* name_;
    IdentifierC* value_;
};

// One member of an enumeration. For Red (1) the range holds the expression 1; for a bare Red it is
// empty.
template <>
class Enumerator<CA> : public NodeC, public ca::astapi::ClosingPosition {
public:
    LF_ASTAPI_KIND(Enumerator);
    Enumerator(IdentifierC* name, Range<ExpressionC> init, std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), name_(name), init_(init) {}
    const IdentifierC& getIdentifier() const { return detail::required(name_); }
    // A list and not an optional value, because several expressions can be given, as in Red (1, 0,
    // 0).
    Range<const ExpressionC> getInitialization() const { return init_; }
    template <class F>
    void forEachChild(F&& f) const {
        detail::child(f, name_);
        detail::children(f, init_);
    }

private:
    IdentifierC* name_;
    Range<ExpressionC> init_;
};

// Class blocks: members first, then attributes, in the traversal.
#define LF_ASTAPI_CLASS_BLOCK(Name, Member, Getter)                                                 \
    template <>                                                                                     \
    class Name<CA> : public NodeC, public ca::astapi::ClosingPosition, public detail::HasAttributesParen { \
    public:                                                                                         \
        LF_ASTAPI_KIND(Name);                                                                       \
        Name(Range<Attribute<CA>> attrs, Range<Member> members, std::uint32_t pos)                  \
            : NodeC(Kind, superclass::Node, pos), attrs_(attrs), members_(members) {}               \
        Range<const Attribute<CA>> getAttributes() const { return attrs_; }                         \
        Range<const Member> Getter() const { return members_; }                                     \
        template <class F>                                                                          \
        void forEachChild(F&& f) const {                                                            \
            detail::children(f, members_);                                                          \
            detail::children(f, attrs_);                                                            \
        }                                                                                           \
                                                                                                    \
    private:                                                                                        \
        Range<Attribute<CA>> attrs_;                                                                \
        Range<Member> members_;                                                                     \
    }
// The constructor takes the attributes first, as they stand in the source, yet the traversal
// reports the members first. For properties (Constant) with one property P the callback gets the
// Property P and then the Attribute Constant.
LF_ASTAPI_CLASS_BLOCK(PropertiesBlock, Property<CA>, getProperties);
// The member type is the common base, so declarations and definitions can stand mixed in one
// range.
LF_ASTAPI_CLASS_BLOCK(MethodsBlock, MethodC, getMethods);
LF_ASTAPI_CLASS_BLOCK(EventsBlock, Event<CA>, getEvents);
LF_ASTAPI_CLASS_BLOCK(EnumerationBlock, Enumerator<CA>, getEnumerators);
#undef LF_ASTAPI_CLASS_BLOCK

// The root of a class definition. Its blocks are kept in one mixed range in source order, and the
// members of the class are two levels down, inside those blocks.
template <>
class Classdef<CA> : public NodeC, public ca::astapi::ClosingPosition, public detail::HasAttributesParen {
public:
    LF_ASTAPI_KIND(Classdef);
    Classdef(Range<Attribute<CA>> attrs, IdentifierC* name, Range<IdentifierC> supers, Range<NodeC> body,
             std::uint32_t pos)
        : NodeC(Kind, superclass::Node, pos), attrs_(attrs), name_(name), supers_(supers), body_(body) {}
    Range<const Attribute<CA>> getAttributes() const { return attrs_; }
    const IdentifierC& getIdentifier() const { return detail::required(name_); }
    Range<const IdentifierC> getSuperclasses() const { return supers_; }
    Range<const NodeC> getBody() const { return body_; }
    // Returns copies of the names, so the result remains usable independently of the tree.
    // getSuperclasses gives the identifier nodes when positions are needed as well.
    std::vector<std::u16string> getSuperclassesNames() const;
    // A list because a class may have several properties blocks with different attributes. The
    // pointers do not own the nodes: dropping the vector frees nothing in the tree, and they must
    // not be used after the tree is gone.
    std::vector<const PropertiesBlock<CA>*> getPropertiesBlocks() const;
    std::vector<const MethodsBlock<CA>*> getMethodsBlocks() const;
    template <class F>
    void forEachChild(F&& f) const {
        // Attributes come first here, unlike in the blocks inside the body. Superclass names are
        // reported as identifiers straight after the class name, with nothing to separate them, so
        // use getSuperclasses to tell them apart.
        detail::children(f, attrs_);
        detail::child(f, name_);
        detail::children(f, supers_);
        detail::children(f, body_);
    }

private:
    Range<Attribute<CA>> attrs_;
    IdentifierC* name_;
    Range<IdentifierC> supers_;
    Range<NodeC> body_;
};

#undef LF_ASTAPI_KIND

// Calls f(const Node&) for each child of n in traversal order.
template <class F>
void forEachChild(const NodeC& n, F&& f) {
    // Chooses the concrete class by the stored tag, since the traversal members are templates and
    // cannot be virtual. Only direct children are reported; to walk a whole subtree the callback
    // calls this function again on each child.
    switch (n.getKind()) {
// The cast is not checked at run time and depends on the tag set by the constructor. The callback
// is passed as an lvalue, so the same object is used even when the caller gave a temporary.
#define LF_ASTAPI_CASE(Name, K)                                 \
    case NodeKind::Name:                                        \
        static_cast<const Name<CA>&>(n).forEachChild(f);        \
        return;
        // Generates one case per kind, each ending in a return. Control therefore leaves the
        // switch only when the tag matches none of the listed kinds.
        LF_ASTAPI_FOR_EACH_KIND(LF_ASTAPI_CASE)
#undef LF_ASTAPI_CASE
    }
    // Reached for a tag outside the list, for instance in a corrupted node. Throwing keeps such a
    // node from passing as a leaf without children.
    throw std::logic_error("Unhandled node kind encountered in AstDispatcher");
}

}  // namespace lf::astapi
