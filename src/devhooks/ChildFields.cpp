// The child-field table: one row per field, in walk order per kind. Each
// row's shape is checked at compile time against its accessor's type.
#include "devhooks/ChildFields.hpp"

#include <array>
#include <stdexcept>
#include <type_traits>

namespace ca::devhooks {

namespace {

using lf::astapi::NodeKind;

// True only for lf::astapi::Range itself. A const or reference type would miss the specialisation,
// so collect strips both from the accessor's type before asking.
template <class T>
struct IsRange : std::false_type {};
template <class T>
struct IsRange<lf::astapi::Range<T>> : std::true_type {};
// Same scheme as IsRange, for accessors whose child may be absent.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<lf::astapi::Optional<T>> : std::true_type {};

// Turns one accessor result into entries of out. S comes from the table row and R from the
// accessor, so a row whose shape does not fit its accessor stops the build instead of misreading
// the tree. R is a forwarding reference: it stays an lvalue reference when the accessor returns
// one, which the One branch relies on. The entries' previous stays null here; appendChildren links
// list elements afterwards.
template <FieldShape S, class R>
void collect(R&& children, const char* label, std::vector<LabelledChild>& out) {
    using T = std::remove_cvref_t<R>;
    if constexpr (S == FieldShape::List) {
        static_assert(IsRange<T>::value, "a list field reads a range");
        // An empty range adds nothing, so a list field without elements leaves no trace in out.
        for (const astapi::Node* c : children) out.push_back({c, label, nullptr});
    } else if constexpr (S == FieldShape::One) {
        // An accessor returning by value would hand over a temporary, and the address stored below
        // would dangle once the row's function returned. The other two tests catch a range or an
        // optional that was labelled One by mistake.
        static_assert(std::is_lvalue_reference_v<R> && !IsRange<T>::value && !IsOptional<T>::value,
                      "a single field reads a reference");
        // The upcast comes before the address is taken, so the entry points at the child's Node
        // base whatever the child's own type is. The pointer does not own the child; the tree must
        // outlive out.
        out.push_back({&static_cast<const astapi::Node&>(children), label, nullptr});
    } else {
        // Optional and Alternative both land here. The rule that just one alternative is taken is
        // not known at this level; appendChildren enforces it by looking at whether out grew.
        static_assert(IsOptional<T>::value, "an optional field reads an optional child");
        if (children) out.push_back({children.get(), label, nullptr});
    }
}

// Builds one table row. The lambda captures nothing, so it converts to the plain function pointer
// of ChildField and the row can be constexpr. Its downcast to Kind is unchecked: a row may only be
// applied to a node of that very kind, which holds as long as rows are picked by the node's own
// kind number. For example, the "Body" row of CatchBlock casts to CatchBlock and passes getBody()
// to collect as a List.
#define FIELD(Kind, Label, Shape, Getter)                                                                   \
    ChildField {                                                                                            \
        Label, FieldShape::Shape, [](const astapi::Node& n, const char* l, std::vector<LabelledChild>& out) { \
            collect<FieldShape::Shape>(static_cast<const astapi::Kind&>(n).Getter(), l, out);              \
        }                                                                                                   \
    }

// From here on, the order of rows within an array is the order in which children are met, and the
// label is the text that reaches the graph's edges. Moving a row or renaming a label therefore
// changes the exported document.
constexpr ChildField kAnonymousFunction[] = {
    FIELD(AnonymousFunction, "Inputs", List, getInputs),
    FIELD(AnonymousFunction, "Body", One, getBody),
};
// Only the first row must yield a child. An Argument with an Initialization but no other optional
// part gives two entries, "InputArgument" and then "Initialization".
constexpr ChildField kArgument[] = {
    FIELD(Argument, "InputArgument", One, getInputArgument),
    FIELD(Argument, "NamedField", Optional, getNamedField),
    FIELD(Argument, "NamedClass", Optional, getNamedClass),
    FIELD(Argument, "Validation", Optional, getValidation),
    FIELD(Argument, "Initialization", Optional, getInitialization),
};
constexpr ChildField kArgumentsBlock[] = {
    FIELD(ArgumentsBlock, "Arguments", List, getArguments),
    FIELD(ArgumentsBlock, "Attributes", List, getAttributes),
};
// The same two rows swapped, picked by index, for ChildOrder::Numbering. It is not entered in
// kFieldsByKind; appendChildren selects it by hand. A row added to or moved in kArgumentsBlock has
// to be carried over here as well.
constexpr ChildField kArgumentsBlockNumbering[] = {kArgumentsBlock[1], kArgumentsBlock[0]};
constexpr ChildField kAssignment[] = {
    FIELD(Assignment, "Lhs", One, getLhs),
    FIELD(Assignment, "Rhs", One, getRhs),
};
constexpr ChildField kAttribute[] = {
    FIELD(Attribute, "Identifier", One, getIdentifier),
    FIELD(Attribute, "Value", Optional, getValue),
};
constexpr ChildField kBinaryOperation[] = {
    FIELD(BinaryOperation, "LeftOperand", One, getLeftOperand),
    FIELD(BinaryOperation, "RightOperand", One, getRightOperand),
};
constexpr ChildField kBraceOperation[] = {
    FIELD(BraceOperation, "Operand", One, getOperand),
    FIELD(BraceOperation, "Arguments", List, getArguments),
};
constexpr ChildField kCaseSelection[] = {
    FIELD(CaseSelection, "Condition", One, getCondition),
    FIELD(CaseSelection, "Body", List, getBody),
};
constexpr ChildField kCatchBlock[] = {
    FIELD(CatchBlock, "ExceptionId", Optional, getExceptionId),
    FIELD(CatchBlock, "Body", List, getBody),
};
constexpr ChildField kCellArray[] = {FIELD(CellArray, "Rows", List, getRows)};
constexpr ChildField kCharVectorLiteral[] = {FIELD(CharVectorLiteral, "Identifier", Optional, getIdentifier)};
constexpr ChildField kClassdef[] = {
    FIELD(Classdef, "Attributes", List, getAttributes),
    FIELD(Classdef, "Identifier", One, getIdentifier),
    FIELD(Classdef, "Superclasses", List, getSuperclasses),
    FIELD(Classdef, "Body", List, getBody),
};
constexpr ChildField kColonVector[] = {
    FIELD(ColonVector, "Start", One, getStart),
    FIELD(ColonVector, "Step", Optional, getStep),
    FIELD(ColonVector, "End", One, getEnd),
};
constexpr ChildField kCommandInvocation[] = {
    FIELD(CommandInvocation, "Command", One, getCommand),
    FIELD(CommandInvocation, "Arguments", List, getArguments),
};
constexpr ChildField kDotOperation[] = {
    FIELD(DotOperation, "Operand", One, getOperand),
    FIELD(DotOperation, "Argument", One, getArgument),
};
constexpr ChildField kDotParenOperation[] = {
    FIELD(DotParenOperation, "Operand", One, getOperand),
    FIELD(DotParenOperation, "Argument", One, getArgument),
};
constexpr ChildField kElseBlock[] = {FIELD(ElseBlock, "Body", List, getBody)};
constexpr ChildField kElseifBlock[] = {
    FIELD(ElseifBlock, "Condition", One, getCondition),
    FIELD(ElseifBlock, "Body", List, getBody),
};
// Attributes come after the members here, as in the events, methods and properties blocks, and
// this holds for both child orders; only ArgumentsBlock is treated differently.
constexpr ChildField kEnumerationBlock[] = {
    FIELD(EnumerationBlock, "Enumerators", List, getEnumerators),
    FIELD(EnumerationBlock, "Attributes", List, getAttributes),
};
constexpr ChildField kEnumerator[] = {
    FIELD(Enumerator, "Identifier", One, getIdentifier),
    FIELD(Enumerator, "Initialization", List, getInitialization),
};
constexpr ChildField kEvent[] = {
    FIELD(Event, "Identifier", One, getIdentifier),
    FIELD(Event, "Value", Optional, getValue),
};
constexpr ChildField kEventsBlock[] = {
    FIELD(EventsBlock, "Events", List, getEvents),
    FIELD(EventsBlock, "Attributes", List, getAttributes),
};
constexpr ChildField kExpressionStatement[] = {FIELD(ExpressionStatement, "Expression", One, getExpression)};
constexpr ChildField kForStatement[] = {
    FIELD(ForStatement, "LoopVariable", One, getLoopVariable),
    FIELD(ForStatement, "LoopRange", One, getLoopRange),
    FIELD(ForStatement, "Body", List, getBody),
};
constexpr ChildField kFunction[] = {
    FIELD(Function, "Identifier", One, getIdentifier),
    FIELD(Function, "Inputs", List, getInputs),
    FIELD(Function, "Outputs", List, getOutputs),
    FIELD(Function, "ArgumentsBlocks", List, getArgumentsBlocks),
    FIELD(Function, "Body", List, getBody),
};
constexpr ChildField kGlobalStatement[] = {FIELD(GlobalStatement, "Identifiers", List, getIdentifiers)};
// An if with two statements, one elseif and an else gives the labels "If", "If", "ElseIf", "Else".
// Only the second "If" entry gets a previous node, since linking stays within one field.
constexpr ChildField kIfStatement[] = {
    FIELD(IfStatement, "Condition", One, getCondition),
    FIELD(IfStatement, "If", List, getIf),
    FIELD(IfStatement, "ElseIf", List, getElseIf),
    FIELD(IfStatement, "Else", Optional, getElse),
};
constexpr ChildField kImportCommand[] = {FIELD(ImportCommand, "Arguments", List, getArguments)};
// The order decides which one wins: appendChildren stops at the first row that yields a child, so
// "Input" is tried before "IgnoredInput". This is the only array with Alternative rows, and
// appendChildren's closing check depends on both rows having that shape.
constexpr ChildField kInputArgument[] = {
    FIELD(InputArgument, "Input", Alternative, getInput),
    FIELD(InputArgument, "IgnoredInput", Alternative, getIgnoredInput),
};
constexpr ChildField kMatrix[] = {FIELD(Matrix, "Rows", List, getRows)};
constexpr ChildField kMethodDeclaration[] = {
    FIELD(MethodDeclaration, "Identifier", One, getIdentifier),
    FIELD(MethodDeclaration, "Inputs", List, getInputs),
    FIELD(MethodDeclaration, "Outputs", List, getOutputs),
};
constexpr ChildField kMethodDefinition[] = {
    FIELD(MethodDefinition, "Identifier", One, getIdentifier),
    FIELD(MethodDefinition, "Inputs", List, getInputs),
    FIELD(MethodDefinition, "Outputs", List, getOutputs),
    FIELD(MethodDefinition, "ArgumentsBlocks", List, getArgumentsBlocks),
    FIELD(MethodDefinition, "Body", List, getBody),
};
constexpr ChildField kMethodsBlock[] = {
    FIELD(MethodsBlock, "Methods", List, getMethods),
    FIELD(MethodsBlock, "Attributes", List, getAttributes),
};
constexpr ChildField kMultiLhsAssignment[] = {
    FIELD(MultiLhsAssignment, "Lhs", List, getLhs),
    FIELD(MultiLhsAssignment, "Rhs", One, getRhs),
};
constexpr ChildField kNameValuePair[] = {
    FIELD(NameValuePair, "Name", One, getName),
    FIELD(NameValuePair, "Value", One, getValue),
};
constexpr ChildField kOtherwiseBlock[] = {FIELD(OtherwiseBlock, "Body", List, getBody)};
constexpr ChildField kParenOperation[] = {
    FIELD(ParenOperation, "Operand", One, getOperand),
    FIELD(ParenOperation, "Arguments", List, getArguments),
};
constexpr ChildField kParenthesizedExpression[] = {
    FIELD(ParenthesizedExpression, "Expression", One, getExpression),
};
constexpr ChildField kParforStatement[] = {
    FIELD(ParforStatement, "LoopVariable", One, getLoopVariable),
    FIELD(ParforStatement, "LoopRange", One, getLoopRange),
    FIELD(ParforStatement, "Arguments", List, getArguments),
    FIELD(ParforStatement, "Body", List, getBody),
};
constexpr ChildField kPersistentStatement[] = {FIELD(PersistentStatement, "Identifiers", List, getIdentifiers)};
constexpr ChildField kPrintStatement[] = {FIELD(PrintStatement, "Statement", One, getStatement)};
constexpr ChildField kProgram[] = {FIELD(Program, "Body", List, getBody)};
constexpr ChildField kPropertiesBlock[] = {
    FIELD(PropertiesBlock, "Properties", List, getProperties),
    FIELD(PropertiesBlock, "Attributes", List, getAttributes),
};
constexpr ChildField kProperty[] = {
    FIELD(Property, "Identifier", One, getIdentifier),
    FIELD(Property, "Validation", Optional, getValidation),
    FIELD(Property, "Initialization", Optional, getInitialization),
};
constexpr ChildField kRow[] = {FIELD(Row, "Expressions", List, getExpressions)};
constexpr ChildField kSpmdStatement[] = {
    FIELD(SpmdStatement, "Arguments", List, getArguments),
    FIELD(SpmdStatement, "Body", List, getBody),
};
constexpr ChildField kStringLiteral[] = {FIELD(StringLiteral, "Identifier", Optional, getIdentifier)};
constexpr ChildField kSwitchStatement[] = {
    FIELD(SwitchStatement, "SwitchExpression", One, getSwitchExpression),
    FIELD(SwitchStatement, "CaseSelections", List, getCaseSelections),
    FIELD(SwitchStatement, "Otherwise", Optional, getOtherwise),
};
constexpr ChildField kTryStatement[] = {
    FIELD(TryStatement, "Try", List, getTry),
    FIELD(TryStatement, "Catch", Optional, getCatch),
};
constexpr ChildField kUnaryOperation[] = {FIELD(UnaryOperation, "Operand", One, getOperand)};
constexpr ChildField kValidation[] = {
    FIELD(Validation, "Size", List, getSize),
    FIELD(Validation, "Class", Optional, getClass),
    FIELD(Validation, "Validators", List, getValidators),
};
constexpr ChildField kWhileStatement[] = {
    FIELD(WhileStatement, "Condition", One, getCondition),
    FIELD(WhileStatement, "Body", List, getBody),
};

#undef FIELD

// By kind number; the leaf kinds and 0 keep an empty row.
constexpr auto kFieldsByKind = [] {
    // One slot more than the highest kind number, so a kind indexes the array directly and slot 0
    // stays unused. Value initialisation makes each slot an empty span until a ROW fills it.
    std::array<std::span<const ChildField>, lf::astapi::kLastNodeKind + 1> t{};
// Pairs NodeKind::X with the array kX by pasting the names, so a kind cannot be given another
// kind's array by a slip. A kind left out of the list still compiles and is then walked as a leaf,
// without its children.
#define ROW(Kind) t[static_cast<unsigned>(NodeKind::Kind)] = k##Kind
    ROW(AnonymousFunction); ROW(Argument); ROW(ArgumentsBlock); ROW(Assignment); ROW(Attribute);
    ROW(BinaryOperation); ROW(BraceOperation); ROW(CaseSelection); ROW(CatchBlock); ROW(CellArray);
    ROW(CharVectorLiteral); ROW(Classdef); ROW(ColonVector); ROW(CommandInvocation); ROW(DotOperation);
    ROW(DotParenOperation); ROW(ElseBlock); ROW(ElseifBlock); ROW(EnumerationBlock); ROW(Enumerator);
    ROW(Event); ROW(EventsBlock); ROW(ExpressionStatement); ROW(ForStatement); ROW(Function);
    ROW(GlobalStatement); ROW(IfStatement); ROW(ImportCommand); ROW(InputArgument); ROW(Matrix);
    ROW(MethodDeclaration); ROW(MethodDefinition); ROW(MethodsBlock); ROW(MultiLhsAssignment);
    ROW(NameValuePair); ROW(OtherwiseBlock); ROW(ParenOperation); ROW(ParenthesizedExpression);
    ROW(ParforStatement); ROW(PersistentStatement); ROW(PrintStatement); ROW(Program); ROW(PropertiesBlock);
    ROW(Property); ROW(Row); ROW(SpmdStatement); ROW(StringLiteral); ROW(SwitchStatement); ROW(TryStatement);
    ROW(UnaryOperation); ROW(Validation); ROW(WhileStatement);
#undef ROW
    // The spans in the table point at the namespace-scope arrays above, not at anything local to
    // this lambda, so they stay valid for the whole run of the program.
    return t;
}();

}  // namespace

// Does not throw, unlike appendChildren: with 66 as the last kind, 67 fails the bound test and
// gives an empty span, and 0 finds its empty slot. For ArgumentsBlock it gives the walk order, and
// for InputArgument it lists both alternatives.
std::span<const ChildField> childFieldsOf(unsigned kind) {
    return kind < kFieldsByKind.size() ? kFieldsByKind[kind] : std::span<const ChildField>();
}

// Adds to out without clearing it, so a caller that reuses a vector must empty it first. An
// exception thrown by a row leaves the entries added so far in place.
void appendChildren(const astapi::Node& n, ChildOrder order, std::vector<LabelledChild>& out) {
    const auto kind = static_cast<unsigned>(n.getKind());
    // Tested before the table is indexed: a larger kind would read past its end, and 0 would pass
    // for a leaf.
    if (kind == 0 || kind > lf::astapi::kLastNodeKind)
        throw std::logic_error("Unhandled node kind encountered in AstDispatcher");
    const std::span<const ChildField> fields =
        order == ChildOrder::Numbering && n.getKind() == NodeKind::ArgumentsBlock
            ? std::span<const ChildField>(kArgumentsBlockNumbering)
            : kFieldsByKind[kind];
    for (const ChildField& f : fields) {
        // Marks where this field's entries begin. Both the presence test and the linking below
        // look only from here on, so entries already in out are left alone.
        const std::size_t first = out.size();
        f.append(n, f.label, out);
        // Growth of out is the sign that the alternative was present. Returning at once keeps the
        // second one from being added when a node has both.
        if (f.shape == FieldShape::Alternative && out.size() > first) return;
        // Starts one past the field's first entry, which keeps its null previous. If a list puts
        // three children at positions 2, 3 and 4, then 3 is linked to 2 and 4 to 3. With an empty
        // list or a single element the loop does not run.
        if (f.shape == FieldShape::List)
            for (std::size_t i = first + 1; i < out.size(); ++i) out[i].previous = out[i - 1].node;
    }
    // A present alternative has already returned above, so getting here with an Alternative row in
    // front means that neither was found. The empty test comes first because front() on a leaf's
    // empty span is undefined.
    if (!fields.empty() && fields.front().shape == FieldShape::Alternative)
        throw std::logic_error("InputArgument has neither an Identifier nor an Ignored");
}

}  // namespace ca::devhooks
