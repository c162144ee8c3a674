/*
 * Parses short MATLAB sources and checks the syntax tree built from them: node kinds, 1-based
 * positions, numbering, parent links, literal values and comments. Most tests construct a
 * ParsedTree, which holds the engine, its table of parse nodes, the builder and the finished tree,
 * and then read nodes through a checked cast. The first test compares whole trees as strings,
 * while later ones pin single fields and the mapping from parse nodes to tree nodes. A visitor
 * then applies general rules to a directory of sample sources. The enumeration test differs in
 * changing parse nodes after parsing and running a second builder over the same table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ParsedTree.hpp"

using namespace ca::ast;
using namespace ca::ast::testing;
using ca::astapi::CommentType;
using lf::astapi::UnaryOperator;

namespace {

template <class T>
const T& as(const ca::astapi::Node& n) {
    const T* p = ca::astapi::nodeCast<T>(&n);
    // A node of another kind raises an exception that names the kind found, so a wrong tree fails
    // the test at this point instead of leading to a null dereference.
    if (!p) throw std::runtime_error("unexpected kind " + std::to_string(static_cast<int>(n.getKind())));
    return *p;
}

// Kinds, positions, numbering and child order in one string per source.
TEST(BuiltTree, ShapesOfParsedSource) {
    // A shape reads Kind@position#number(children). Numbers follow child order, parent first,
    // which need not be text order: in function [a] = f(b) the name at 16 is number 3, while the
    // output at 11 comes last as number 6.
    struct Case {
        const char* source;
        const char* shape;
    };
    // Pairs such as y; and y differ in the closing semicolon: without it a PrintStatement wraps
    // the statement and shifts the later numbers by one. Operations that begin with an operand
    // take that operand's position, so f(x) at 10 and its name f share position 10. The comment in
    // the switch case leaves no trace in the shape.
    const Case cases[] = {
        {"x = 1;", "Program@1#1(Assignment@1#2(Identifier@1#3 NumberLiteral@5#4))"},
        {"y;", "Program@1#1(ExpressionStatement@1#2(Identifier@1#3))"},
        {"y", "Program@1#1(PrintStatement@1#2(ExpressionStatement@1#3(Identifier@1#4)))"},
        {"x = 1", "Program@1#1(PrintStatement@1#2(Assignment@1#3(Identifier@1#4 NumberLiteral@5#5)))"},
        {"if a, x; elseif b, y; else, z; end",
         "Program@1#1(IfStatement@1#2(Identifier@4#3 ExpressionStatement@7#4(Identifier@7#5) "
         "ElseifBlock@10#6(Identifier@17#7 ExpressionStatement@20#8(Identifier@20#9)) "
         "ElseBlock@23#10(ExpressionStatement@29#11(Identifier@29#12))))"},
        {"switch x\ncase 1\n  a;\n% note\ncase 2\n  b;\nend\n",
         "Program@1#1(SwitchStatement@1#2(Identifier@8#3 CaseSelection@10#4(NumberLiteral@15#5 "
         "ExpressionStatement@19#6(Identifier@19#7)) CaseSelection@29#8(NumberLiteral@34#9 "
         "ExpressionStatement@38#10(Identifier@38#11))))"},
        {"[a, b] = f(x);",
         "Program@1#1(MultiLhsAssignment@1#2(Identifier@2#3 Identifier@5#4 ParenOperation@10#5(Identifier@10#6 "
         "Identifier@12#7)))"},
        {"hold on", "Program@1#1(PrintStatement@1#2(CommandInvocation@1#3(Identifier@1#4 CharVectorLiteral@6#5)))"},
        {"hold on;", "Program@1#1(CommandInvocation@1#2(Identifier@1#3 CharVectorLiteral@6#4))"},
        {"import pkg.*", "Program@1#1(PrintStatement@1#2(ImportCommand@1#3(CharVectorLiteral@8#4)))"},
        {"!dir", "Program@1#1(BangStatement@1#2)"},
        {"try\n x;\ncatch\nend\n", "Program@1#1(TryStatement@1#2(ExpressionStatement@6#3(Identifier@6#4) CatchBlock@9#5))"},
        {"parfor (i = 1:n, opts)\n x;\nend\n",
         "Program@1#1(ParforStatement@1#2(Identifier@9#3 ColonVector@13#4(NumberLiteral@13#5 Identifier@15#6) "
         "Identifier@18#7 ExpressionStatement@25#8(Identifier@25#9)))"},
        {"function [a] = f(b)\nend\n",
         "Program@1#1(Function@1#2(Identifier@16#3 InputArgument@18#4(Identifier@18#5) Identifier@11#6))"},
        {"function f\nend\n", "Program@1#1(Function@1#2(Identifier@10#3))"},
        {"classdef K < A & B & D\nend\n",
         "Program@1#1(Classdef@1#2(Identifier@10#3 Identifier@14#4 Identifier@18#5 Identifier@22#6))"},
        {"a(:);", "Program@1#1(ExpressionStatement@1#2(ParenOperation@1#3(Identifier@1#4 ColonIndex@3#5)))"},
        {"b = a(end);", "Program@1#1(Assignment@1#2(Identifier@1#3 ParenOperation@5#4(Identifier@5#5 EndIndex@7#6)))"},
        {"v = 1:2:10;",
         "Program@1#1(Assignment@1#2(Identifier@1#3 ColonVector@5#4(NumberLiteral@5#5 NumberLiteral@7#6 "
         "NumberLiteral@9#7)))"},
        {"w = 1:10;", "Program@1#1(Assignment@1#2(Identifier@1#3 ColonVector@5#4(NumberLiteral@5#5 NumberLiteral@7#6)))"},
        {"x';", "Program@1#1(ExpressionStatement@1#2(UnaryOperation@1#3(Identifier@1#4)))"},
        {"a.b; a.(n); a{1};",
         "Program@1#1(ExpressionStatement@1#2(DotOperation@1#3(Identifier@1#4 Field@3#5)) "
         "ExpressionStatement@6#6(DotParenOperation@6#7(Identifier@6#8 Identifier@9#9)) "
         "ExpressionStatement@13#10(BraceOperation@13#11(Identifier@13#12 NumberLiteral@15#13)))"},
        {"m = []; c = {};", "Program@1#1(Assignment@1#2(Identifier@1#3 Matrix@5#4) Assignment@9#5(Identifier@9#6 CellArray@13#7))"},
        {"h = @(x, ~) x + 1;",
         "Program@1#1(Assignment@1#2(Identifier@1#3 AnonymousFunction@5#4(InputArgument@7#5(Identifier@7#6) "
         "InputArgument@10#7(Ignored@10#8) BinaryOperation@13#9(Identifier@13#10 NumberLiteral@17#11))))"},
    };
    for (const auto& c : cases) {
        ParsedTree t(c.source);
        // The source is printed on failure because the loop reports the same line for every case.
        EXPECT_EQ(shape(t.root()), c.shape) << c.source;
    }
}

TEST(BuiltTree, AssignmentFieldsAndSharedSlots) {
    ParsedTree t("x = 1;");
    const auto& a = as<ca::astapi::Assignment>(t.member(0));
    // The token is the "=" at 3, and the closing position includes the semicolon at 6.
    EXPECT_EQ(a.getTokenPosition(), 3u);
    EXPECT_EQ(a.getClosingPosition(), 6u);
    EXPECT_TRUE(static_cast<const ca::astapi::Identifier&>(a.getLhs()).isExpressionUse());
    EXPECT_EQ(a.getLhs().getParent().get(), &a);
    // The statement and its assignment share the node.
    const ca::core::TreeNode* expr = t.table.front();
    ASSERT_EQ(expr->kind, TKIND::EXPR);
    EXPECT_EQ(t.builder.getNode<ca::astapi::Node>(expr), &a);
    EXPECT_EQ(t.builder.getNode<ca::astapi::Node>(expr->left), &a);
    // The lookup is typed: this parse node stands for the identifier x, which is not a Statement,
    // so the answer is null and not a wrongly cast pointer.
    EXPECT_EQ(t.builder.getNode<ca::astapi::Statement>(expr->left->left), nullptr);
}

TEST(BuiltTree, ExpressionStatementsOwnAnUnnumberedAns) {
    ParsedTree t("y;");
    const auto& s = as<ca::astapi::ExpressionStatement>(t.member(0));
    EXPECT_EQ(s.getAns().getNameText(), u"ans");
    // The implicit ans stays out of the numbering and keeps 0, which matches the shape of y; where
    // it is not listed as a child. Its parent link is set all the same.
    EXPECT_EQ(s.getAns().Index, 0u);
    EXPECT_EQ(s.getAns().getParent().get(), &s);
    EXPECT_EQ(s.getClosingPosition(), 2u);
}

TEST(BuiltTree, IfStatementCollectsItsClauses) {
    ParsedTree t("if a, x; elseif b, y; else, z; end");
    const auto& s = as<ca::astapi::IfStatement>(t.member(0));
    EXPECT_EQ(s.getElseIf().size(), 1u);
    ASSERT_TRUE(s.getElse());
    EXPECT_EQ(s.getElse()->getParent().get(), &s);
    // The token of the else block is the keyword itself, positions 23 to 26, without the comma or
    // the body after it.
    EXPECT_EQ(s.getElse()->getTokenEndPosition(), 26u);
    EXPECT_EQ(s.getClosingPosition(), 34u);  // the last character of "end"
    EXPECT_EQ(ca::astapi::getLastPositionInSubtree(s), 34u);
    const ca::core::TreeNode* ifNode = t.table.front();
    ASSERT_EQ(ifNode->kind, TKIND::IF);
    EXPECT_EQ(t.builder.getNode<ca::astapi::Node>(ifNode), &s);
    // The IF parse node and its left child share the statement, as an EXPR node and its assignment
    // do. The flags compared next are those of the outer parse node.
    EXPECT_EQ(t.builder.getNode<ca::astapi::Node>(ifNode->left), &s);
    EXPECT_EQ(nodeData(s).coreFlags, ifNode->nodeFlags.bits());
}

TEST(BuiltTree, StatementTexts) {
    ParsedTree bang("!dir");
    const auto& b = as<ca::astapi::BangStatement>(bang.member(0));
    // The command text leaves out the "!", while getText keeps it. Like an expression statement,
    // this one owns an ans whose parent link leads back to it.
    EXPECT_EQ(b.getCommandText(), u"dir");
    EXPECT_EQ(b.getText(), u"!dir");
    EXPECT_EQ(b.getAns().getParent().get(), &b);

    ParsedTree multi("[a, b] = f(x);");
    EXPECT_EQ(as<ca::astapi::MultiLhsAssignment>(multi.member(0)).getTokenPosition(), 8u);

    ParsedTree loop("for i = 1:n\nend");
    const auto& f = as<ca::astapi::ForStatement>(loop.member(0));
    // The declaration ends with the n of 1:n at 11, whereas the whole loop ends with the last
    // letter of "end" at 15.
    EXPECT_EQ(impl(f).declarationClosingPosition, 11u);
    EXPECT_EQ(f.getClosingPosition(), 15u);
    // The loop variable is a definition here and not marked as an expression use, unlike the left
    // side of x = 1; which is.
    EXPECT_FALSE(f.getLoopVariable().isExpressionUse());

    ParsedTree fn("function f\nend\n");
    EXPECT_EQ(impl(as<ca::astapi::Function>(fn.member(0))).declarationClosingPosition, 10u);
}

TEST(BuiltTree, ClassDefinitionParts) {
    ParsedTree t(
        "classdef K\n"
        " properties (Access = private)\n"
        "  x (1,:) double {mustBePositive} = 1\n"
        "  y\n"
        " end\n"
        " methods (Abstract)\n"
        "  r = m(obj)\n"
        " end\n"
        " methods\n"
        "  function r = g(obj)\n"
        "  end\n"
        " end\n"
        "end\n");
    const auto& cls = as<ca::astapi::Classdef>(t.member(0));
    ASSERT_EQ(cls.getBody().size(), 3u);
    const auto& props = as<ca::astapi::PropertiesBlock>(cls.getBody()[0]);
    // Ranges include both parentheses: the first line takes positions 1 to 11, so "(" falls on 24
    // and ")" on 41.
    EXPECT_EQ(props.getAttributesParenPosition(), ca::astapi::SourceRange(24, 41));
    ASSERT_EQ(props.getAttributes().size(), 1u);
    EXPECT_TRUE(props.getAttributes().front().getValue());
    ASSERT_EQ(props.getProperties().size(), 2u);
    const auto& x = props.getProperties()[0];
    ASSERT_TRUE(x.getValidation());
    const auto& v = *x.getValidation();
    ASSERT_EQ(v.getSize().size(), 2u);
    // The sizes are 1 and ":", and the colon becomes a node kind of its own instead of an
    // expression.
    EXPECT_EQ(v.getSize()[1].getKind(), ca::astapi::NodeKind::AnySize);
    ASSERT_TRUE(v.getClass());
    EXPECT_EQ(v.getClass()->getNameText(), u"double");
    EXPECT_EQ(v.getValidators().size(), 1u);
    EXPECT_EQ(*v.getSizeParenPosition(), ca::astapi::SourceRange(47, 51));
    EXPECT_EQ(*v.getValidatorsParenPosition(), ca::astapi::SourceRange(60, 75));
    // The validation stops at the closing brace of the validators, at 75. The "= 1" after it is
    // held separately as the initialization.
    EXPECT_EQ(v.getClosingPosition(), 75u);
    ASSERT_TRUE(x.getInitialization());
    EXPECT_FALSE(props.getProperties()[1].getValidation());
    // Addresses are compared, not values: a property refers to the attributes of its block and has
    // no copy of them. A change to the block's attributes would therefore show through its
    // properties.
    EXPECT_EQ(&props.getProperties()[1].getAttributes().front(), &props.getAttributes().front());

    const auto& abstract = as<ca::astapi::MethodsBlock>(cls.getBody()[1]);
    ASSERT_EQ(abstract.getAttributes().size(), 1u);
    // An attribute written without a value counts as true.
    EXPECT_TRUE(abstract.getAttributes().front().isAttributeWithGivenLogicalValue(true));
    EXPECT_FALSE(abstract.getAttributes().front().isNegated());
    ASSERT_EQ(abstract.getMethods().size(), 1u);
    // Inside a methods block a bare signature gives a MethodDeclaration, and one introduced by the
    // function keyword gives a MethodDefinition. Both kinds come back from getMethods.
    EXPECT_EQ(abstract.getMethods().front().getKind(), ca::astapi::NodeKind::MethodDeclaration);
    EXPECT_EQ(abstract.getMethods().front().getAttributes().size(), 1u);

    const auto& methods = as<ca::astapi::MethodsBlock>(cls.getBody()[2]);
    ASSERT_EQ(methods.getMethods().size(), 1u);
    EXPECT_EQ(methods.getMethods().front().getKind(), ca::astapi::NodeKind::MethodDefinition);
    // A block without an attribute list reports a default-constructed range, so callers can tell
    // it from a real pair of parentheses.
    EXPECT_EQ(methods.getAttributesParenPosition(), ca::astapi::SourceRange());
    EXPECT_EQ(t.ast->getFileType(), 2u);

    ParsedTree sub("classdef K < A & B & D\nend\n");
    EXPECT_EQ(as<ca::astapi::Classdef>(sub.member(0)).getSuperclassesNames(),
              (std::vector<std::u16string>{u"A", u"B", u"D"}));
}

TEST(BuiltTree, ExpressionFields) {
    ParsedTree t("v = 1:2:10; x'; a.(n); f(x); h = @(x, ~) x + 1;");
    const auto& range = as<ca::astapi::ColonVector>(as<ca::astapi::Assignment>(t.member(0)).getRhs());
    ASSERT_TRUE(range.getStep());
    // With a step present the token is the second colon, at 8, and not the first at 6.
    EXPECT_EQ(range.getTokenStartPosition(), 8u);

    const auto& tr = as<ca::astapi::UnaryOperation>(as<ca::astapi::ExpressionStatement>(t.member(1)).getExpression());
    EXPECT_EQ(tr.getUnaryOperator(), UnaryOperator::Trans);
    // For a postfix operator the node starts at its operand, at 13, and the operator token follows
    // at 14.
    EXPECT_EQ(tr.getPosition(), 13u);
    EXPECT_EQ(tr.getTokenStartPosition(), 14u);
    EXPECT_EQ(tr.getText(), u"'");

    const auto& dp = as<ca::astapi::DotParenOperation>(as<ca::astapi::ExpressionStatement>(t.member(2)).getExpression());
    EXPECT_EQ(dp.getText(), u".(");
    // The token starts at the dot, at 18, although its text is the two characters ".(". The
    // closing position is the matching parenthesis at 21.
    EXPECT_EQ(dp.getTokenPosition(), 18u);
    EXPECT_EQ(dp.getClosingPosition(), 21u);

    const auto& call = as<ca::astapi::ParenOperation>(as<ca::astapi::ExpressionStatement>(t.member(3)).getExpression());
    EXPECT_TRUE(as<ca::astapi::Identifier>(call.getOperand()).isExpressionUse());
    EXPECT_TRUE(as<ca::astapi::Identifier>(call.getArguments().front()).isExpressionUse());
    EXPECT_EQ(call.getTokenPosition(), 25u);
    EXPECT_EQ(call.getClosingPosition(), 27u);

    const auto& anon = as<ca::astapi::AnonymousFunction>(as<ca::astapi::Assignment>(t.member(4)).getRhs());
    ASSERT_EQ(anon.getInputs().size(), 2u);
    EXPECT_EQ(anon.getInputs()[1].getInputKind(), ca::astapi::NodeKind::Ignored);
    // An anonymous function ends with its body, at the literal on 46. The semicolon on 47 belongs
    // to the statement.
    EXPECT_EQ(anon.getClosingPosition(), 46u);
}

TEST(BuiltTree, Literals) {
    ParsedTree t("z = [3i, 2.5j, 3, 0xFF, 0x1FFFFFFFFFFFFFFFFFFFF]; s = 'it''s'; u = \"a\"\"b\";");
    const auto& row = as<ca::astapi::Matrix>(as<ca::astapi::Assignment>(t.member(0)).getRhs()).getRows().front();
    ASSERT_EQ(row.getExpressions().size(), 5u);
    auto number = [&](std::size_t i) -> const ca::astapi::NumberLiteral& {
        return as<ca::astapi::NumberLiteral>(row.getExpressions()[i]);
    };
    // Tag 1 goes with the imaginary alternative and tag 0 with a plain double. The stored value
    // leaves out the suffix, so 3i holds 3.0.
    EXPECT_EQ(number(0).getNumericValue().getTag(), 1u);
    EXPECT_EQ(std::get<lf::astapi::Imaginary>(number(0).getNumericValue()).value, 3.0);
    EXPECT_EQ(std::get<lf::astapi::Imaginary>(number(1).getNumericValue()).value, 2.5);
    EXPECT_EQ(number(2).getNumericValue().getTag(), 0u);
    EXPECT_EQ(std::get<double>(number(2).getNumericValue()), 3.0);
    EXPECT_TRUE(number(3).isValid());
    // For 0xFF the test asks for neither double nor imaginary and leaves the exact integer type
    // open.
    EXPECT_GE(number(3).getNumericValue().getTag(), 2u);
    // The last literal has more hexadecimal digits than 64 bits can hold. It is marked invalid and
    // its value saturates at the largest 64-bit unsigned number, while its text stays as written.
    EXPECT_FALSE(number(4).isValid());
    EXPECT_EQ(number(4).getNumericValue().getTag(), 5u);
    EXPECT_EQ(std::get<std::uint64_t>(number(4).getNumericValue()), ~std::uint64_t{0});
    EXPECT_EQ(number(4).getText(), u"0x1FFFFFFFFFFFFFFFFFFFF");

    const auto& cv = as<ca::astapi::CharVectorLiteral>(as<ca::astapi::Assignment>(t.member(1)).getRhs());
    // The value drops the outer quotes and turns a doubled quote into one. The text keeps the
    // source spelling, which matters to code that reproduces the literal.
    EXPECT_EQ(cv.getValueText(), u"it's");
    EXPECT_EQ(cv.getText(), u"'it''s'");
    const auto& str = as<ca::astapi::StringLiteral>(as<ca::astapi::Assignment>(t.member(2)).getRhs());
    EXPECT_EQ(str.getValueText(), u"a\"b");
    EXPECT_EQ(str.getText(), u"\"a\"\"b\"");
}

TEST(BuiltTree, CommentsBecomeASortedList) {
    ParsedTree t("% line\n%% Cell one\nx;\n%{\nblock\n%{\ninner\n%}\n%}\n  %% indented\n");
    // Four comments surround x; but the body holds that one statement, since comments live in a
    // separate list of the tree.
    ASSERT_EQ(t.root().getBody().size(), 1u);
    const auto comments = t.ast->getComments();
    ASSERT_EQ(comments.size(), 4u);
    EXPECT_EQ(comments[0].getType(), CommentType::Line);
    EXPECT_EQ(comments[0].getText(), u" line");
    EXPECT_EQ(comments[0].getPosition(), 1u);
    EXPECT_EQ(comments[0].getClosingPosition(), 6u);
    EXPECT_EQ(comments[1].getType(), CommentType::CellMarker);
    EXPECT_EQ(comments[1].getText(), u" Cell one");
    EXPECT_EQ(comments[1].getPosition(), 8u);
    EXPECT_EQ(comments[2].getType(), CommentType::Block);
    // The text starts after the line with the opening marker and runs up to the closing one, final
    // line break included. The inner markers are ordinary text, and the block ends at the second
    // "%}", on 45, because the first closes the nested block.
    EXPECT_EQ(comments[2].getText(), u"block\n%{\ninner\n%}\n");
    EXPECT_EQ(comments[2].getPosition(), 23u);
    EXPECT_EQ(comments[2].getClosingPosition(), 45u);
    EXPECT_EQ(comments[3].getType(), CommentType::CellMarker);
    // The position is that of the marker, past the two blanks on 47 and 48.
    EXPECT_EQ(comments[3].getPosition(), 49u);
    EXPECT_EQ(comments[3].getText(), u" indented");
    EXPECT_EQ(comments[2].getLine(), 4u);
}

TEST(BuiltTree, SourcesWithoutStatements) {
    ParsedTree empty("");
    // Position 0 lies before the first character, so it cannot be confused with a node that starts
    // the text at 1.
    EXPECT_EQ(empty.root().getPosition(), 0u);
    EXPECT_EQ(empty.root().getClosingPosition(), 0u);
    EXPECT_TRUE(empty.root().getBody().empty());
    EXPECT_TRUE(empty.ast->getComments().empty());

    ParsedTree onlyComments("% one\n% two\n");
    EXPECT_EQ(onlyComments.root().getPosition(), 1u);
    // The root's extent covers the last line break: the second comment ends at 11 and the root at
    // 12.
    EXPECT_EQ(onlyComments.root().getClosingPosition(), 12u);
    EXPECT_TRUE(onlyComments.root().getBody().empty());
    ASSERT_EQ(onlyComments.ast->getComments().size(), 2u);
    EXPECT_EQ(onlyComments.ast->getComments()[0].getText(), u" one");
    EXPECT_EQ(onlyComments.ast->getComments()[1].getText(), u" two");
    EXPECT_EQ(onlyComments.root().getFileStem(), u"demo");
}

TEST(BuiltTree, IdentifierLookup) {
    ParsedTree t("b = a(end); c = 'w';");
    const ca::core::TreeNode* endWord = nullptr;
    const ca::core::TreeNode* text = nullptr;
    for (const ca::core::TreeNode* c : t.table) {
        if (c->kind == TKIND::ID && c->isEndIndex()) endWord = c;
        if (c->kind == TKIND::CHARVECTOR) text = c;
    }
    ASSERT_NE(endWord, nullptr);
    // The word end used as an index is an ID parse node but becomes an EndIndex, so there is no
    // identifier to return. That is an ordinary null answer, whereas a parse node of an unsuitable
    // kind or the null node raises an exception.
    EXPECT_EQ(t.builder.getIdentifier(endWord), nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->value, 0u);
    EXPECT_THROW(t.builder.getIdentifier(text), ca::utils::FatalInternalException);
    EXPECT_THROW(t.builder.getIdentifier(ca::core::nullNode()), ca::utils::FatalInternalException);
    const ca::core::TreeNode* b = t.table.front()->left->left;
    ASSERT_EQ(b->kind, TKIND::ID);
    ASSERT_NE(t.builder.getIdentifier(b), nullptr);
    EXPECT_EQ(t.builder.getIdentifier(b)->getNameText(), u"b");
}

// Every parent link leads to the node whose child it is, and every node lies
// inside the source and inside its parent's extent.
struct Consistency : ca::astapi::Visitor<Consistency> {
    // Must be set to the length of the source before dispatch, or the default 0 makes ordinary
    // positions count as problems.
    std::uint32_t length = 0;
    // Problems are gathered as text, so one comparison at the end of the walk shows them together.
    std::vector<std::string> problems;
    std::uint64_t count = 0;
    void visit(const ca::astapi::Node& n) {
        ++count;
        if (n.getPosition() > length) problems.push_back("position beyond the source");
        const auto first = ca::astapi::getFirstPositionInSubtree(n);
        const auto last = ca::astapi::getLastPositionInSubtree(n);
        if (first > last || last > length) problems.push_back("extent");
        for (const ca::astapi::Node* c : ca::astapi::getChildren(n)) {
            if (c->parent != &n) problems.push_back("parent of a " + ca::text::toUtf8(std::u16string(
                                                                         lf::astapi::getNodeKindName(c->getKind()))));
            // A child must have a higher number than its parent, as pre-order numbering gives. The
            // order among siblings is not compared here.
            if (c->Index <= n.Index) problems.push_back("numbering");
        }
        // The descent depends on this call; without it the walk would end at the root.
        visitChildren(n);
    }
};

TEST(BuiltTree, EveryCorpusFileBuildsAConsistentTree) {
    const std::filesystem::path corpus = std::filesystem::path(VLINT_SOURCE_DIR) / "tests/fixtures/corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (entry.path().extension() != ".m") continue;
        // Binary mode keeps line breaks as stored, so positions count the same characters on each
        // platform.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        ++files;
        // Adds the file name to failures reported in this pass of the loop, which would otherwise
        // look alike.
        SCOPED_TRACE(entry.path().filename().string());
        std::unique_ptr<ParsedTree> t;
        // The pointer is declared outside the macro so that the tree outlives the assertion. A
        // failed ASSERT leaves the test function, so the remaining files are then not examined.
        ASSERT_NO_THROW(t = std::make_unique<ParsedTree>(ca::text::fromUtf8(bytes.str())));
        Consistency check;
        check.length = t->engine.getCodeManager().length;
        check.dispatch(t->root());
        EXPECT_EQ(check.problems, std::vector<std::string>{});
        // The count includes the root, so a body of three statements needs at least four visits.
        // This catches a walk that stops early and therefore finds no problems.
        EXPECT_GT(check.count, t->root().getBody().size());
        EXPECT_EQ(t->root().Index, 1u);
        const auto comments = t->ast->getComments();
        for (std::size_t i = 1; i < comments.size(); ++i)
            EXPECT_LE(comments[i - 1].getPosition(), comments[i].getPosition());
    }
    // Without this an empty directory, or one without .m files, would pass unnoticed.
    EXPECT_GT(files, 0);
}

}  // namespace

namespace {

TEST(BuiltTree, MethodDeclarationsAndNegatedAttributes) {
    ParsedTree t(
        "classdef K\n"
        " methods (~Static)\n"
        "  [a, b] = m(obj, x)\n"
        "  r = n(obj)\n"
        "  p(obj)\n"
        " end\n"
        "end\n");
    const auto& block = as<ca::astapi::MethodsBlock>(as<ca::astapi::Classdef>(t.member(0)).getBody()[0]);
    ASSERT_EQ(block.getAttributes().size(), 1u);
    EXPECT_TRUE(block.getAttributes().front().isNegated());
    // Negation turns the value around: ~Static counts as Static with the value false.
    EXPECT_TRUE(block.getAttributes().front().isAttributeWithGivenLogicalValue(false));
    ASSERT_EQ(block.getMethods().size(), 3u);
    // A declaration starts at its outputs when it has some, otherwise at its name, as with p. The
    // first one closes at the ")" on 50.
    EXPECT_EQ(block.getMethods()[0].getPosition(), 33u);  // the "["
    EXPECT_EQ(block.getMethods()[1].getPosition(), 54u);  // r
    EXPECT_EQ(block.getMethods()[2].getPosition(), 67u);  // p
    EXPECT_EQ(block.getMethods()[0].getClosingPosition(), 50u);
}

TEST(BuiltTree, ImportWordAndBlockCommentLinesHaveNoNode) {
    ParsedTree t("import pkg.*;\n%{\n%}\n%{\na\n%}\n");
    ASSERT_EQ(t.root().getBody().size(), 1u);
    EXPECT_EQ(t.member(0).getKind(), ca::astapi::NodeKind::ImportCommand);
    // The table and getNodes run in parallel, so index i names a parse node and its tree node. The
    // ID in question is the word import itself, which the ImportCommand does not keep as a child.
    for (std::size_t i = 0; i < t.table.size(); ++i) {
        const ca::core::TreeNode* c = t.table[i];
        if (c->kind == TKIND::ID || c->kind == TKIND::COMMENT || c->kind == TKIND::BLKCOM) {
            EXPECT_EQ(t.builder.getNodes()[i], nullptr) << i;
        }
    }
    const auto comments = t.ast->getComments();
    ASSERT_EQ(comments.size(), 2u);
    // A block with nothing between its markers still yields a comment, with empty text and an
    // extent from 15 to 19 that covers both markers.
    EXPECT_EQ(comments[0].getText(), u"");
    EXPECT_EQ(comments[0].getPosition(), 15u);
    EXPECT_EQ(comments[0].getClosingPosition(), 19u);
    EXPECT_EQ(comments[1].getText(), u"a\n");
}

}  // namespace

namespace {

TEST(BuiltTree, DottedSuperclassIsOneName) {
    ParsedTree t("classdef K < pkg.Base & handle\nend\n");
    const auto& cls = as<ca::astapi::Classdef>(t.member(0));
    // The dotted name is one identifier whose text contains the dot, not a DotOperation as a.b
    // would be in an expression.
    EXPECT_EQ(cls.getSuperclassesNames(), (std::vector<std::u16string>{u"pkg.Base", u"handle"}));
    for (const auto* s : cls.getSuperclasses()) {
        EXPECT_EQ(s->getParent().get(), &cls);
        EXPECT_FALSE(s->isExpressionUse());
    }
}

}  // namespace

namespace {

// The name linker marks the member names of an enumeration block as
// enumeration definitions; the builder turns them into enumerators.
TEST(BuiltTree, EnumerationMembers) {
    const char* source = "classdef Color\n enumeration\n  Red (1, 0, 0)\n  Green\n end\nend\n";
    ParsedTree linked(source);
    EXPECT_EQ(as<ca::astapi::EnumerationBlock>(as<ca::astapi::Classdef>(linked.member(0)).getBody()[0])
                  .getEnumerators()
                  .size(),
              2u);

    // The engine's tree with the member names marked, built again.
    ParsedTree marked(source);
    const ca::core::TreeNode* red = nullptr;
    const ca::core::TreeNode* green = nullptr;
    // Both pointers start as null and c is dereferenced above, so the last test marks just the two
    // member names. The marks must be in place before the builder runs, because it reads these
    // same parse nodes.
    for (ca::core::TreeNode* c : marked.engine.getNodeRange()) {
        if (c->kind != TKIND::ID) continue;
        if (c->text.view() == u"Red") red = c;
        if (c->text.view() == u"Green") green = c;
        if (c == red || c == green) c->idUse = ca::core::idUse::EnumDef;
    }
    ASSERT_TRUE(red && green);
    // A second builder keeps its own mapping, so the lookups below answer for the new tree and not
    // for the one inside marked. The parse nodes still belong to marked.engine, which has to
    // outlive these lookups.
    TreeBuilder builder;
    const ca::utils::CodeManager& code = marked.engine.getCodeManager();
    auto ast = builder.buildAstFromParseTree(marked.table, 2, std::make_shared<ca::utils::CodeManager>(code),
                                             std::make_shared<ca::astapi::LineColumnMap>(code.sourceText), nullptr);
    const auto& block = as<ca::astapi::EnumerationBlock>(as<ca::astapi::Classdef>(ast->getRoot().getBody()[0]).getBody()[0]);
    ASSERT_EQ(block.getEnumerators().size(), 2u);
    const auto& first = block.getEnumerators()[0];
    EXPECT_EQ(first.getIdentifier().getNameText(), u"Red");
    EXPECT_EQ(first.getInitialization().size(), 3u);
    EXPECT_EQ(first.getPosition(), 31u);
    // With arguments the enumerator closes at its ")" on 43; without them it closes at the last
    // letter of the name, as Green does on 51.
    EXPECT_EQ(first.getClosingPosition(), 43u);
    const auto& second = block.getEnumerators()[1];
    EXPECT_EQ(second.getIdentifier().getNameText(), u"Green");
    EXPECT_TRUE(second.getInitialization().empty());
    EXPECT_EQ(second.getClosingPosition(), 51u);
    EXPECT_EQ(second.getIdentifier().getParent().get(), &second);
    // The enumerator replaces the name in the table; the lookup still finds the name.
    EXPECT_EQ(builder.getNode<ca::astapi::Node>(green), &second);
    EXPECT_EQ(builder.getIdentifier(green), &second.getIdentifier());
    EXPECT_EQ(builder.getIdentifier(red), &first.getIdentifier());
}

}  // namespace

namespace {

TEST(BuiltTree, PragmaAndContinuationComments) {
    ParsedTree t("x = 1; %#ok<NOPRT>\ny = 1 + ... more\n 2;\n");
    const auto comments = t.ast->getComments();
    ASSERT_EQ(comments.size(), 2u);
    EXPECT_EQ(comments[0].getType(), CommentType::Pragma);
    EXPECT_EQ(comments[0].getText(), u"#ok<NOPRT>");
    EXPECT_EQ(comments[0].getPosition(), 8u);
    EXPECT_EQ(comments[0].getClosingPosition(), 18u);
    EXPECT_EQ(comments[1].getType(), CommentType::Continuation);
    EXPECT_EQ(comments[1].getText(), u" more");
    EXPECT_EQ(comments[1].getLine(), 2u);
    // The continued statement is one assignment.
    ASSERT_EQ(t.root().getBody().size(), 2u);
    // Numbers stay those of the whole program when a subtree is printed: the first statement used
    // 2 to 4, so this one starts at 5. The literal at 38 lies on the next line, past the
    // continuation comment.
    EXPECT_EQ(shape(t.member(1)),
              "Assignment@20#5(Identifier@20#6 BinaryOperation@24#7(NumberLiteral@24#8 NumberLiteral@38#9))");
}

}  // namespace
