// Declaration closing positions, end and bracket markers and missing commas,
// on parsed source (positions) and on flags words set by hand.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ParsedTree.hpp"
#include "TreeFixture.hpp"
#include "ast/DeclarationHelpers.hpp"

using namespace ca::ast;
using namespace ca::ast::testing;
using namespace ca::astapi;

namespace {

// The k-th node (0-based, pre-order) of kind T under n.
template <class T>
const T* findNode(const Node& n, int& k) {
    // The counter drops only on a node of the wanted kind, because && skips k-- otherwise. It is
    // shared by reference, so the count runs on across siblings and levels: with k = 1 the first
    // match lowers it to 0 and the search goes on into its children, and the second match is
    // returned.
    if (isNodeOf<T>(n) && k-- == 0) return static_cast<const T*>(&n);
    for (const Node* c : getChildren(n))
        if (const T* r = findNode<T>(*c, k)) return r;
    return nullptr;
}
template <class T>
const T& nth(const ParsedTree& t, int k = 0) {
    // Here k is a by-value copy, which the search is free to use up.
    const T* r = findNode<T>(t.root(), k);
    // An exception fails the test with a message, where dereferencing null would take the whole
    // run down.
    if (!r) throw std::runtime_error("node not found");
    return *r;
}

// 1-based position of the last character of the occurrence-th match of what.
unsigned lastCharOf(const std::string& source, const std::string& what, int occurrence = 0) {
    std::size_t at = source.find(what);
    while (occurrence-- > 0) at = source.find(what, at + 1);
    if (at == std::string::npos) throw std::runtime_error("text not found");
    // The 0-based start plus the length is one past the end, which is the same number as the
    // 1-based last character. For Shape in "classdef Shape" that is 9 + 5 = 14.
    return static_cast<unsigned>(at + what.size());
}

TEST(DeclarationClosingPosition, ClassAndBlocks) {
    const std::string src =
        "classdef Shape < Base1 & Base2\n"
        "properties (Access = private)\np\nend\n"
        "properties\nq\nend\n"
        "properties ()\nr\nend\n"
        "methods (Static)\nend\n"
        "events\nE\nend\n"
        "end\n";
    ParsedTree t(src.c_str());
    // With superclasses the declaration runs to the end of the last one, not to the class name.
    EXPECT_EQ(getDeclarationClosingPosition(nth<Classdef>(t)), lastCharOf(src, "Base2"));
    const auto& withAttributes = nth<PropertiesBlock>(t, 0);
    EXPECT_EQ(getDeclarationClosingPosition(withAttributes), lastCharOf(src, "private)"));
    const auto& plain = nth<PropertiesBlock>(t, 1);
    // Without attributes the answer is the last letter of the keyword: properties has 10 letters,
    // hence the start plus 9.
    EXPECT_EQ(getDeclarationClosingPosition(plain), plain.getPosition() + 9);
    const auto& emptyParens = nth<PropertiesBlock>(t, 2);
    // Empty parentheses count as no attributes, so the answer stays on the keyword and does not
    // move to the closing parenthesis.
    EXPECT_EQ(getDeclarationClosingPosition(emptyParens), emptyParens.getPosition() + 9);
    EXPECT_EQ(getDeclarationClosingPosition(nth<MethodsBlock>(t)), lastCharOf(src, "(Static)"));
    EXPECT_EQ(getDeclarationClosingPosition(nth<EventsBlock>(t)), nth<EventsBlock>(t).getPosition() + 5);

    ParsedTree bare("classdef Shape\nend\n");
    // With no superclass the name ends the declaration: 8 letters, a space and 5 letters make 14.
    EXPECT_EQ(getDeclarationClosingPosition(nth<Classdef>(bare)), 14u);
}

TEST(DeclarationClosingPosition, EnumerationAndArgumentsKeywords) {
    ParsedTree c("classdef Color\nenumeration\nRed\nend\nend\n");
    // The keyword has 11 letters, so its last one is 10 past the start.
    EXPECT_EQ(getDeclarationClosingPosition(nth<EnumerationBlock>(c)), nth<EnumerationBlock>(c).getPosition() + 10);
    const std::string src = "function f(x)\narguments\nx double\nend\nend\n";
    ParsedTree a(src.c_str());
    EXPECT_EQ(getDeclarationClosingPosition(nth<ArgumentsBlock>(a)), lastCharOf(src, "arguments"));
}

TEST(DeclarationClosingPosition, StatementsAndClauses) {
    const std::string src =
        "if a + b\nx;\nelseif c'\ny;\nelse\nz;\nend\n"
        "while x(3)\nend\n"
        "switch s.f\ncase {1, 2}\notherwise\nend\n"
        "try, w; catch\nend\n"
        "try\ncatch err\nend\n"
        "for k = 1:n\nend\n";
    ParsedTree t(src.c_str());
    EXPECT_EQ(getDeclarationClosingPosition(nth<IfStatement>(t)), lastCharOf(src, "a + b"));
    // The transpose mark belongs to the condition, so the answer lies on the quote and not on c.
    EXPECT_EQ(getDeclarationClosingPosition(nth<ElseifBlock>(t)), lastCharOf(src, "c'"));
    // Searching with the line break keeps the match off elseif; the 1 taken away is that line
    // break.
    EXPECT_EQ(getDeclarationClosingPosition(nth<ElseBlock>(t)), lastCharOf(src, "else\n") - 1);
    EXPECT_EQ(getDeclarationClosingPosition(nth<WhileStatement>(t)), lastCharOf(src, "x(3)"));
    EXPECT_EQ(getDeclarationClosingPosition(nth<SwitchStatement>(t)), lastCharOf(src, "s.f"));
    EXPECT_EQ(getDeclarationClosingPosition(nth<CaseSelection>(t)), lastCharOf(src, "{1, 2}"));
    EXPECT_EQ(getDeclarationClosingPosition(nth<OtherwiseBlock>(t)), lastCharOf(src, "otherwise"));
    // A try answers the end of its keyword whatever follows it.
    const auto& try1 = nth<TryStatement>(t, 0);
    EXPECT_EQ(getDeclarationClosingPosition(try1), try1.getPosition() + 2);
    const auto& catch1 = nth<CatchBlock>(t, 0);
    EXPECT_EQ(getDeclarationClosingPosition(catch1), catch1.getPosition() + 4);
    // A catch with an identifier extends to it, whereas the bare one above stops at the fifth
    // letter of its keyword.
    EXPECT_EQ(getDeclarationClosingPosition(nth<CatchBlock>(t, 1)), lastCharOf(src, "catch err"));
    const auto& loop = nth<ForStatement>(t);
    EXPECT_EQ(getDeclarationClosingPosition(loop), lastCharOf(src, "1:n"));
    // The second function hands back something that must be dereferenced, and for a loop both have
    // to agree.
    EXPECT_EQ(getDeclarationClosingPosition(loop), *declarationClosingPositionOf(loop));
}

TEST(DeclarationClosingPosition, DeeplyNestedConditionNeedsNoDeepStack) {
    // if x + x + ... + x, as a left-deep chain far deeper than any recursion
    // could follow.
    TreeFixture t(std::u16string(1 << 22, u' '));
    auto& f = t.f();
    constexpr std::uint32_t kDepth = 100000;
    Expression* e = t.id(u"x", 1);
    for (std::uint32_t i = 1; i <= kDepth; ++i) {
        // The chain so far becomes the left operand, so each round adds one level on the left. For
        // i = 1 the operands sit at 1 and 5 with the plus at 3, as in "x + x".
        auto* op = f.constructNode<BinaryOperationImpl>(lf::astapi::BinaryOperator::Plus, e, t.id(u"x", 1 + 4 * i), 1);
        op->setTokenPosition(4 * i - 1);
        op->setText(u"+");
        e = op;
    }
    auto* s = f.constructNode<IfStatementImpl>(e, t.none<Statement>(), t.none<ElseifBlock>(), nullptr, 1);
    // The right operand of the outermost sum ends the condition: 1 + 4 * 100000 = 400001.
    EXPECT_EQ(getDeclarationClosingPosition(*s), 1 + 4 * kDepth);
}

TEST(EndMarkers, FunctionFlagsTable) {
    // The end is required exactly when ClosedFunction is set and is a mock exactly when Mock is
    // set; the keyword is there only with the first and without the second. The last row sets the
    // other bits of the low eleven, to show that none of them has a say.
    const struct {
        std::uint32_t flags;
        bool endRequired, mockEnd, endKeyword;
    } cases[] = {
        {coreflag::ClosedFunction | coreflag::Mock, true, true, false},
        {coreflag::ClosedFunction, true, false, true},
        {0, false, false, false},
        {coreflag::Mock, false, true, false},
        {0x7FF & ~(coreflag::ClosedFunction | coreflag::Mock), false, false, false},
    };
    ParsedTree t("function f\nend\n");
    const auto& fn = nth<Function>(t);
    for (const auto& c : cases) {
        // The flags are overwritten on the parsed node itself, so the answers must come from the
        // current word and not from anything kept from parsing.
        nodeData(fn).coreFlags = c.flags;
        EXPECT_EQ(isEndRequired(fn), c.endRequired) << c.flags;
        EXPECT_EQ(hasMockEnd(fn), c.mockEnd) << c.flags;
        EXPECT_EQ(hasEndKeyword(fn), c.endKeyword) << c.flags;
    }
}

TEST(EndMarkers, ParsedFunctionsAndSuppliedEnds) {
    ParsedTree closed("function f\nx = 1;\nend\n");
    EXPECT_TRUE(hasEndKeyword(nth<Function>(closed)));
    ParsedTree open("function f\nx = 1;\n");
    // A function left open is a valid form: no end is required and none is supplied, unlike the
    // unfinished if below.
    EXPECT_FALSE(isEndRequired(nth<Function>(open)));
    EXPECT_FALSE(hasMockEnd(nth<Function>(open)));
    // The parser supplies the missing end of the if.
    ParsedTree unfinished("if a\nx = 1;\n");
    EXPECT_TRUE(hasMockEnd(nth<IfStatement>(unfinished)));
    ParsedTree finished("if a\nx = 1;\nend\n");
    EXPECT_FALSE(hasMockEnd(nth<IfStatement>(finished)));
}

TEST(EndMarkers, MockParenReadsOnlyTheMockBit) {
    // One line yields all four kinds: the outer brackets, the cell array {b(2)}, the brace index
    // a{1} and the call-like b(2).
    ParsedTree t("y = [a{1}, {b(2)}];");
    const Node* nodes[] = {&nth<Matrix>(t), &nth<CellArray>(t), &nth<BraceOperation>(t), &nth<ParenOperation>(t)};
    // The helper needs the concrete type, so the kind picks the cast. The default branch casts to
    // ParenOperation unchecked, so a fifth kind added to the list needs its own case.
    auto mockParen = [](const Node& n) {
        switch (n.getKind()) {
            case NodeKind::Matrix: return hasMockParen(static_cast<const Matrix&>(n));
            case NodeKind::CellArray: return hasMockParen(static_cast<const CellArray&>(n));
            case NodeKind::BraceOperation: return hasMockParen(static_cast<const BraceOperation&>(n));
            default: return hasMockParen(static_cast<const ParenOperation&>(n));
        }
    };
    for (const Node* n : nodes) {
        EXPECT_FALSE(mockParen(*n));
        nodeData(*n).coreFlags = 0x7FF & ~coreflag::Mock;
        EXPECT_FALSE(mockParen(*n));
        nodeData(*n).coreFlags = coreflag::Mock;
        EXPECT_TRUE(mockParen(*n));
    }
}

TEST(MissingPrecedingComma, ParsedRowsAndKindsWithoutAnswer) {
    ParsedTree t("x = [a b, c];\ny = {f(1) g{2}};\nz = [1 -2 {3}];");
    // Index 0 is the x on the left of the assignment, so the row elements start at 1. The first
    // element has no comma to miss, b follows only a space, and c follows a comma.
    EXPECT_EQ(isMissingPrecedingComma(nth<Identifier>(t, 1)), std::optional<bool>(false));  // a
    EXPECT_EQ(isMissingPrecedingComma(nth<Identifier>(t, 2)), std::optional<bool>(true));   // b
    EXPECT_EQ(isMissingPrecedingComma(nth<Identifier>(t, 3)), std::optional<bool>(false));  // c
    EXPECT_EQ(isMissingPrecedingComma(nth<ParenOperation>(t)), std::optional<bool>(false));
    // g{2} is the second element of its row and is separated from f(1) by a space alone.
    EXPECT_EQ(isMissingPrecedingComma(nth<BraceOperation>(t)), std::optional<bool>(true));
    // Kinds without the answer give none, whatever their flags say.
    const Expression* noAnswer[] = {&nth<NumberLiteral>(t), &nth<UnaryOperation>(t), &nth<CellArray>(t, 1)};
    for (const Expression* e : noAnswer) {
        // NoComma is set on purpose: if the function looked at the flags before the kind, these
        // nodes would answer true.
        nodeData(*e).coreFlags = coreflag::NoComma;
        EXPECT_EQ(isMissingPrecedingComma(*e), std::nullopt) << int(e->getKind());
    }
}

// Carries an arbitrary kind number while still being an Expression, which the function's parameter
// type demands.
struct BogusExpression : Expression {
    explicit BogusExpression(unsigned kind) : Expression(static_cast<NodeKind>(kind), 1) {}
};

TEST(MissingPrecedingComma, UnknownKindThrows) {
    // None of these numbers is a known kind, which is a different case from a known kind without
    // an answer: that gives an empty optional, this throws.
    for (unsigned kind : {0u, 67u, 200u}) {
        BogusExpression bogus(kind);
        try {
            (void)isMissingPrecedingComma(bogus);
            // Reached only if nothing was thrown. It records the failure without leaving the test,
            // so the remaining kinds are still tried.
            ADD_FAILURE() << kind;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Unhandled node kind encountered in AstDispatcher");
        }
    }
}

}  // namespace
