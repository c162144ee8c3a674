// The node header shared by every syntax-tree node, the three abstract
// superclasses, kind tests and casts, and the comment record.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/astapi/Basics.hpp"
#include "platform/base/LineColumnMap.hpp"

namespace lf::astapi {

template <class Tr>
class Node;
template <class Tr>
class Statement;
template <class Tr>
class Expression;
template <class Tr>
class Method;

// Node header. Nodes have no virtual functions: the kind byte decides
// everything. Only the node factory constructs nodes (their implementation
// classes), always in the tree's arena; they are never copied or freed singly.
template <>
class Node<CA> {
public:
    static constexpr std::uint8_t Mask = superclass::Node;

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeKind getKind() const { return static_cast<NodeKind>(kindWord_ & 0xFFu); }
    std::uint8_t getSuperclassBits() const { return static_cast<std::uint8_t>((kindWord_ >> 8) & 0xFFu); }
    // Kind in the low byte, superclass bits in the next; the upper 16 bits are 0.
    std::uint32_t getKindWord() const { return kindWord_; }
    std::uint32_t getPosition() const { return Position_; }

    Optional<const Node> getParent() const { return parent; }
    // Line and column of the position; FatalInternalException without a line map.
    std::uint32_t getLine() const;
    std::uint32_t getColumn() const;

    // Header words. `parent` is set by the tree builder, `lineMap` by the
    // factory and `Index` (pre-order number, 1 for the Program) by numbering.
    Node* parent = nullptr;
    const ca::astapi::LineColumnMap* lineMap = nullptr;
    std::uint64_t Index = 0;

protected:
    Node(NodeKind kind, std::uint8_t bits, std::uint32_t position)
        : Position_(position), kindWord_(static_cast<std::uint32_t>(kind) | (static_cast<std::uint32_t>(bits) << 8)) {}
    ~Node() = default;

private:
    std::uint32_t Position_;
    std::uint32_t kindWord_;
};

template <>
class Statement<CA> : public Node<CA> {
public:
    static constexpr std::uint8_t Mask = superclass::Statement;

protected:
    Statement(NodeKind kind, std::uint32_t position) : Node(kind, superclass::Statement, position) {}
    ~Statement() = default;
};

template <>
class Expression<CA> : public Node<CA> {
public:
    static constexpr std::uint8_t Mask = superclass::Expression;

protected:
    Expression(NodeKind kind, std::uint32_t position) : Node(kind, superclass::Expression, position) {}
    ~Expression() = default;
};

// Kind test: a concrete class compares the kind, a superclass tests its mask.
template <class T>
bool isNodeOf(const Node<CA>* n) {
    using U = std::remove_cv_t<T>;
    if constexpr (requires { U::Kind; }) {
        return n->getKind() == U::Kind;
    } else {
        return (n->getSuperclassBits() & U::Mask) == U::Mask;
    }
}
template <class T>
bool isNodeOf(const Node<CA>& n) {
    return isNodeOf<T>(&n);
}

// The node as T when isNodeOf<T> holds, else null.
template <class T>
const T* nodeCast(const Node<CA>* n) {
    return n && isNodeOf<T>(n) ? static_cast<const T*>(n) : nullptr;
}
template <class T>
T* nodeCast(Node<CA>* n) {
    return n && isNodeOf<T>(n) ? static_cast<T*>(n) : nullptr;
}

namespace detail {
// A required child by reference; a missing one is a broken invariant.
template <class T>
T& required(T* p) {
    if (!p) throw ca::utils::FatalInternalException();
    return *p;
}
}  // namespace detail

}  // namespace lf::astapi

namespace ca::astapi {

enum class CommentType : std::uint8_t { Block = 0, CellMarker = 1, Continuation = 2, Line = 3, Pragma = 4 };

// A comment or cell marker of the file. Not a syntax node: the tree keeps the
// comments in a separate list sorted by position.
class Comment {
public:
    Comment(CommentType type, std::u16string_view text, std::uint32_t position)
        : type_(type), text_(text), position_(position) {}

    CommentType getType() const { return type_; }
    std::u16string_view getText() const { return text_; }
    std::uint32_t getPosition() const { return position_; }
    std::uint32_t getClosingPosition() const { return closing_; }
    void setClosingPosition(std::uint32_t p) { closing_ = p; }
    std::uint32_t getLine() const;
    std::uint32_t getColumn() const;

    const LineColumnMap* lineMap = nullptr;

private:
    CommentType type_;
    std::u16string_view text_;
    std::uint32_t position_;
    std::uint32_t closing_ = 0;
};

// Token positions of a node. Number 0: the last position of the node's first
// token (a keyword or a name); number 1: the start of its operator token.
template <class Lib, int N>
class TokenPosition;

template <class Lib>
class TokenPosition<Lib, 0> {
public:
    std::uint32_t getTokenEndPosition() const {
        const Lib& n = static_cast<const Lib&>(*this);
        return n.getPosition() + static_cast<std::uint32_t>(n.firstTokenLength()) - 1;
    }
};

template <class Lib>
class TokenPosition<Lib, 1> {
public:
    std::uint32_t getTokenStartPosition() const { return static_cast<const Lib&>(*this).getTokenPosition(); }
};

}  // namespace ca::astapi
