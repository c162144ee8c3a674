/*
 * Answers questions about single nodes from three sources: positions the tree library provides,
 * the header position kept in the node's own data, and bits of its core flags word. The overloads
 * for declaration ends differ by how the header is built: a keyword with optional attributes, a
 * name, a stored position, or a condition whose subtree must be walked. The flag questions all go
 * through flagsOf, so they depend on the flags having been copied into the node beforehand.
 * Positions are 1-based and inclusive, with 0 meaning none.
 */
#include "ast/DeclarationHelpers.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ast/NodeImpl.hpp"

namespace ca::ast {

using namespace ca::astapi;

namespace {

// nodeData throws for a kind that has no implementation class, so no flag is ever read from such a
// node.
std::uint32_t flagsOf(const Node& n) { return nodeData(n).coreFlags; }
bool mock(const Node& n) { return (flagsOf(n) & coreflag::Mock) != 0; }

// Inclusive end of a token: start 5 with length 2 gives 6. A missing token gives 0, which can
// never win the max in lastPosition and so needs no special case there.
std::uint32_t textEnd(std::uint32_t start, std::size_t length) {
    return start == 0 || length == 0 ? 0 : start + static_cast<std::uint32_t>(length) - 1;
}

// The last position of a condition or case value: the last character of any
// node of the subtree. Walked with an explicit stack so that deeply nested
// expressions cannot exhaust the call stack; leaves take their extent from
// the tree library, inner nodes from their position, closing position and
// operator token.
std::uint32_t lastPosition(const Node& root) {
    std::uint32_t last = 0;
    std::vector<const Node*> stack{&root};
    while (!stack.empty()) {
        // The reference is to the node and not to the stack slot, so it stays valid through the
        // pop and through pushes that reallocate the vector.
        const Node& n = *stack.back();
        stack.pop_back();
        bool leaf = true;
        lf::astapi::forEachChild(n, [&](const Node& c) {
            leaf = false;
            stack.push_back(&c);
        });
        if (leaf) {
            last = std::max(last, getLastPositionInSubtree(n));
            continue;
        }
        // Children are already on the stack and add their own ends later; visiting order does not
        // matter because only the maximum is kept. The closing position counts here because a
        // closing bracket lies behind the last child.
        last = std::max({last, n.getPosition(), getClosingPositionOf(n)});
        switch (n.getKind()) {
            case NodeKind::BinaryOperation: {
                const auto& b = static_cast<const BinaryOperation&>(n);
                last = std::max(last, textEnd(b.getTokenPosition(), b.getTextView().size()));
                break;
            }
            case NodeKind::UnaryOperation: {
                const auto& u = static_cast<const UnaryOperation&>(n);
                // A postfix operator ends after its operand: for a transpose with the operand at 5
                // and the operator at 6, the operand alone would give 5, and the token raises the
                // result to 6.
                last = std::max(last, textEnd(u.getTokenPosition(), u.getTextView().size()));
                break;
            }
            case NodeKind::CharVectorLiteral: {
                const auto& l = static_cast<const CharVectorLiteral&>(n);
                last = std::max(last, textEnd(l.getPosition(), l.getTextView().size()));
                break;
            }
            case NodeKind::StringLiteral: {
                const auto& l = static_cast<const StringLiteral&>(n);
                last = std::max(last, textEnd(l.getPosition(), l.getTextView().size()));
                break;
            }
            default:
                break;
        }
    }
    return last;
}

// The end of a leading keyword of the given length.
std::uint32_t keywordEnd(const Node& n, std::uint32_t length) { return n.getPosition() + length - 1; }

// Without attributes the line ends with its keyword, so "properties" at position 20 gives 29. With
// attributes it ends at the closing parenthesis of the list. The length passed in must match the
// keyword of the block kind.
template <class Block>
std::uint32_t blockClosing(const Block& n, std::uint32_t keywordLength) {
    if (n.getAttributes().empty()) return keywordEnd(n, keywordLength);
    return n.getAttributesParenPosition().getEnd();
}

// The pointer is null for kinds without DeclarationData, and it is dereferenced unchecked. Call
// this only for the five kinds that carry the field: functions, method definitions, for, parfor
// and spmd.
std::uint32_t declarationData(const Node& n) { return *declarationClosingPositionOf(n); }

}  // namespace

unsigned int getDeclarationClosingPosition(const ArgumentsBlock& n) { return blockClosing(n, 9); }
unsigned int getDeclarationClosingPosition(const EnumerationBlock& n) { return blockClosing(n, 11); }
unsigned int getDeclarationClosingPosition(const EventsBlock& n) { return blockClosing(n, 6); }
unsigned int getDeclarationClosingPosition(const MethodsBlock& n) { return blockClosing(n, 7); }
unsigned int getDeclarationClosingPosition(const PropertiesBlock& n) { return blockClosing(n, 10); }

// Superclasses follow the class name, so the last one listed ends the line; without any, the name
// does.
unsigned int getDeclarationClosingPosition(const Classdef& n) {
    const auto supers = n.getSuperclasses();
    return supers.empty() ? n.getIdentifier().getTokenEndPosition() : supers.back().getTokenEndPosition();
}

unsigned int getDeclarationClosingPosition(const Function& n) { return declarationData(n); }
unsigned int getDeclarationClosingPosition(const MethodDefinition& n) { return declarationData(n); }
unsigned int getDeclarationClosingPosition(const ForStatement& n) { return declarationData(n); }
unsigned int getDeclarationClosingPosition(const ParforStatement& n) { return declarationData(n); }
unsigned int getDeclarationClosingPosition(const SpmdStatement& n) { return declarationData(n); }

// The conditional statements store no header end, so each call walks the whole condition, at a
// cost that grows with its size.
unsigned int getDeclarationClosingPosition(const IfStatement& n) { return lastPosition(n.getCondition()); }
unsigned int getDeclarationClosingPosition(const ElseifBlock& n) { return lastPosition(n.getCondition()); }
unsigned int getDeclarationClosingPosition(const WhileStatement& n) { return lastPosition(n.getCondition()); }
unsigned int getDeclarationClosingPosition(const SwitchStatement& n) { return lastPosition(n.getSwitchExpression()); }
unsigned int getDeclarationClosingPosition(const CaseSelection& n) { return lastPosition(n.getCondition()); }

// The exception identifier is optional; without one the line ends with the token of the block
// itself.
unsigned int getDeclarationClosingPosition(const CatchBlock& n) {
    if (auto id = n.getExceptionId()) return id->getTokenEndPosition();
    return n.getTokenEndPosition();
}
unsigned int getDeclarationClosingPosition(const ElseBlock& n) { return n.getTokenEndPosition(); }
unsigned int getDeclarationClosingPosition(const OtherwiseBlock& n) { return n.getTokenEndPosition(); }
unsigned int getDeclarationClosingPosition(const TryStatement& n) { return keywordEnd(n, 3); }

// The same Mock bit answers for blocks and for brackets. The overloads keep the two meanings
// apart, as no kind appears in both sets.
bool hasMockEnd(const ArgumentsBlock& n) { return mock(n); }
bool hasMockEnd(const Classdef& n) { return mock(n); }
bool hasMockEnd(const EnumerationBlock& n) { return mock(n); }
bool hasMockEnd(const EventsBlock& n) { return mock(n); }
bool hasMockEnd(const ForStatement& n) { return mock(n); }
bool hasMockEnd(const Function& n) { return mock(n); }
bool hasMockEnd(const IfStatement& n) { return mock(n); }
bool hasMockEnd(const MethodDefinition& n) { return mock(n); }
bool hasMockEnd(const MethodsBlock& n) { return mock(n); }
bool hasMockEnd(const ParforStatement& n) { return mock(n); }
bool hasMockEnd(const PropertiesBlock& n) { return mock(n); }
bool hasMockEnd(const SpmdStatement& n) { return mock(n); }
bool hasMockEnd(const SwitchStatement& n) { return mock(n); }
bool hasMockEnd(const TryStatement& n) { return mock(n); }
bool hasMockEnd(const WhileStatement& n) { return mock(n); }

bool hasMockParen(const BraceOperation& n) { return mock(n); }
bool hasMockParen(const CellArray& n) { return mock(n); }
bool hasMockParen(const Matrix& n) { return mock(n); }
bool hasMockParen(const ParenOperation& n) { return mock(n); }

// ClosedFunction says that the function is of the form closed by "end", not that the word was
// written. With flags 0x48 an end is required but was supplied by the parser, so hasEndKeyword is
// false; with 0x08 both are true.
bool isEndRequired(const Function& n) { return (flagsOf(n) & coreflag::ClosedFunction) != 0; }
bool hasEndKeyword(const Function& n) { return isEndRequired(n) && !mock(n); }

std::optional<bool> isMissingPrecedingComma(const Expression& n) {
    // The range test comes first so that a corrupt kind throws, while a valid kind that keeps no
    // comma information yields an empty optional.
    const auto kind = static_cast<unsigned>(n.getKind());
    if (kind < 1 || kind > lf::astapi::kLastNodeKind)
        throw std::logic_error("Unhandled node kind encountered in AstDispatcher");
    switch (n.getKind()) {
        case NodeKind::BraceOperation:
        case NodeKind::ParenOperation:
        case NodeKind::DotOperation:
        case NodeKind::DotParenOperation:
        case NodeKind::Identifier:
        case NodeKind::Ignored:
            // A false result means the flag was read and is clear, which callers must tell apart
            // from the empty result below.
            return (flagsOf(n) & coreflag::NoComma) != 0;
        default:
            return std::nullopt;
    }
}

}  // namespace ca::ast
