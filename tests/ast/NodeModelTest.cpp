/*
 * Checks the syntax tree's node classes on nodes built by hand through a TreeFixture, with no
 * parser involved. One table holds a node of each built kind next to its expected name and kind
 * word, and three tests walk that table to check kind numbers, superclass tests and the state of a
 * fresh node. The other tests build small trees and check getters, child order, casts and
 * failures. Nodes come out of the factory without a parent; the test that needs parents calls
 * linkParents after the whole tree is built. Each test creates its own fixture, so no state passes
 * from one test to another.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "TreeFixture.hpp"
#include "platform/base/Text.hpp"

using namespace ca::ast;
using namespace ca::ast::testing;
using lf::astapi::BinaryOperator;
using lf::astapi::UnaryOperator;

namespace {

// One row of the table. The name must be spelled as getNodeKindName returns it, because the tests
// compare the two and also look the name up in sets of expected kinds.
struct Made {
    const char* name;
    // Not owned by the row: the node was made by the fixture's factory, so a row is used only
    // while that fixture is alive.
    Node* node;
    // The low byte is the kind number and the bits above it are superclass bits. For Assignment,
    // 0x0305 splits into kind 5 and bits 0x03; for MethodDeclaration, 0x112B splits into kind 43
    // and bits 0x11.
    std::uint32_t kindWord;
};

// One node of every built kind, with its expected kind word.
std::vector<Made> makeEveryKind(TreeFixture& t) {
    // The helpers below are lambdas rather than shared nodes, so each call builds a new node and
    // two rows do not end up holding the same child.
    auto& f = t.f();
    auto x = [&] { return t.id(u"x", 1); };
    // The cast picks the constructor taking an Identifier; an InputArgumentImpl can also be built
    // from an Ignored pointer.
    auto input = [&] { return f.constructNode<InputArgumentImpl>(static_cast<Identifier*>(x()), 1u); };
    auto field = [&] { return f.constructNode<FieldImpl>(std::u16string_view(u"f"), 1u); };
    auto row = [&] { return f.constructNode<RowImpl>(t.list<Expression>({x()}), 1u); };
    auto body = [&] { return t.list<Statement>({f.constructNode<BreakStatementImpl>(1u)}); };
    // Rows run in ascending kind number, which makes a gap easy to spot: 0x13 is followed by 0x16,
    // and 0x19 by 0x1B. Optional children are passed as nullptr and lists are often empty, so a
    // row holds little more than its constructor demands. A new kind needs a row here and a change
    // to the counts of 63 in the first test.
    return {
        {"AnonymousFunction", f.constructNode<AnonymousFunctionImpl>(t.list<InputArgument>({input()}), x(), 1u), 0x0501},
        {"AnySize", f.constructNode<AnySizeImpl>(1u), 0x0502},
        {"Argument", f.constructNode<ArgumentImpl>(input(), nullptr, nullptr, nullptr, nullptr, 1u), 0x0103},
        {"ArgumentsBlock", f.constructNode<ArgumentsBlockImpl>(t.none<Attribute>(), t.none<Argument>(), 1u), 0x0104},
        {"Assignment", f.constructNode<AssignmentImpl>(x(), x(), 1u), 0x0305},
        {"Attribute", f.constructNode<AttributeImpl>(x(), true, 1u), 0x0106},
        {"BangStatement", f.constructNode<BangStatementImpl>(f.makeAnsIdentifier(1), std::u16string_view(u"ls"), 1u), 0x0307},
        {"BinaryOperation", f.constructNode<BinaryOperationImpl>(BinaryOperator::Plus, x(), x(), 1u), 0x0508},
        {"BraceOperation", f.constructNode<BraceOperationImpl>(x(), t.list<Expression>({x()}), 1u), 0x0509},
        {"BreakStatement", f.constructNode<BreakStatementImpl>(1u), 0x030A},
        {"CaseSelection", f.constructNode<CaseSelectionImpl>(x(), body(), 1u), 0x010B},
        {"CatchBlock", f.constructNode<CatchBlockImpl>(x(), body(), 1u), 0x010C},
        {"CellArray", f.constructNode<CellArrayImpl>(t.list<Row>({row()}), 1u), 0x050D},
        {"CharVectorLiteral", f.constructNode<CharVectorLiteralImpl>(std::u16string_view(u"a"), nullptr, 1u), 0x050E},
        {"Classdef", f.constructNode<ClassdefImpl>(t.none<Attribute>(), x(), t.none<Identifier>(), t.none<Node>(), 1u), 0x010F},
        {"ColonIndex", f.constructNode<ColonIndexImpl>(1u), 0x0510},
        {"ColonVector", f.constructNode<ColonVectorImpl>(x(), nullptr, x(), 1u), 0x0511},
        {"CommandInvocation", f.constructNode<CommandInvocationImpl>(f.makeAnsIdentifier(1), x(), t.none<CharVectorLiteral>(), 1u), 0x0312},
        {"ContinueStatement", f.constructNode<ContinueStatementImpl>(1u), 0x0313},
        {"DotOperation", f.constructNode<DotOperationImpl>(x(), field(), 1u), 0x0516},
        {"DotParenOperation", f.constructNode<DotParenOperationImpl>(x(), x(), 1u), 0x0517},
        {"ElseBlock", f.constructNode<ElseBlockImpl>(body(), 1u), 0x0118},
        {"ElseifBlock", f.constructNode<ElseifBlockImpl>(x(), body(), 1u), 0x0119},
        {"EndIndex", f.constructNode<EndIndexImpl>(1u), 0x051B},
        {"EnumerationBlock", f.constructNode<EnumerationBlockImpl>(t.none<Attribute>(), t.none<Enumerator>(), 1u), 0x011C},
        {"Enumerator", f.constructNode<EnumeratorImpl>(x(), t.none<Expression>(), 1u), 0x011D},
        {"Event", f.constructNode<EventImpl>(x(), nullptr, 1u), 0x011E},
        {"EventsBlock", f.constructNode<EventsBlockImpl>(t.none<Attribute>(), t.none<Event>(), 1u), 0x011F},
        {"ExpressionStatement", f.constructNode<ExpressionStatementImpl>(f.makeAnsIdentifier(1), x(), 1u), 0x0320},
        {"Field", field(), 0x0121},
        {"ForStatement", f.constructNode<ForStatementImpl>(x(), x(), body(), 1u), 0x0322},
        {"Function", f.constructNode<FunctionImpl>(t.none<Identifier>(), x(), t.none<InputArgument>(), f.makeAnsIdentifier(1), t.none<ArgumentsBlock>(), t.none<Node>(), 1u), 0x0123},
        {"GlobalStatement", f.constructNode<GlobalStatementImpl>(t.list<Identifier>({x()}), 1u), 0x0324},
        {"Identifier", x(), 0x0525},
        {"IfStatement", f.constructNode<IfStatementImpl>(x(), body(), t.none<ElseifBlock>(), nullptr, 1u), 0x0326},
        {"Ignored", f.constructNode<IgnoredImpl>(1u), 0x0527},
        {"ImportCommand", f.constructNode<ImportCommandImpl>(f.makeAnsIdentifier(1), t.none<CharVectorLiteral>(), 1u), 0x0328},
        {"InputArgument", input(), 0x0129},
        {"Matrix", f.constructNode<MatrixImpl>(t.list<Row>({row()}), 1u), 0x052A},
        {"MethodDeclaration", f.constructNode<MethodDeclarationImpl>(t.none<Identifier>(), x(), t.none<InputArgument>(), 1u), 0x112B},
        {"MethodDefinition", f.constructNode<MethodDefinitionImpl>(t.none<Identifier>(), x(), t.none<InputArgument>(), f.makeAnsIdentifier(1), t.none<ArgumentsBlock>(), t.none<Node>(), 1u), 0x112C},
        {"MethodsBlock", f.constructNode<MethodsBlockImpl>(t.none<Attribute>(), t.none<Method>(), 1u), 0x012D},
        {"MultiLhsAssignment", f.constructNode<MultiLhsAssignmentImpl>(t.list<Expression>({x()}), x(), 1u), 0x032E},
        {"NameValuePair", f.constructNode<NameValuePairImpl>(field(), x(), 1u), 0x052F},
        {"NumberLiteral", t.num(1, 1), 0x0530},
        {"OtherwiseBlock", f.constructNode<OtherwiseBlockImpl>(body(), 1u), 0x0131},
        {"ParenOperation", f.constructNode<ParenOperationImpl>(x(), t.none<Expression>(), 1u), 0x0532},
        {"ParenthesizedExpression", f.constructNode<ParenthesizedExpressionImpl>(x(), 1u), 0x0533},
        {"ParforStatement", f.constructNode<ParforStatementImpl>(x(), x(), t.none<Expression>(), body(), 1u), 0x0334},
        {"PersistentStatement", f.constructNode<PersistentStatementImpl>(t.list<Identifier>({x()}), 1u), 0x0335},
        {"PrintStatement", f.constructNode<PrintStatementImpl>(f.constructNode<BreakStatementImpl>(1u), 1u), 0x0336},
        {"Program", f.constructNode<ProgramImpl>(t.none<Node>(), 1u), 0x0137},
        {"PropertiesBlock", f.constructNode<PropertiesBlockImpl>(t.none<Attribute>(), t.none<Property>(), 1u), 0x0138},
        {"Property", f.constructNode<PropertyImpl>(x(), nullptr, nullptr, 1u), 0x0139},
        {"ReturnStatement", f.constructNode<ReturnStatementImpl>(1u), 0x033A},
        {"Row", row(), 0x053B},
        {"SpmdStatement", f.constructNode<SpmdStatementImpl>(t.none<Expression>(), body(), 1u), 0x033C},
        {"StringLiteral", f.constructNode<StringLiteralImpl>(std::u16string_view(u"s"), nullptr, 1u), 0x053D},
        {"SwitchStatement", f.constructNode<SwitchStatementImpl>(x(), t.none<CaseSelection>(), nullptr, 1u), 0x033E},
        {"TryStatement", f.constructNode<TryStatementImpl>(body(), nullptr, 1u), 0x033F},
        {"UnaryOperation", f.constructNode<UnaryOperationImpl>(UnaryOperator::UMinus, x(), 1u), 0x0540},
        {"Validation", f.constructNode<ValidationImpl>(t.none<Expression>(), nullptr, t.none<Expression>(), 1u), 0x0141},
        {"WhileStatement", f.constructNode<WhileStatementImpl>(x(), body(), 1u), 0x0342},
    };
}

// Compares the table with what the nodes report about themselves: the full kind word, then the
// name derived from the kind number alone.
TEST(NodeModel, EveryKindCarriesItsKindWordAndName) {
    TreeFixture t;
    const auto made = makeEveryKind(t);
    // Numbers run from 1 to 66 (0x42) with three left out, which gives 63 rows. The check is fatal
    // because the rest would say little about an incomplete table.
    ASSERT_EQ(made.size(), 63u);
    std::set<unsigned> kinds;
    for (const auto& m : made) {
        EXPECT_EQ(m.node->getKindWord(), m.kindWord) << m.name;
        EXPECT_EQ(ca::text::toUtf8(std::u16string(lf::astapi::getNodeKindName(m.node->getKind()))), m.name);
        kinds.insert(static_cast<unsigned>(m.node->getKind()));
    }
    // A set drops duplicates, so 63 entries from 63 rows prove that no two rows share a kind
    // number.
    EXPECT_EQ(kinds.size(), 63u);
    // The three unused numbers. Each count is 0 or 1, so a sum of zero means that none of them was
    // reported by a node.
    EXPECT_EQ(kinds.count(20) + kinds.count(21) + kinds.count(26), 0u);
}

// Superclass membership is expected to follow from the kind word alone. In the table, bit 0x01 is
// set in each row, statements add 0x02, expressions 0x04 and methods 0x10.
TEST(NodeModel, SuperclassTestsUseTheBits) {
    TreeFixture t;
    for (const auto& m : makeEveryKind(t)) {
        // Drops the kind byte: 0x0326 for IfStatement becomes 0x03, and 0x0525 for Identifier
        // becomes 0x05. Equality works below as well as a bit test would, because no row combines
        // two of the added bits.
        const std::uint32_t bits = m.kindWord >> 8;
        EXPECT_TRUE(isNodeOf<Node>(m.node)) << m.name;
        EXPECT_EQ(isNodeOf<Statement>(m.node), bits == 0x03) << m.name;
        EXPECT_EQ(isNodeOf<Expression>(m.node), bits == 0x05) << m.name;
        // Two kinds carry 0x11: MethodDeclaration and MethodDefinition. The plain Function has
        // 0x01, so it must not pass as a Method.
        EXPECT_EQ(isNodeOf<Method>(m.node), bits == 0x11) << m.name;
        EXPECT_EQ(nodeCast<Statement>(m.node) != nullptr, bits == 0x03) << m.name;
        // For a concrete class the cast must depend on the exact kind, not on the superclass bits,
        // which Identifier shares with the other expressions.
        EXPECT_EQ(nodeCast<Identifier>(m.node) != nullptr, m.node->getKind() == NodeKind::Identifier) << m.name;
    }
}

// Covers both outcomes of a cast: a match gives the same object under the new type, a mismatch
// gives nullptr without throwing.
TEST(NodeModel, KindTestsAndCasts) {
    TreeFixture t;
    Node* id = t.id(u"x", 3);
    Node* brk = t.f().constructNode<BreakStatementImpl>(1u);
    EXPECT_TRUE(isNodeOf<Identifier>(id));
    // The test accepts the implementation class as well as the interface, so callers may ask for
    // either.
    EXPECT_TRUE(isNodeOf<IdentifierImpl>(id));
    EXPECT_FALSE(isNodeOf<Field>(id));
    EXPECT_EQ(nodeCast<Identifier>(id), static_cast<Identifier*>(id));
    EXPECT_EQ(nodeCast<BreakStatement>(id), nullptr);
    EXPECT_EQ(nodeCast<Expression>(brk), nullptr);
    // Goes through the const form of nodeCast, which must keep the result const and still reach
    // the same node.
    const Node* cid = id;
    EXPECT_EQ(nodeCast<Identifier>(cid)->getPosition(), 3u);
    // A null node casts to null, so a caller can pass on an optional child and test once, after
    // the cast.
    EXPECT_EQ(nodeCast<Identifier>(static_cast<const Node*>(nullptr)), nullptr);
}

// Pins the state that analysis starts from, and also which kinds own which extra data. The
// accessors return nullptr for a kind without the data, so the set of kinds is checked by testing
// for null.
TEST(NodeModel, FreshNodesHaveEmptyAnalysisData) {
    // The source text matters for the line and column checks at the end; the nodes themselves are
    // not parsed from it.
    TreeFixture t(u"x = 1;");
    for (const auto& m : makeEveryKind(t)) {
        EXPECT_EQ(m.node->parent, nullptr) << m.name;
        EXPECT_EQ(m.node->Index, 0u) << m.name;
        // Nodes point at the fixture's own line map instead of holding one each, so the map has to
        // outlive them.
        EXPECT_EQ(m.node->lineMap, t.lines.get()) << m.name;
        EXPECT_TRUE(nodeData(*m.node).Context.empty()) << m.name;
        EXPECT_EQ(nodeData(*m.node).coreFlags, 0u) << m.name;
        const bool expression = isNodeOf<Expression>(m.node);
        // Expressions have a value cache and other nodes have none. The check is fatal because the
        // following lines dereference the pointer.
        ASSERT_EQ(valueCacheOf(*m.node) != nullptr, expression) << m.name;
        if (expression) {
            EXPECT_FALSE(valueCacheOf(*m.node)->valuesComputed);
            EXPECT_FALSE(valueCacheOf(*m.node)->hasValues());
        }
        // The five kinds that carry call information. A binary operation is among them, while a
        // brace or dot-paren operation is not.
        const std::set<std::string> callLike = {"BinaryOperation", "CommandInvocation", "DotOperation", "Identifier",
                                                "ParenOperation"};
        CallInfo* call = callInfoOf(*m.node);
        ASSERT_EQ(call != nullptr, callLike.count(m.name) == 1) << m.name;
        if (call) {
            // Maybe is the starting answer: nothing has yet decided whether the node is a call or
            // an access to a variable.
            EXPECT_EQ(call->isCall, ca::core::IsCall::Maybe);
            EXPECT_FALSE(call->notNamePath);
            EXPECT_TRUE(call->calledName.empty());
        }
        // The kinds that store a closing position of their own kind of data. WhileStatement and
        // IfStatement are absent, so the accessor must return nullptr for them even though they
        // also have bodies.
        const std::set<std::string> declarations = {"ForStatement", "ParforStatement", "SpmdStatement", "Function",
                                                    "MethodDefinition"};
        EXPECT_EQ(declarationClosingPositionOf(*m.node) != nullptr, declarations.count(m.name) == 1) << m.name;
    }
    // Fields that belong to identifiers alone, read directly from the implementation class because
    // the shared accessors above do not cover them.
    const IdentifierImpl& id = *t.id(u"x", 1);
    EXPECT_EQ(id.idUse, ca::core::idUse::None);
    EXPECT_EQ(id.symbol, nullptr);
    EXPECT_TRUE(id.annotations.empty());
    EXPECT_EQ(id.useFlags, 0u);
    EXPECT_TRUE(id.reachingDefinitions.empty());
    EXPECT_FALSE(id.isExpressionUse());
    // Position 1 is the first character of the fixture's source, and lines and columns also count
    // from 1, so both answers are 1.
    EXPECT_EQ(id.getLine(), 1u);
    EXPECT_EQ(id.getColumn(), 1u);
}

// Analysis data can be changed through a const reference, so an analysis can annotate a tree that
// it sees as read-only. A const node therefore promises a fixed syntax, not fixed annotations.
TEST(NodeModel, AnalysisDataIsWritableThroughConstNodes) {
    TreeFixture t;
    const Identifier& id = *t.id(u"x", 1);
    impl(id).idUse = ca::core::idUse::VarUse;
    nodeData(id).Context.insert(ca::core::CX_METHOD);
    // Filled through the free accessor and read below through impl(id).valueCache, which shows
    // that both lead to the same cache and not to a copy.
    valueCacheOf(id)->values<std::set<int>>().insert(5);
    EXPECT_EQ(impl(id).idUse, ca::core::idUse::VarUse);
    EXPECT_TRUE(impl(id).Context.test(ca::core::CX_METHOD));
    EXPECT_EQ(impl(id).valueCache.values<std::set<int>>().size(), 1u);
    // Asking about a context value outside the set's range throws instead of answering false. The
    // value 23 is cast in from a plain number to get past the enumeration.
    EXPECT_THROW(nodeData(*t.f().constructNode<AttributeImpl>(t.id(u"a", 1), true, 1u)).Context.test(
                     static_cast<ca::core::Context>(23)),
                 std::out_of_range);
}

// An input is either a named Identifier or an Ignored placeholder. The getter for the other form
// returns an empty result, so callers should ask getInputKind first or test the result.
TEST(NodeModel, InputArgumentHoldsExactlyOneInput) {
    TreeFixture t;
    auto& f = t.f();
    auto* named = f.constructNode<InputArgumentImpl>(static_cast<Identifier*>(t.id(u"x", 1)), 1u);
    auto* ignored = f.constructNode<InputArgumentImpl>(static_cast<Ignored*>(f.constructNode<IgnoredImpl>(3u)), 3u);
    // A null Identifier compiles and constructs without complaint; the broken state shows up when
    // the node is asked what it holds.
    auto* neither = f.constructNode<InputArgumentImpl>(static_cast<Identifier*>(nullptr), 5u);
    EXPECT_EQ(named->getInputKind(), NodeKind::Identifier);
    EXPECT_FALSE(named->getIgnoredInput());
    EXPECT_EQ(ignored->getInputKind(), NodeKind::Ignored);
    EXPECT_FALSE(ignored->getInput());
    try {
        neither->getInputKind();
        // Reached only when nothing was thrown, and it ends the test at once.
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "InputArgument has neither an Identifier nor an Ignored");
    }
    // Listing the children has to decide between the two forms as well, so it fails in the same
    // way instead of returning an empty list.
    EXPECT_THROW(getChildren(*neither), std::logic_error);
}

// Absent children must vanish from getChildren instead of appearing as null entries, so that a
// walk over the result needs no null checks. The getters still report the absence, with an empty
// optional or an empty list.
TEST(NodeModel, OptionalChildrenAndEmptyLists) {
    TreeFixture t;
    auto& f = t.f();
    auto* els = f.constructNode<ElseBlockImpl>(t.none<Statement>(), 10u);
    // Iterating an empty list must be valid and do nothing, which is why begin and end are
    // compared and not just the size.
    EXPECT_EQ(els->getBody().begin(), els->getBody().end());
    EXPECT_TRUE(getChildren(*els).empty());

    auto* cond = t.id(u"a", 4);
    auto* stmt = f.constructNode<BreakStatementImpl>(7u);
    auto* plainIf = f.constructNode<IfStatementImpl>(cond, t.list<Statement>({stmt}), t.none<ElseifBlock>(), nullptr, 1u);
    EXPECT_TRUE(plainIf->getElseIf().empty());
    EXPECT_FALSE(plainIf->getElse());
    // Two entries, the condition and the one statement: neither the empty elseif list nor the
    // missing else leaves a slot behind.
    EXPECT_EQ(getChildren(*plainIf), (std::vector<const Node*>{cond, stmt}));
    auto* fullIf = f.constructNode<IfStatementImpl>(cond, t.none<Statement>(), t.none<ElseifBlock>(), els, 1u);
    ASSERT_TRUE(fullIf->getElse());
    EXPECT_EQ(fullIf->getElse().get(), els);

    auto* sw = f.constructNode<SwitchStatementImpl>(cond, t.none<CaseSelection>(), nullptr, 1u);
    EXPECT_EQ(getChildren(*sw), (std::vector<const Node*>{cond}));
    auto* tr = f.constructNode<TryStatementImpl>(t.list<Statement>({stmt}), nullptr, 1u);
    EXPECT_FALSE(tr->getCatch());
    // A catch without an exception name is a legal form, so the null Identifier here is an
    // ordinary value and not an error.
    auto* ctch = f.constructNode<CatchBlockImpl>(nullptr, t.none<Statement>(), 1u);
    EXPECT_FALSE(ctch->getExceptionId());

    auto* start = t.num(1, 1);
    auto* end = t.num(10, 3);
    // The arguments are start, step, end. With the step null the children close up to start and
    // end, so an index into the children does not identify the role; use the getters for that.
    auto* range = f.constructNode<ColonVectorImpl>(start, nullptr, end, 1u);
    EXPECT_FALSE(range->getStep());
    EXPECT_EQ(getChildren(*range), (std::vector<const Node*>{start, end}));

    auto* word = t.id(u"on", 6);
    // A literal may keep the Identifier of the word it was made from, and that Identifier is then
    // a child of the literal.
    auto* literal = f.constructNode<CharVectorLiteralImpl>(std::u16string_view(u"on"), word, 6u);
    EXPECT_EQ(getChildren(*literal), (std::vector<const Node*>{word}));
    EXPECT_EQ(literal->getIdentifier().get(), word);

    // A required child that is missing is reported, not dereferenced.
    auto* broken = f.constructNode<AssignmentImpl>(nullptr, end, 1u);
    // The getter and the walk treat a missing required child differently: getLhs throws, while
    // getChildren leaves the gap out. A tree with such a hole can therefore still be walked, but
    // not read through its getters.
    EXPECT_THROW(broken->getLhs(), ca::utils::FatalInternalException);
    EXPECT_EQ(getChildren(*broken), (std::vector<const Node*>{end}));
}

// Fixes the order in which getChildren lists a node's children. Code that walks or numbers a tree
// through it depends on this order, which is not always that of the source or of the constructor.
TEST(NodeModel, TraversalOrderDiffersFromFieldOrderWhereStated) {
    TreeFixture t;
    auto& f = t.f();
    // function [a, b] = f(x, ~)
    auto* a = t.id(u"a", 11);
    auto* b = t.id(u"b", 14);
    auto* name = t.id(u"f", 19);
    auto* x = f.constructNode<InputArgumentImpl>(static_cast<Identifier*>(t.id(u"x", 21)), 21u);
    auto* tilde = f.constructNode<InputArgumentImpl>(static_cast<Ignored*>(f.constructNode<IgnoredImpl>(24u)), 24u);
    auto* fn = f.constructNode<FunctionImpl>(t.list<Identifier>({a, b}), name, t.list<InputArgument>({x, tilde}),
                                             f.makeAnsIdentifier(1), t.none<ArgumentsBlock>(), t.none<Node>(), 1u);
    // The name comes first, then the inputs, then the outputs. Outputs a and b stand at positions
    // 11 and 14, before the name at 19, yet are listed last.
    EXPECT_EQ(getChildren(*fn), (std::vector<const Node*>{name, x, tilde, a, b}));

    // parfor (i = 1:n, opts) body end
    auto* i = t.id(u"i", 9);
    auto* r = t.id(u"r", 13);
    auto* opts = t.id(u"opts", 18);
    auto* stmt = f.constructNode<BreakStatementImpl>(25u);
    auto* pf = f.constructNode<ParforStatementImpl>(i, r, t.list<Expression>({opts}), t.list<Statement>({stmt}), 1u);
    EXPECT_EQ(getChildren(*pf), (std::vector<const Node*>{i, r, opts, stmt}));

    // Class blocks: members before attributes; arguments blocks: attributes first.
    auto* attr = f.constructNode<AttributeImpl>(t.id(u"Access", 13), t.id(u"private", 22), 13u);
    auto* p1 = f.constructNode<PropertyImpl>(t.id(u"p", 40), nullptr, nullptr, 40u);
    auto* p2 = f.constructNode<PropertyImpl>(t.id(u"q", 50), nullptr, nullptr, 50u);
    auto* props = f.constructNode<PropertiesBlockImpl>(t.list<Attribute>({attr}), t.list<Property>({p1, p2}), 1u);
    // The attribute at position 13 follows the properties at 40 and 50, so the list cannot be
    // assumed to be sorted by position.
    EXPECT_EQ(getChildren(*props), (std::vector<const Node*>{p1, p2, attr}));
    // x already sits in the function above, and attr is used in two blocks. That works here
    // because this test does not link parents; a linked node has a single parent.
    auto* arg = f.constructNode<ArgumentImpl>(x, nullptr, nullptr, nullptr, nullptr, 30u);
    auto* args = f.constructNode<ArgumentsBlockImpl>(t.list<Attribute>({attr}), t.list<Argument>({arg}), 1u);
    EXPECT_EQ(getChildren(*args), (std::vector<const Node*>{attr, arg}));

    // The "ans" of a statement is no child.
    auto* y = t.id(u"y", 1);
    // The statement still hands the identifier out through getAns, but a walk does not meet it, so
    // code that visits identifiers through getChildren must fetch this one separately.
    auto* ans = f.makeAnsIdentifier(1);
    auto* es = f.constructNode<ExpressionStatementImpl>(ans, y, 1u);
    EXPECT_EQ(getChildren(*es), (std::vector<const Node*>{y}));
    EXPECT_EQ(&es->getAns(), ans);
}

// Covers the queries that nodes answer beyond plain getters: logical attribute values, attributes
// of class members, ancestry, stored ranges and token positions.
TEST(NodeModel, LibraryOperations) {
    TreeFixture t;
    auto& f = t.f();
    // The flag tells a plain name (true) from a negated one (false). The other constructor takes a
    // value expression instead, as in Abstract = true.
    auto* named = f.constructNode<AttributeImpl>(t.id(u"Abstract", 1), true, 1u);
    auto* negated = f.constructNode<AttributeImpl>(t.id(u"Abstract", 1), false, 1u);
    auto* valued = f.constructNode<AttributeImpl>(t.id(u"Abstract", 1), t.id(u"true", 12), 1u);
    auto* other = f.constructNode<AttributeImpl>(t.id(u"Access", 1), t.id(u"private", 12), 1u);
    // isTrue and isFalse are separate answers, not opposites: Access = private has a value that is
    // neither, so both are false for it.
    struct Case {
        Attribute* a;
        bool negated, hasValue, isTrue, isFalse;
    };
    // A bare name counts as true and a negated one as false although neither has a value; an
    // explicit value of true counts like the bare name.
    for (const Case& c : {Case{named, false, false, true, false}, Case{negated, true, false, false, true},
                          Case{valued, false, true, true, false}, Case{other, false, true, false, false}}) {
        EXPECT_EQ(c.a->isNegated(), c.negated);
        EXPECT_EQ(bool(c.a->getValue()), c.hasValue);
        EXPECT_EQ(c.a->isAttributeWithGivenLogicalValue(true), c.isTrue);
        EXPECT_EQ(c.a->isAttributeWithGivenLogicalValue(false), c.isFalse);
    }

    auto* prop = f.constructNode<PropertyImpl>(t.id(u"p", 30), nullptr, nullptr, 30u);
    auto* props = f.constructNode<PropertiesBlockImpl>(t.list<Attribute>({other}), t.list<Property>({prop}), 20u);
    auto* method = f.constructNode<MethodDeclarationImpl>(t.none<Identifier>(), t.id(u"m", 60), t.none<InputArgument>(), 60u);
    auto* methods = f.constructNode<MethodsBlockImpl>(t.list<Attribute>({named}), t.list<Method>({method}), 50u);
    auto* cls = f.constructNode<ClassdefImpl>(t.none<Attribute>(), t.id(u"K", 10),
                                              t.list<Identifier>({t.id(u"handle", 14), t.id(u"pkg.Base", 23)}),
                                              t.list<Node>({props, methods}), 1u);
    EXPECT_TRUE(prop->getAttributes().empty());  // not yet adopted
    // A member finds its attributes through the block that encloses it, so the answer stays empty
    // until parents are linked. Linking starts at the class and reaches the members two levels
    // down.
    linkParents(*cls);
    ASSERT_EQ(prop->getAttributes().size(), 1u);
    EXPECT_EQ(&prop->getAttributes().front(), other);
    ASSERT_EQ(method->getAttributes().size(), 1u);
    EXPECT_EQ(&method->getAttributes().front(), named);
    EXPECT_EQ(cls->getSuperclassesNames(), (std::vector<std::u16string>{u"handle", u"pkg.Base"}));
    // The class body is one mixed list; these getters pick out the blocks of one kind.
    EXPECT_EQ(cls->getPropertiesBlocks(), (std::vector<const PropertiesBlock*>{props}));
    EXPECT_EQ(cls->getMethodsBlocks(), (std::vector<const MethodsBlock*>{methods}));
    EXPECT_TRUE(isAncestorOf(*cls, *prop));
    EXPECT_FALSE(isAncestorOf(*prop, *cls));
    // A node is not its own ancestor, so callers that want to include the node itself must compare
    // separately.
    EXPECT_FALSE(isAncestorOf(*cls, *cls));
    EXPECT_EQ(prop->getParent().get(), props);
    EXPECT_FALSE(cls->getParent());

    auto* v = f.constructNode<ValidationImpl>(t.none<Expression>(), nullptr, t.none<Expression>(), 3u);
    // The ranges are not constructor arguments. Until they are set, the getter returns an empty
    // optional, so test it before dereferencing.
    EXPECT_FALSE(v->getSizeParenPosition());
    v->setSizeParenPosition({3, 7});
    v->setValidatorsParenPosition({16, 31});
    EXPECT_EQ(*v->getSizeParenPosition(), SourceRange(3, 7));
    EXPECT_EQ(*v->getValidatorsParenPosition(), SourceRange(16, 31));

    // Token positions: the end of a clause keyword or a name; a stored
    // operator position.
    EXPECT_EQ(f.constructNode<ElseBlockImpl>(t.none<Statement>(), 10u)->getTokenEndPosition(), 13u);
    // The end is inclusive: the nine letters of "otherwise" starting at 10 end at 10 + 9 - 1 = 18.
    EXPECT_EQ(f.constructNode<OtherwiseBlockImpl>(t.none<Statement>(), 10u)->getTokenEndPosition(), 18u);
    EXPECT_EQ(f.constructNode<CatchBlockImpl>(nullptr, t.none<Statement>(), 10u)->getTokenEndPosition(), 14u);
    // The same rule with the length of the name: five letters from 4 end at 8.
    EXPECT_EQ(t.id(u"value", 4)->getTokenEndPosition(), 8u);
    // For a postfix operator the node starts at its operand, at 1, while the operator itself
    // stands at 2. The token position is stored separately, and setting it must leave the node's
    // position alone.
    auto* transpose = f.constructNode<UnaryOperationImpl>(UnaryOperator::Trans, t.id(u"x", 1), 1u);
    transpose->setTokenPosition(2);
    EXPECT_EQ(transpose->getTokenStartPosition(), 2u);
    EXPECT_EQ(transpose->getPosition(), 1u);
}

}  // namespace
