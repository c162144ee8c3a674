/*
 * Checks how visitors are dispatched over the tree and how its nodes receive their pre-order
 * indexes. Trees are built by hand through the fixture's factory, children first, because a parent
 * takes them in its constructor. Small visitors record what reaches them, and the recorded order
 * is compared with the expected walk. The numbering tests keep pointers to the nodes and read
 * Index back after numberTree; an identifier made for ans stays at 0, since the walk does not
 * reach it. Very deep trees make sure that neither walk needs a call frame per level.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TreeFixture.hpp"

using namespace ca::ast;
using namespace ca::ast::testing;
using lf::astapi::BinaryOperator;

namespace {

// A node with any kind byte, for the kinds nothing builds.
struct OddNode : lf::astapi::Node<ca::astapi::CA> {
    // Kind and bits are independent of each other. Below, 0x05 goes with the node that must reach
    // an Expression handler and 0x03 with those that must reach a Statement handler.
    explicit OddNode(unsigned kind, std::uint8_t bits = 0x01)
        : Node(static_cast<NodeKind>(kind), bits, 1) {}
};

struct Recorder : Visitor<Recorder> {
    std::vector<std::string> seen;
    // Catches whatever has no closer handler. Each handler here has to call visitChildren itself,
    // otherwise the walk would end at its node.
    void visit(const Node& n) {
        seen.push_back("node:" + std::to_string(static_cast<int>(n.getKind())));
        visitChildren(n);
    }
    void visit(const Statement& s) {
        seen.push_back("statement:" + std::to_string(static_cast<int>(s.getKind())));
        visitChildren(s);
    }
    void visit(const Assignment& a) {
        seen.push_back("assignment");
        visitChildren(a);
    }
};

struct ExpressionsOnly : Visitor<ExpressionsOnly> {
    std::vector<NodeKind> seen;
    // Statements have no handler in this visitor, so the walk passes through them to their
    // children; at an expression it stops, as nothing here descends.
    void visit(const Expression& e) { seen.push_back(e.getKind()); }
};

TEST(Dispatcher, CallsTheMostSpecificHandler) {
    TreeFixture t;
    auto& f = t.f();
    auto* x = t.id(u"x", 1);
    auto* one = t.num(1, 5);
    auto* assign = f.constructNode<AssignmentImpl>(x, one, 1u);
    auto* brk = f.constructNode<BreakStatementImpl>(8u);
    auto* prog = f.constructNode<ProgramImpl>(t.list<Node>({assign, brk}), 1u);
    Recorder r;
    r.dispatch(*prog);
    // The program falls back to the Node handler, the assignment gets its own, its two operands
    // (37 and 48) fall back again, and the break (10) takes the Statement handler.
    EXPECT_EQ(r.seen, (std::vector<std::string>{"node:55", "assignment", "node:37", "node:48", "statement:10"}));
}

TEST(Dispatcher, KindsWithoutAHandlerVisitTheirChildren) {
    TreeFixture t;
    auto& f = t.f();
    auto* cond = t.id(u"c", 4);
    auto* lhs = t.id(u"y", 7);
    auto* sum = f.constructNode<BinaryOperationImpl>(BinaryOperator::Plus, t.num(1, 11), t.num(2, 15), 11u);
    auto* body = f.constructNode<AssignmentImpl>(lhs, sum, 7u);
    auto* loop = f.constructNode<WhileStatementImpl>(cond, t.list<Statement>({body}), 1u);
    ExpressionsOnly v;
    v.dispatch(*loop);
    // The handler does not descend, so the operands of the sum are not seen.
    EXPECT_EQ(v.seen, (std::vector<NodeKind>{NodeKind::Identifier, NodeKind::Identifier, NodeKind::BinaryOperation}));

    // The reserved kinds are leaves; kind 20 counts as an Expression.
    OddNode customExpression(20, 0x05);
    OddNode customStatement(21, 0x03);
    OddNode empty(26, 0x03);
    ExpressionsOnly w;
    w.dispatch(customExpression);
    w.dispatch(customStatement);
    w.dispatch(empty);
    // Kinds 21 and 26 leave no entry, but they do not throw either: having no handler and no
    // children, they are simply passed over.
    EXPECT_EQ(w.seen, (std::vector<NodeKind>{static_cast<NodeKind>(20)}));
    Recorder r;
    r.dispatch(customStatement);
    r.dispatch(empty);
    EXPECT_EQ(r.seen, (std::vector<std::string>{"statement:21", "statement:26"}));
}

TEST(Dispatcher, UnknownKindsThrow) {
    for (unsigned kind : {0u, 67u, 255u}) {
        OddNode odd(kind);
        Recorder r;
        try {
            r.dispatch(odd);
            FAIL() << kind;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Unhandled node kind encountered in AstDispatcher");
        }
        // An unknown kind is still a Node, so the general handler could have taken it. The empty
        // record shows that the throw comes before any handler runs.
        EXPECT_TRUE(r.seen.empty());
    }
}

TEST(Dispatcher, AThrowingWalkLeavesNothingForTheNextOne) {
    TreeFixture t;
    auto& f = t.f();
    OddNode odd(67);
    auto* x = t.id(u"x", 1);
    auto* assign = f.constructNode<AssignmentImpl>(x, t.num(1, 5), 1u);
    auto* loop = f.constructNode<WhileStatementImpl>(t.id(u"c", 4), t.list<Statement>({assign}), 1u);
    // The bad node follows a good loop, so the walk is already under way when it throws.
    auto* bad = f.constructNode<ProgramImpl>(t.list<Node>({loop, &odd}), 1u);
    ExpressionsOnly v;
    EXPECT_THROW(v.dispatch(*bad), std::logic_error);
    // Entries recorded before the throw stay: the condition c, then x and 1 from the loop body.
    EXPECT_EQ(v.seen, (std::vector<NodeKind>{NodeKind::Identifier, NodeKind::Identifier, NodeKind::NumberLiteral}));
    ExpressionsOnly w;
    w.dispatch(*loop);
    // Work left pending by the broken walk would show up here as extra entries.
    EXPECT_EQ(w.seen, v.seen);
}

// A visitor with a result and extra arguments.
struct Depth : lf::astapi::AstDispatcher<Depth, ca::astapi::CA, lf::astapi::Const, int> {
    // Each handler receives its own level and a reference to the shared list. A leaf returns its
    // level, a parent the largest value among its children. This visitor recurses once per level,
    // so it suits shallow trees only.
    int visit(const Node& n, int level, std::vector<int>& levels) {
        levels.push_back(level);
        int deepest = level;
        lf::astapi::forEachChild(n, [&](const Node& c) { deepest = std::max(deepest, dispatch(c, level + 1, levels)); });
        return deepest;
    }
};

TEST(Dispatcher, ResultsAndExtraArgumentsReachTheHandlers) {
    TreeFixture t;
    auto& f = t.f();
    auto* inner = f.constructNode<ParenthesizedExpressionImpl>(t.id(u"a", 3), 2u);
    auto* outer = f.constructNode<ParenthesizedExpressionImpl>(inner, 1u);
    std::vector<int> levels;
    Depth d;
    // The outer parentheses are level 0, the inner ones 1 and the identifier 2, which is also the
    // result.
    EXPECT_EQ(d.dispatch(*outer, 0, levels), 2);
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2}));
}

// Numbering on hand-built trees that mirror small sources.
struct Numbered : ::testing::Test {
    TreeFixture t;
    NodeFactory& f() { return t.f(); }
    ProgramImpl* program(std::initializer_list<Node*> body) {
        auto* p = f().constructNode<ProgramImpl>(t.list<Node>(body), 1u);
        linkParents(*p);
        return p;
    }
};

TEST_F(Numbered, EmptyProgramGetsOne) {
    auto* p = f().constructNode<ProgramImpl>(t.none<Node>(), 0u);
    // The result equals the number of nodes numbered, as counting starts at 1. That leaves 0 to
    // mean that a node has no index.
    EXPECT_EQ(numberTree(*p), 1u);
    EXPECT_EQ(p->Index, 1u);
}

TEST_F(Numbered, AssignmentInPreOrder) {
    // x = 1;
    auto* x = t.id(u"x", 1);
    auto* one = t.num(1, 5);
    auto* a = f().constructNode<AssignmentImpl>(x, one, 1u);
    auto* p = program({a});
    EXPECT_EQ(numberTree(*p), 4u);
    EXPECT_EQ(p->Index, 1u);
    EXPECT_EQ(a->Index, 2u);
    EXPECT_EQ(x->Index, 3u);
    EXPECT_EQ(one->Index, 4u);
}

TEST_F(Numbered, AnsIdentifiersStayUnnumbered) {
    // y;   and   y  (displayed, wrapped in a PrintStatement)
    auto* y1 = t.id(u"y", 1);
    auto* ans1 = f().makeAnsIdentifier(1);
    auto* es1 = f().constructNode<ExpressionStatementImpl>(ans1, y1, 1u);
    // The ans identifier is not among the statement's children, so its parent is set by hand; the
    // check further down makes sure that numbering leaves it in place.
    ans1->parent = es1;
    auto* p1 = program({es1});
    numberTree(*p1);
    EXPECT_EQ(es1->Index, 2u);
    EXPECT_EQ(y1->Index, 3u);
    EXPECT_EQ(ans1->Index, 0u);
    EXPECT_EQ(ans1->getParent().get(), es1);

    TreeFixture other;
    auto& g = other.f();
    auto* y2 = other.id(u"y", 1);
    auto* ans2 = g.makeAnsIdentifier(1);
    auto* es2 = g.constructNode<ExpressionStatementImpl>(ans2, y2, 1u);
    auto* print = g.constructNode<PrintStatementImpl>(es2, 1u);
    auto* p2 = g.constructNode<ProgramImpl>(other.list<Node>({print}), 1u);
    linkParents(*p2);
    // Program, print, expression statement and y make 4; the ans identifier is not counted.
    EXPECT_EQ(numberTree(*p2), 4u);
    EXPECT_EQ(print->Index, 2u);
    EXPECT_EQ(es2->Index, 3u);
    EXPECT_EQ(y2->Index, 4u);
    EXPECT_EQ(ans2->Index, 0u);
}

TEST_F(Numbered, FunctionNameBeforeInputsBeforeOutputs) {
    // function [a] = f(b)
    auto* a = t.id(u"a", 11);
    auto* name = t.id(u"f", 16);
    auto* b = t.id(u"b", 18);
    auto* in = f().constructNode<InputArgumentImpl>(static_cast<Identifier*>(b), 18u);
    auto* fn = f().constructNode<FunctionImpl>(t.list<Identifier>({a}), name, t.list<InputArgument>({in}),
                                               f().makeAnsIdentifier(1), t.none<ArgumentsBlock>(), t.none<Node>(), 1u);
    auto* p = program({fn});
    // The output a comes first in the source but last in the walk. Program 1, function 2, name 3,
    // input 4 with its identifier 5, then a at 6; the function's ans adds nothing.
    EXPECT_EQ(numberTree(*p), 6u);
    EXPECT_EQ(fn->Index, 2u);
    EXPECT_EQ(name->Index, 3u);
    EXPECT_EQ(in->Index, 4u);
    EXPECT_EQ(b->Index, 5u);
    EXPECT_EQ(a->Index, 6u);
    EXPECT_EQ(fn->getAns().Index, 0u);
}

TEST_F(Numbered, ParforOptionsBeforeBody) {
    auto* i = t.id(u"i", 9);
    auto* r = t.id(u"n", 13);
    auto* opts = t.id(u"opts", 16);
    auto* stmt = f().constructNode<BreakStatementImpl>(23u);
    auto* pf = f().constructNode<ParforStatementImpl>(i, r, t.list<Expression>({opts}), t.list<Statement>({stmt}), 1u);
    auto* p = program({pf});
    numberTree(*p);
    EXPECT_LT(opts->Index, stmt->Index);
    // Program 1, loop 2, variable 3, range 4 and option 5 come before the statement.
    EXPECT_EQ(stmt->Index, 6u);
}

TEST_F(Numbered, InputArgumentWithoutInputStopsTheWalkAfterItself) {
    auto* bad = f().constructNode<InputArgumentImpl>(static_cast<Identifier*>(nullptr), 5u);
    auto* anon = f().constructNode<AnonymousFunctionImpl>(t.list<InputArgument>({bad}), t.id(u"z", 9), 1u);
    auto* es = f().constructNode<ExpressionStatementImpl>(f().makeAnsIdentifier(1), anon, 1u);
    auto* p = program({});
    (void)p;
    // Built without the helper, so linkParents does not run on this tree and the exception caught
    // below is the one from numberTree.
    auto* root = f().constructNode<ProgramImpl>(t.list<Node>({es}), 1u);
    try {
        numberTree(*root);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "InputArgument has neither an Identifier nor an Ignored");
    }
    EXPECT_EQ(anon->Index, 3u);
    // The faulty argument gets its index before its child is looked for, so the indexes given up
    // to the throw remain: root 1, statement 2, function 3, argument 4.
    EXPECT_EQ(bad->Index, 4u);
}

TEST_F(Numbered, DeepTreesAreNumberedAndMeasuredWithoutRecursion) {
    // a + a + ... nested 200,000 deep, as a long sum would be.
    constexpr std::uint32_t kDepth = 200000;
    Expression* e = t.id(u"a", 1);
    for (std::uint32_t i = 0; i < kDepth; ++i)
        e = f().constructNode<BinaryOperationImpl>(BinaryOperator::Plus, e, t.id(u"a", 4 * i + 5), 1u);
    auto* es = f().constructNode<ExpressionStatementImpl>(f().makeAnsIdentifier(1), e, 1u);
    auto* p = f().constructNode<ProgramImpl>(t.list<Node>({es}), 1u);
    // 200,000 sums, 200,001 identifiers, the statement and the program: 400,003 nodes.
    EXPECT_EQ(numberTree(*p), 2u * kDepth + 3);
    EXPECT_EQ(e->Index, 3u);
    // The numbering visitor and a visitor that handles only leaves walk the
    // same tree without a call frame per level.
    NodeNumberingVisitor numbering(10);
    numbering.dispatch(*p);
    // nextIndex is one past the last index given, while numberTree returns the last index itself.
    // Starting at 10, the program has 10, the statement 11 and the outermost sum 12.
    EXPECT_EQ(numbering.nextIndex, 10 + 2u * kDepth + 3);
    EXPECT_EQ(e->Index, 12u);
    // With a handler for identifiers alone, every sum on the way down takes the path that visits
    // children by default.
    struct Leaves : Visitor<Leaves> {
        std::uint32_t count = 0;
        std::uint32_t lastPosition = 0;
        void visit(const Identifier& id) {
            ++count;
            lastPosition = id.getPosition();
        }
    } leaves;
    leaves.dispatch(*p);
    EXPECT_EQ(leaves.count, kDepth + 1);
    // The right operand of the outermost sum is visited last, at 4 * 199999 + 5 = 800001.
    EXPECT_EQ(leaves.lastPosition, 4 * (kDepth - 1) + 5);
    EXPECT_EQ(getFirstPositionInSubtree(*p), 1u);
    EXPECT_EQ(getLastPositionInSubtree(*es), 4 * (kDepth - 1) + 5);
}

}  // namespace
