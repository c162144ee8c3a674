#include "platform/astapi/Tree.hpp"

#include <algorithm>

namespace lf::astapi {

namespace {

struct KindInfo {
    std::u16string_view name;
    std::uint8_t bits;
    bool leaf;
};

constexpr std::uint8_t N = superclass::Node;
constexpr std::uint8_t S = superclass::Statement;
constexpr std::uint8_t E = superclass::Expression;
constexpr std::uint8_t M = superclass::Method;

constexpr KindInfo kKinds[kLastNodeKind + 1] = {
    {u"", 0, false},
    {u"AnonymousFunction", E, false},
    {u"AnySize", E, true},
    {u"Argument", N, false},
    {u"ArgumentsBlock", N, false},
    {u"Assignment", S, false},
    {u"Attribute", N, false},
    {u"BangStatement", S, true},
    {u"BinaryOperation", E, false},
    {u"BraceOperation", E, false},
    {u"BreakStatement", S, true},
    {u"CaseSelection", N, false},
    {u"CatchBlock", N, false},
    {u"CellArray", E, false},
    {u"CharVectorLiteral", E, false},
    {u"Classdef", N, false},
    {u"ColonIndex", E, true},
    {u"ColonVector", E, false},
    {u"CommandInvocation", S, false},
    {u"ContinueStatement", S, true},
    {u"Custom Expression", E, true},
    {u"Custom Statement", S, true},
    {u"DotOperation", E, false},
    {u"DotParenOperation", E, false},
    {u"ElseBlock", N, false},
    {u"ElseifBlock", N, false},
    {u"EmptyStatement", S, true},
    {u"EndIndex", E, true},
    {u"EnumerationBlock", N, false},
    {u"Enumerator", N, false},
    {u"Event", N, false},
    {u"EventsBlock", N, false},
    {u"ExpressionStatement", S, false},
    {u"Field", N, true},
    {u"ForStatement", S, false},
    {u"Function", N, false},
    {u"GlobalStatement", S, false},
    {u"Identifier", E, true},
    {u"IfStatement", S, false},
    {u"Ignored", E, true},
    {u"ImportCommand", S, false},
    {u"InputArgument", N, false},
    {u"Matrix", E, false},
    {u"MethodDeclaration", M, false},
    {u"MethodDefinition", M, false},
    {u"MethodsBlock", N, false},
    {u"MultiLhsAssignment", S, false},
    {u"NameValuePair", E, false},
    {u"NumberLiteral", E, true},
    {u"OtherwiseBlock", N, false},
    {u"ParenOperation", E, false},
    {u"ParenthesizedExpression", E, false},
    {u"ParforStatement", S, false},
    {u"PersistentStatement", S, false},
    {u"PrintStatement", S, false},
    {u"Program", N, false},
    {u"PropertiesBlock", N, false},
    {u"Property", N, false},
    {u"ReturnStatement", S, true},
    {u"Row", E, false},
    {u"SpmdStatement", S, false},
    {u"StringLiteral", E, false},
    {u"SwitchStatement", S, false},
    {u"TryStatement", S, false},
    {u"UnaryOperation", E, false},
    {u"Validation", N, false},
    {u"WhileStatement", S, false},
};

constexpr std::u16string_view kBinary[] = {u"+",  u"-",  u"*",  u"/",  u"\\", u"^",  u".*",
                                           u"./", u".\\", u".^", u"<=", u"<",  u">=", u">",
                                           u"==", u"~=", u"&&", u"&",  u"||", u"|",  u"@"};
constexpr std::u16string_view kUnary[] = {u"+", u"-", u"'", u".'", u"~", u"?", u"@"};

}  // namespace

std::uint8_t superclassBitsOf(unsigned kind) { return kind <= kLastNodeKind ? kKinds[kind].bits : 0; }
bool isLeafKind(unsigned kind) { return kind >= 1 && kind <= kLastNodeKind && kKinds[kind].leaf; }
std::u16string_view getNodeKindName(unsigned kind) { return kind <= kLastNodeKind ? kKinds[kind].name : u""; }

std::u16string_view toString(BinaryOperator op) {
    const auto i = static_cast<std::size_t>(op);
    return i < std::size(kBinary) ? kBinary[i] : u"";
}
std::u16string_view toString(UnaryOperator op) {
    const auto i = static_cast<std::size_t>(op);
    return i < std::size(kUnary) ? kUnary[i] : u"";
}

std::size_t unquote(char16_t* buffer, std::size_t length, char16_t quote) {
    std::size_t from = 0;
    std::size_t to = length;
    if (length >= 2 && buffer[0] == quote && buffer[length - 1] == quote) {
        from = 1;
        to = length - 1;
    }
    std::size_t out = 0;
    for (std::size_t i = from; i < to; ++i) {
        buffer[out++] = buffer[i];
        if (buffer[i] == quote && i + 1 < to && buffer[i + 1] == quote) ++i;
    }
    return out;
}

std::uint32_t Node<CA>::getLine() const {
    if (!lineMap) throw ca::utils::FatalInternalException();
    return lineMap->mapPositionToLineAndColumn(Position_).first;
}
std::uint32_t Node<CA>::getColumn() const {
    if (!lineMap) throw ca::utils::FatalInternalException();
    return lineMap->mapPositionToLineAndColumn(Position_).second;
}

NodeKind InputArgument<CA>::getInputKind() const { return getInputNode().getKind(); }

const NodeC& InputArgument<CA>::getInputNode() const {
    if (input_) return *input_;
    if (ignored_) return *ignored_;
    throw std::logic_error("InputArgument has neither an Identifier nor an Ignored");
}

bool Attribute<CA>::isAttributeWithGivenLogicalValue(bool v) const {
    if (!value_) return isNegated_ == 0 ? v : !v;
    const auto* id = nodeCast<IdentifierC>(static_cast<const NodeC*>(value_));
    if (!id) return false;
    const std::u16string_view word = id->getNameView();
    return v ? word == u"true" : word == u"false";
}

namespace {
template <class Block>
Range<const Attribute<CA>> enclosingBlockAttributes(const NodeC& n) {
    if (const auto* b = nodeCast<Block>(n.parent)) return b->getAttributes();
    return {};
}
}  // namespace

Range<const Attribute<CA>> Method<CA>::getAttributes() const {
    return enclosingBlockAttributes<MethodsBlock<CA>>(*this);
}
Range<const Attribute<CA>> Property<CA>::getAttributes() const {
    return enclosingBlockAttributes<PropertiesBlock<CA>>(*this);
}

std::vector<std::u16string> Classdef<CA>::getSuperclassesNames() const {
    std::vector<std::u16string> names;
    for (const IdentifierC* s : supers_) names.push_back(s->getNameText().empty() ? std::u16string(s->getNameView())
                                                                                 : s->getNameText());
    return names;
}
std::vector<const PropertiesBlock<CA>*> Classdef<CA>::getPropertiesBlocks() const {
    std::vector<const PropertiesBlock<CA>*> out;
    for (const NodeC* m : body_)
        if (const auto* b = nodeCast<PropertiesBlock<CA>>(m)) out.push_back(b);
    return out;
}
std::vector<const MethodsBlock<CA>*> Classdef<CA>::getMethodsBlocks() const {
    std::vector<const MethodsBlock<CA>*> out;
    for (const NodeC* m : body_)
        if (const auto* b = nodeCast<MethodsBlock<CA>>(m)) out.push_back(b);
    return out;
}

}  // namespace lf::astapi

namespace ca::astapi {

std::uint32_t Comment::getLine() const {
    if (!lineMap) throw ca::utils::FatalInternalException();
    return lineMap->mapPositionToLineAndColumn(position_).first;
}
std::uint32_t Comment::getColumn() const {
    if (!lineMap) throw ca::utils::FatalInternalException();
    return lineMap->mapPositionToLineAndColumn(position_).second;
}

std::vector<const Node*> getChildren(const Node& n) {
    std::vector<const Node*> out;
    lf::astapi::forEachChild(n, [&](const Node& c) { out.push_back(&c); });
    return out;
}

namespace {

std::uint32_t textEnd(std::uint32_t start, std::size_t length) {
    if (start == 0 || length == 0) return 0;
    return start + static_cast<std::uint32_t>(length) - 1;
}

// The last position of the node itself, without its children.
std::uint32_t ownLastPosition(const Node& n) {
    const std::uint32_t p = n.getPosition();
    std::uint32_t last = std::max(p, getClosingPositionOf(n));
    switch (n.getKind()) {
        case NodeKind::Identifier: {
            const auto& id = static_cast<const Identifier&>(n);
            return std::max(last, textEnd(p, id.firstTokenLength()));
        }
        case NodeKind::Field: {
            const auto& f = static_cast<const Field&>(n);
            const auto len = f.getTextView().empty() ? f.getNameText().size() : f.getTextView().size();
            return std::max(last, textEnd(p, len));
        }
        case NodeKind::NumberLiteral:
            return std::max(last, textEnd(p, static_cast<const NumberLiteral&>(n).getTextView().size()));
        case NodeKind::CharVectorLiteral:
            return std::max(last, textEnd(p, static_cast<const CharVectorLiteral&>(n).getTextView().size()));
        case NodeKind::StringLiteral:
            return std::max(last, textEnd(p, static_cast<const StringLiteral&>(n).getTextView().size()));
        case NodeKind::BangStatement:
            return std::max(last, textEnd(p, static_cast<const BangStatement&>(n).getTextView().size()));
        case NodeKind::BinaryOperation: {
            const auto& b = static_cast<const BinaryOperation&>(n);
            return std::max(last, textEnd(b.getTokenPosition(), b.getTextView().size()));
        }
        case NodeKind::UnaryOperation: {
            const auto& u = static_cast<const UnaryOperation&>(n);
            return std::max(last, textEnd(u.getTokenPosition(), u.getTextView().size()));
        }
        case NodeKind::BreakStatement: return std::max(last, textEnd(p, 5));
        case NodeKind::ContinueStatement: return std::max(last, textEnd(p, 8));
        case NodeKind::ReturnStatement: return std::max(last, textEnd(p, 6));
        case NodeKind::EndIndex: return std::max(last, textEnd(p, 3));
        case NodeKind::ElseBlock: return std::max(last, textEnd(p, 4));
        case NodeKind::OtherwiseBlock: return std::max(last, textEnd(p, 9));
        case NodeKind::CatchBlock: return std::max(last, textEnd(p, 5));
        default: return last;
    }
}

void addPosition(std::uint32_t& first, std::uint32_t p) {
    if (p != 0 && (first == 0 || p < first)) first = p;
}

}  // namespace

namespace {
template <class T>
std::uint32_t closingOf(const Node& n) {
    if constexpr (std::is_base_of_v<ClosingPosition, T>) {
        return static_cast<const T&>(n).getClosingPosition();
    } else {
        return 0;
    }
}
}  // namespace

std::uint32_t getClosingPositionOf(const Node& n) {
    switch (n.getKind()) {
#define CA_ASTAPI_CASE(Name, K) \
    case NodeKind::Name:        \
        return closingOf<Name>(n);
        LF_ASTAPI_FOR_EACH_KIND(CA_ASTAPI_CASE)
#undef CA_ASTAPI_CASE
    }
    return 0;
}

namespace {
// Visits the node and all its descendants without recursion.
template <class F>
void forEachInSubtree(const Node& root, F&& f) {
    std::vector<const Node*> stack{&root};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        f(*n);
        lf::astapi::forEachChild(*n, [&](const Node& c) { stack.push_back(&c); });
    }
}
}  // namespace

std::uint32_t getFirstPositionInSubtree(const Node& n) {
    std::uint32_t first = 0;
    forEachInSubtree(n, [&](const Node& x) { addPosition(first, x.getPosition()); });
    return first;
}

std::uint32_t getLastPositionInSubtree(const Node& n) {
    std::uint32_t last = 0;
    forEachInSubtree(n, [&](const Node& x) { last = std::max(last, ownLastPosition(x)); });
    return last;
}

bool isAncestorOf(const Node& a, const Node& b) {
    for (const Node* p = b.parent; p; p = p->parent)
        if (p == &a) return true;
    return false;
}

}  // namespace ca::astapi
