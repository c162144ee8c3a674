// The expression collector and the enclosing-scope finder over parsed source.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ParsedTree.hpp"
#include "TreeFixture.hpp"
#include "ast/DeclarationHelpers.hpp"
#include "ast/ScopeWalks.hpp"

using namespace ca::ast;
using namespace ca::ast::testing;
using namespace ca::astapi;

namespace {

// "Kind:text" of each collected node (text for names and literals only).
std::vector<std::string> collect(const Node& n) {
    std::vector<const Node*> out;
    // The collector appends to the vector in visiting order and takes n itself when it is an
    // expression. A statement passed as n leaves no entry of its own: for x = a + 1; the first
    // entry is Identifier:x.
    PreorderExpressionCollector()(out, n);
    std::vector<std::string> names;
    for (const Node* e : out) {
        std::string s = ca::text::toUtf8(std::u16string(lf::astapi::getNodeKindName(e->getKind())));
        if (const auto* id = nodeCast<Identifier>(e))
            s.append(":").append(ca::text::toUtf8(std::u16string(id->getNameView())));
        if (const auto* num = nodeCast<NumberLiteral>(e)) s.append(":").append(ca::text::toUtf8(num->getText()));
        names.push_back(s);
    }
    return names;
}

using V = std::vector<std::string>;

// The first node of the kind under n, in pre-order.
const Node& nth(const Node& n, NodeKind kind) {
    std::vector<const Node*> stack{&n};
    while (!stack.empty()) {
        const Node* x = stack.back();
        stack.pop_back();
        if (x->getKind() == kind) return *x;
        auto children = getChildren(*x);
        // Children are pushed last to first, so the first child lies on top and its whole subtree
        // is searched before its next sibling. Pushing them in source order would turn the walk
        // into a right-to-left one.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    // The result is a reference, so there is no null to hand back. The exception ends the calling
    // test instead.
    throw std::runtime_error("kind not found");
}

TEST(PreorderExpressionCollector, ListsExpressionsInPreorder) {
    ParsedTree t("x = a + 1;\nfunction y = f(a, ~)\nend\n");
    EXPECT_EQ(collect(t.member(0)),
              (V{"Identifier:x", "BinaryOperation", "Identifier:a", "NumberLiteral:1"}));
    // Name, inputs (a tilde input is its Ignored node), outputs; never "ans".
    EXPECT_EQ(collect(t.member(1)), (V{"Identifier:f", "Identifier:a", "Ignored", "Identifier:y"}));
}

TEST(PreorderExpressionCollector, BlockMembersComeBeforeTheirAttributes) {
    ParsedTree t("classdef C\nproperties (Access = private)\np = 1\nend\nmethods (Abstract)\nend\nend\n");
    const auto& cls = static_cast<const Classdef&>(t.member(0));
    // In the source the attribute list stands before p = 1, yet the member and its initial value
    // are expected first. The order follows the walk, not the text positions.
    EXPECT_EQ(collect(cls.getBody()[0]),
              (V{"Identifier:p", "NumberLiteral:1", "Identifier:Access", "Identifier:private"}));
    // An attribute without a value adds just its name, and the empty block adds nothing before it.
    EXPECT_EQ(collect(cls.getBody()[1]), (V{"Identifier:Abstract"}));
    // From the root: the class name, then its body.
    EXPECT_EQ(collect(t.root()).front(), "Identifier:C");
}

TEST(PreorderExpressionCollector, AppendsAndSurvivesDeepTrees) {
    TreeFixture t(std::u16string(1 << 22, u' '));
    constexpr int kDepth = 100000;
    Expression* e = t.id(u"x", 1);
    // Each pass wraps the previous expression, so e ends as the outermost of 100000 nested
    // operations. A walk that recursed once per level could run out of call stack here.
    for (int i = 0; i < kDepth; ++i) e = t.f().constructNode<UnaryOperationImpl>(lf::astapi::UnaryOperator::UMinus, e, 1);
    std::vector<const Node*> out{nullptr};
    PreorderExpressionCollector()(out, *e);
    // The count is the null entry already present, 100000 unary operations and the identifier at
    // the bottom, 100002 in total.
    ASSERT_EQ(out.size(), 1u + kDepth + 1);
    EXPECT_EQ(out[0], nullptr);  // what the caller had stays
    EXPECT_EQ(out[1], e);
    EXPECT_EQ(out.back()->getKind(), NodeKind::Identifier);
}

TEST(PreorderExpressionCollector, FailuresKeepWhatWasCollected) {
    TreeFixture t;
    // An argument with a null identifier is malformed, which is what makes the walk throw once it
    // reaches the inputs.
    auto* empty = t.f().constructNode<InputArgumentImpl>(static_cast<Identifier*>(nullptr), 1);
    auto* anon = t.f().constructNode<AnonymousFunctionImpl>(t.list<InputArgument>({empty}), t.id(u"x", 1), 1);
    std::vector<const Node*> out;
    try {
        PreorderExpressionCollector()(out, *anon);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "InputArgument has neither an Identifier nor an Ignored");
    }
    // The anonymous function was appended before its inputs were visited, so it survives the
    // exception. Its body x is missing because the inputs come before the body.
    EXPECT_EQ(out, std::vector<const Node*>{anon});
}

// The position of the first character of the occurrence-th match.
std::uint32_t at(const std::string& src, const std::string& what, int occurrence = 0) {
    // Occurrences count from 0, so at(closed, "end", 2) below means the third "end". The string
    // offset is 0-based and positions are 1-based: the x after "function a\n" has offset 11 and
    // position 12.
    std::size_t p = src.find(what);
    while (occurrence-- > 0) p = src.find(what, p + 1);
    if (p == std::string::npos) throw std::runtime_error("text not found");
    return static_cast<std::uint32_t>(p + 1);
}

// The text's last character before a final line break.
std::uint32_t lastCharacter(const std::string& src) {
    // With 1-based positions the remaining length is also the position of the last character. At
    // most one line break is dropped, "\n" or "\r\n", and an empty text gives 0.
    std::size_t n = src.size();
    if (n > 0 && src[n - 1] == '\n') --n;
    if (n > 0 && src[n - 1] == '\r') --n;
    return static_cast<std::uint32_t>(n);
}

const Node* scopeAt(const ParsedTree& t, const std::string& src, std::uint32_t position) {
    // The state carries the query in and the answer out. Both positions must be set before the
    // walk, and a fresh state per call keeps an earlier result from leaking into the next.
    EnclosingScopeState s;
    s.position = position;
    s.lastPosition = lastCharacter(src);
    EnclosingScopeFinder()(s, t.root());
    return s.found;
}

TEST(EnclosingScopeFinder, FunctionsWithAndWithoutEnd) {
    const std::string open = "function a\nx = 1;\nfunction b\ny = 2;\n";
    ParsedTree t(open.c_str());
    const Node* a = &t.member(0);
    const Node* b = &t.member(1);
    EXPECT_EQ(scopeAt(t, open, at(open, "x")), a);
    // Both functions start before y: the one that starts last wins.
    EXPECT_EQ(scopeAt(t, open, at(open, "y")), b);
    // A function does not contain its own start.
    EXPECT_EQ(scopeAt(t, open, a->getPosition()), &t.root());
    // Without an end keyword a runs on past the start of b, and b excludes its own start, so that
    // one position still belongs to a.
    EXPECT_EQ(scopeAt(t, open, b->getPosition()), a);

    const std::string closed = "function a\nx = 1;\nend\nz = 3;\nfunction b\n  function c\n    w = 1;\n  end\nend\n";
    ParsedTree u(closed.c_str());
    EXPECT_EQ(scopeAt(u, closed, at(closed, "x")), &u.member(0));
    EXPECT_EQ(scopeAt(u, closed, at(closed, "z")), &u.root());
    const auto& fb = static_cast<const Function&>(u.member(2));
    EXPECT_EQ(scopeAt(u, closed, at(closed, "w")), &fb.getBody()[0]);
    // The third "end" closes b. Function c has already been closed by the second, and the closing
    // keyword still counts as part of the function it ends.
    EXPECT_EQ(scopeAt(u, closed, at(closed, "end", 2)), &fb);
}

TEST(EnclosingScopeFinder, EmptyProgramIsItsOwnScope) {
    ParsedTree t("");
    for (std::uint32_t p : {0u, 1u, 2u, 1000u}) EXPECT_EQ(scopeAt(t, "", p), &t.root()) << p;
}

TEST(EnclosingScopeFinder, SuppliedEndReachesPastTheText) {
    const std::string src = "function f\nx = 1;\n";
    ParsedTree t(src.c_str());
    const auto& f = static_cast<const Function&>(t.member(0));
    ASSERT_EQ(f.getClosingPosition(), lastCharacter(src));
    // The text ends at position 17 and this is 19. With both flags set f still covers it; with
    // ClosedFunction alone the answer falls back to the root.
    const std::uint32_t beyond = lastCharacter(src) + 2;
    nodeData(f).coreFlags = coreflag::ClosedFunction | coreflag::Mock;
    EXPECT_EQ(scopeAt(t, src, beyond), &f);
    EXPECT_EQ(scopeAt(t, src, at(src, "x")), &f);
    // With an end keyword in the source the function stops at it.
    nodeData(f).coreFlags = coreflag::ClosedFunction;
    EXPECT_EQ(scopeAt(t, src, beyond), &t.root());
    EXPECT_EQ(scopeAt(t, src, at(src, "x")), &f);
}

TEST(EnclosingScopeFinder, AnonymousFunctionsClassesAndMethods) {
    const std::string src =
        "classdef C\n"
        "properties\np = 1\nend\n"
        "methods\n"
        "r = area(obj)\n"
        "function show(obj)\n"
        "h = @(v) v + 1;\n"
        "end\n"
        "end\n"
        "end\n";
    ParsedTree t(src.c_str());
    const auto& cls = static_cast<const Classdef&>(t.member(0));
    const auto& methods = static_cast<const MethodsBlock&>(cls.getBody()[1]);
    const Node* declaration = &methods.getMethods()[0];
    const Node* show = &methods.getMethods()[1];
    ASSERT_EQ(declaration->getKind(), NodeKind::MethodDeclaration);
    ASSERT_EQ(show->getKind(), NodeKind::MethodDefinition);
    // A properties block is no scope of its own, so a position inside it belongs to the class.
    EXPECT_EQ(scopeAt(t, src, at(src, "p = 1")), &cls);
    // The first "(obj)" in the text is the one after area, so this position lies in the
    // declaration and not in show.
    EXPECT_EQ(scopeAt(t, src, at(src, "(obj)")), declaration);
    EXPECT_EQ(scopeAt(t, src, at(src, "h =")), show);
    const auto& anonymous = nth(t.root(), NodeKind::AnonymousFunction);
    EXPECT_EQ(scopeAt(t, src, at(src, "v + 1")), &anonymous);
    EXPECT_EQ(scopeAt(t, src, at(src, "@")), show);
    EXPECT_EQ(scopeAt(t, src, at(src, "classdef")), &t.root());
}

}  // namespace
