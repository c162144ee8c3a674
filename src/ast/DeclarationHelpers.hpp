// Questions about one node of a built tree that the node classes do not
// answer themselves: where a declaration line ends, whether a closing "end"
// or bracket was supplied by the parser, whether a function needs and has an
// "end", and whether a list element had no comma before it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/astapi/Tree.hpp"

namespace ca::ast {

// Bits of the core flags word that these helpers read.
namespace coreflag {
constexpr std::uint32_t ClosedFunction = 0x08;
constexpr std::uint32_t NoComma = 0x10;
constexpr std::uint32_t Mock = 0x40;
}  // namespace coreflag

// Position of the last character of the declaration line of a block or
// statement: its keyword, its attribute list, its header or its condition.
unsigned int getDeclarationClosingPosition(const astapi::ArgumentsBlock& n);
unsigned int getDeclarationClosingPosition(const astapi::CaseSelection& n);
unsigned int getDeclarationClosingPosition(const astapi::CatchBlock& n);
unsigned int getDeclarationClosingPosition(const astapi::Classdef& n);
unsigned int getDeclarationClosingPosition(const astapi::ElseBlock& n);
unsigned int getDeclarationClosingPosition(const astapi::ElseifBlock& n);
unsigned int getDeclarationClosingPosition(const astapi::EnumerationBlock& n);
unsigned int getDeclarationClosingPosition(const astapi::EventsBlock& n);
unsigned int getDeclarationClosingPosition(const astapi::ForStatement& n);
unsigned int getDeclarationClosingPosition(const astapi::Function& n);
unsigned int getDeclarationClosingPosition(const astapi::IfStatement& n);
unsigned int getDeclarationClosingPosition(const astapi::MethodDefinition& n);
unsigned int getDeclarationClosingPosition(const astapi::MethodsBlock& n);
unsigned int getDeclarationClosingPosition(const astapi::OtherwiseBlock& n);
unsigned int getDeclarationClosingPosition(const astapi::ParforStatement& n);
unsigned int getDeclarationClosingPosition(const astapi::PropertiesBlock& n);
unsigned int getDeclarationClosingPosition(const astapi::SpmdStatement& n);
unsigned int getDeclarationClosingPosition(const astapi::SwitchStatement& n);
unsigned int getDeclarationClosingPosition(const astapi::TryStatement& n);
unsigned int getDeclarationClosingPosition(const astapi::WhileStatement& n);

// Whether the block's "end" was supplied by the parser (not in the source).
bool hasMockEnd(const astapi::ArgumentsBlock& n);
bool hasMockEnd(const astapi::Classdef& n);
bool hasMockEnd(const astapi::EnumerationBlock& n);
bool hasMockEnd(const astapi::EventsBlock& n);
bool hasMockEnd(const astapi::ForStatement& n);
bool hasMockEnd(const astapi::Function& n);
bool hasMockEnd(const astapi::IfStatement& n);
bool hasMockEnd(const astapi::MethodDefinition& n);
bool hasMockEnd(const astapi::MethodsBlock& n);
bool hasMockEnd(const astapi::ParforStatement& n);
bool hasMockEnd(const astapi::PropertiesBlock& n);
bool hasMockEnd(const astapi::SpmdStatement& n);
bool hasMockEnd(const astapi::SwitchStatement& n);
bool hasMockEnd(const astapi::TryStatement& n);
bool hasMockEnd(const astapi::WhileStatement& n);

// Whether the closing bracket, brace or parenthesis was supplied by the parser.
bool hasMockParen(const astapi::BraceOperation& n);
bool hasMockParen(const astapi::CellArray& n);
bool hasMockParen(const astapi::Matrix& n);
bool hasMockParen(const astapi::ParenOperation& n);

// Whether the function is one closed by an "end" keyword.
bool isEndRequired(const astapi::Function& n);
// Whether an "end" keyword that stands in the source closes the function.
bool hasEndKeyword(const astapi::Function& n);

// For the six kinds that keep it (brace, paren, dot and dynamic-field
// operations, identifiers and "~"): whether the element was written without
// a comma before it in its row. No value for every other kind; a kind outside
// 1 to 66 throws std::logic_error.
std::optional<bool> isMissingPrecedingComma(const astapi::Expression& n);

}  // namespace ca::ast
