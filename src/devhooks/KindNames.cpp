// Node-kind names from a table made on first use; superclass names by code.
#include "devhooks/KindNames.hpp"

#include <map>

#include "platform/astapi/Basics.hpp"

namespace ca::devhooks {

// Translates kind numbers into UTF-16 names and node kinds into superclass codes. Node-kind names
// come from a constant map that the first call builds and later calls only read, with a decimal
// fallback for numbers it lacks. The superclass pair works in sequence: getSuperclassKind reduces
// a node kind to a code and getSuperclassKindName turns such a code into text, so a new code in
// the first needs a case in the second.
std::u16string getNodeKindName(std::uint8_t kind) {
    static const std::map<std::uint8_t, const char16_t*> names = {
        {1, u"AnonymousFunction"},     {2, u"AnySize"},
        {3, u"Argument"},              {4, u"ArgumentsBlock"},
        {5, u"Assignment"},            {6, u"Attribute"},
        {7, u"BangStatement"},         {8, u"BinaryOperation"},
        {9, u"BraceOperation"},        {10, u"BreakStatement"},
        {11, u"CaseSelection"},        {12, u"CatchBlock"},
        {13, u"CellArray"},            {14, u"CharVectorLiteral"},
        {15, u"Classdef"},             {16, u"ColonIndex"},
        {17, u"ColonVector"},          {18, u"CommandInvocation"},
        {19, u"ContinueStatement"},    {20, u"Custom Expression"},
        {21, u"Custom Statement"},     {22, u"DotOperation"},
        {23, u"DotParenOperation"},    {24, u"ElseBlock"},
        {25, u"ElseifBlock"},          {26, u"EmptyStatement"},
        {27, u"EndIndex"},             {28, u"EnumerationBlock"},
        {29, u"Enumerator"},           {30, u"Event"},
        {31, u"EventsBlock"},          {32, u"ExpressionStatement"},
        {33, u"Field"},                {34, u"ForStatement"},
        {35, u"Function"},             {36, u"GlobalStatement"},
        {37, u"Identifier"},           {38, u"IfStatement"},
        {39, u"Ignored"},              {40, u"ImportCommand"},
        {41, u"InputArgument"},        {42, u"Matrix"},
        {43, u"MethodDeclaration"},    {44, u"MethodDefinition"},
        {45, u"MethodsBlock"},         {46, u"MultiLhsAssignment"},
        {47, u"NameValuePair"},        {48, u"NumberLiteral"},
        {49, u"OtherwiseBlock"},       {50, u"ParenOperation"},
        {51, u"ParenthesizedExpression"}, {52, u"ParforStatement"},
        {53, u"PersistentStatement"},  {54, u"PrintStatement"},
        {55, u"Program"},              {56, u"PropertiesBlock"},
        {57, u"Property"},             {58, u"ReturnStatement"},
        {59, u"Row"},                  {60, u"SpmdStatement"},
        {61, u"StringLiteral"},        {62, u"SwitchStatement"},
        {63, u"TryStatement"},         {64, u"UnaryOperation"},
        {65, u"Validation"},           {66, u"WhileStatement"},
    };
    auto it = names.find(kind);
    if (it != names.end()) return it->second;
    std::u16string digits;
    unsigned v = kind;
    // The body runs once even for 0, which therefore gives "0" and not an empty string.
    do {
        // The remainder yields the lowest digit first, so each digit goes to the front: 67 gives
        // 7, then 6 before it.
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
        v /= 10;
    } while (v != 0);
    return digits;
}

std::u16string getSuperclassKindName(std::uint8_t superclassKind) {
    // Whole codes are compared, not single bits: 7 holds the bits of both 3 and 5, yet matches no
    // case.
    switch (superclassKind) {
        case 0: return u"NotASuperclass";
        case 1: return u"Node";
        case 3: return u"Statement";
        case 5: return u"Expression";
        case 17: return u"Method";
        default: return u"Unknown";
    }
}

std::uint8_t getSuperclassKind(std::uint8_t kind) {
    // The superclass bits every node carries are these codes.
    const std::uint8_t bits = lf::astapi::superclassBitsOf(kind);
    // A kind without superclass bits counts as a plain node, so 0 is never returned and
    // "NotASuperclass" cannot result from a node kind.
    return bits != 0 ? bits : lf::astapi::superclass::Node;
}

}  // namespace ca::devhooks
