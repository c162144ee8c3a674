// Node-kind and superclass names.
#include <gtest/gtest.h>

#include <string>

#include "devhooks/KindNames.hpp"

using namespace ca::devhooks;

namespace {

// Pins the numbering of node kinds and of their superclasses, which are two separate codes. A kind
// leads straight to its own name, while its superclass name takes two steps: getSuperclassKind
// turns the kind into a superclass code and getSuperclassKindName turns that code into text. The
// two numberings must not be mixed: 3 is Argument as a kind but Statement as a superclass code.
// The table covers the kinds from 1 to 66, and the other tests cover the numbers around them.
struct Row {
    unsigned kind;
    const char16_t* name;
    const char16_t* superclass;
};

// Every kind with its name and the name of its superclass.
const Row kRows[] = {
    {1, u"AnonymousFunction", u"Expression"}, {2, u"AnySize", u"Expression"},
    {3, u"Argument", u"Node"}, {4, u"ArgumentsBlock", u"Node"},
    {5, u"Assignment", u"Statement"}, {6, u"Attribute", u"Node"},
    {7, u"BangStatement", u"Statement"}, {8, u"BinaryOperation", u"Expression"},
    {9, u"BraceOperation", u"Expression"}, {10, u"BreakStatement", u"Statement"},
    {11, u"CaseSelection", u"Node"}, {12, u"CatchBlock", u"Node"},
    {13, u"CellArray", u"Expression"}, {14, u"CharVectorLiteral", u"Expression"},
    {15, u"Classdef", u"Node"}, {16, u"ColonIndex", u"Expression"},
    {17, u"ColonVector", u"Expression"}, {18, u"CommandInvocation", u"Statement"},
    {19, u"ContinueStatement", u"Statement"}, {20, u"Custom Expression", u"Expression"},
    {21, u"Custom Statement", u"Statement"}, {22, u"DotOperation", u"Expression"},
    {23, u"DotParenOperation", u"Expression"}, {24, u"ElseBlock", u"Node"},
    {25, u"ElseifBlock", u"Node"}, {26, u"EmptyStatement", u"Statement"},
    {27, u"EndIndex", u"Expression"}, {28, u"EnumerationBlock", u"Node"},
    {29, u"Enumerator", u"Node"}, {30, u"Event", u"Node"},
    {31, u"EventsBlock", u"Node"}, {32, u"ExpressionStatement", u"Statement"},
    {33, u"Field", u"Node"}, {34, u"ForStatement", u"Statement"},
    {35, u"Function", u"Node"}, {36, u"GlobalStatement", u"Statement"},
    {37, u"Identifier", u"Expression"}, {38, u"IfStatement", u"Statement"},
    {39, u"Ignored", u"Expression"}, {40, u"ImportCommand", u"Statement"},
    {41, u"InputArgument", u"Node"}, {42, u"Matrix", u"Expression"},
    {43, u"MethodDeclaration", u"Method"}, {44, u"MethodDefinition", u"Method"},
    {45, u"MethodsBlock", u"Node"}, {46, u"MultiLhsAssignment", u"Statement"},
    {47, u"NameValuePair", u"Expression"}, {48, u"NumberLiteral", u"Expression"},
    {49, u"OtherwiseBlock", u"Node"}, {50, u"ParenOperation", u"Expression"},
    {51, u"ParenthesizedExpression", u"Expression"}, {52, u"ParforStatement", u"Statement"},
    {53, u"PersistentStatement", u"Statement"}, {54, u"PrintStatement", u"Statement"},
    {55, u"Program", u"Node"}, {56, u"PropertiesBlock", u"Node"},
    {57, u"Property", u"Node"}, {58, u"ReturnStatement", u"Statement"},
    {59, u"Row", u"Expression"}, {60, u"SpmdStatement", u"Statement"},
    {61, u"StringLiteral", u"Expression"}, {62, u"SwitchStatement", u"Statement"},
    {63, u"TryStatement", u"Statement"}, {64, u"UnaryOperation", u"Expression"},
    {65, u"Validation", u"Node"}, {66, u"WhileStatement", u"Statement"},
};

TEST(KindNames, EveryKind) {
    // Adding or dropping a row stops the build here. A new kind 67 would also clash with the test
    // below, which expects 67 to have no name.
    static_assert(std::size(kRows) == 66);
    for (const Row& r : kRows) {
        const auto kind = static_cast<std::uint8_t>(r.kind);
        // The message streams the unsigned field, not the byte: a std::uint8_t would print as a
        // character, so kind 65 would show as A.
        EXPECT_EQ(getNodeKindName(kind), r.name) << r.kind;
        // For kind 43 the inner call must give the code whose name is Method, which is 17 in the
        // last test.
        EXPECT_EQ(getSuperclassKindName(getSuperclassKind(kind)), r.superclass) << r.kind;
    }
}

TEST(KindNames, NumbersThatNameNoKindPrintAsDigits) {
    EXPECT_EQ(getNodeKindName(0), u"0");
    // 67 is the first number past the table and 255 the largest a byte can hold.
    EXPECT_EQ(getNodeKindName(67), u"67");
    EXPECT_EQ(getNodeKindName(100), u"100");
    EXPECT_EQ(getNodeKindName(255), u"255");
    // A number without a kind still gets superclass code 1, Node, and not 0, whose name is
    // NotASuperclass.
    EXPECT_EQ(getSuperclassKind(0), 1u);
    EXPECT_EQ(getSuperclassKind(200), 1u);
}

TEST(SuperclassNames, NamedCodesAndTheRest) {
    EXPECT_EQ(getSuperclassKindName(0), u"NotASuperclass");
    EXPECT_EQ(getSuperclassKindName(1), u"Node");
    EXPECT_EQ(getSuperclassKindName(3), u"Statement");
    EXPECT_EQ(getSuperclassKindName(5), u"Expression");
    EXPECT_EQ(getSuperclassKindName(17), u"Method");
    // These codes sit next to the named ones, so a shifted table or a range test in place of exact
    // matches would show up. Code 0 is not among them because it has a name of its own.
    for (unsigned code : {2u, 4u, 6u, 16u, 18u, 255u}) EXPECT_EQ(getSuperclassKindName(static_cast<std::uint8_t>(code)), u"Unknown") << code;
}

}  // namespace
