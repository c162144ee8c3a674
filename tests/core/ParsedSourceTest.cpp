// The accessor, utility and literal cases again, on trees that the parser
// builds from source. The parser writes every call or index as LP; the
// identifier-use stage later makes an LP a CALL when its name is a
// function, which these tests do by hand (asCalls).
#include <gtest/gtest.h>

#include <thread>

#include "core/Accessors.hpp"
#include "core/CoreTreeBuilder.hpp"
#include "core/LiteralTests.hpp"
#include "core/Printers.hpp"
#include "core/TreeUtils.hpp"
#include "parsing/ParserTestSupport.hpp"

using namespace ca::core;

namespace {

// Parses one source and hands out its statements by index. The constructor checks with EXPECT
// because gtest's ASSERT macros return from the function, which a constructor does not allow.
struct Parsed {
    // codes: the syntax diagnostics the source is expected to give.
    explicit Parsed(const char* source, std::vector<std::uint32_t> codes = {}) : parse(source) {
        root = parse.root();
        EXPECT_TRUE(root != nullptr && !root->isNull()) << source;
        // The codes must agree in number and order. With the default empty list, a source that
        // gives any diagnostic fails, so expected ones have to be passed in.
        EXPECT_EQ(parse.codes(), codes) << source;
        vlint::test::CoreTreeBuilder::linkParents(root);
        vlint::test::CoreTreeBuilder::numberNodes(root);
    }
    // Every LP becomes a CALL, as the identifier-use stage does for functions.
    Parsed& asCalls() {
        // Walks the tree with its own stack instead of recursion. The change goes by kind alone,
        // so an index written with parentheses becomes a CALL as well; use it only where that does
        // not matter to the test.
        std::vector<TreeNode*> stack{root};
        while (!stack.empty()) {
            TreeNode* n = stack.back();
            stack.pop_back();
            // Links end in a null node and not in a null pointer, so they can be pushed unchecked
            // and are sorted out here.
            if (n->isNull()) continue;
            if (n->kind == TKIND::LP) n->kind = TKIND::CALL;
            stack.push_back(n->next);
            stack.push_back(n->right);
            stack.push_back(n->left);
        }
        return *this;
    }
    // The expression of the n-th statement (from 0), through EXPR/PRINT.
    TreeNode* statement(std::uint32_t n) const { return getNthInList(root, n + 1); }
    // The helpers count from 0 but getNthInList counts from 1, hence the n + 1 in statement. In
    // the loop, statement:: still means the namespace although this class has a method of that
    // name, because a name before :: is not looked up among functions.
    TreeNode* expression(std::uint32_t n) const {
        TreeNode* s = statement(n);
        while (s->kind == TKIND::EXPR || s->kind == TKIND::PRINT) s = statement::getExpression(s);
        return s;
    }
    // The assigned value of the n-th statement, an assignment.
    TreeNode* rhs(std::uint32_t n) const { return assignment::getRhs(expression(n)); }

    parsertest::Parse parse;
    TreeNode* root = nullptr;
};

}  // namespace

TEST(ParsedSource, CallsAndMatrices) {
    // By index: 0 is f(a, b), 1 is g(), 2 to 4 are the assignments to x, y and z, and 5 is the
    // call with 'Color'.
    Parsed p("f(a, b);\ng();\nx = [];\ny = [1, -2.5, 0x1F];\nz = [1 'a'];\nf('Color', Color, 'color');\n");
    EXPECT_TRUE(call::isCallOrIndex(p.expression(0)));
    EXPECT_FALSE(call::hasArgumentCount(p.expression(0), 2));  // an LP is no call yet
    // From here on the same nodes count as calls. The pointers taken below are to the nodes
    // already in the tree, since only their kind changes.
    p.asCalls();
    TreeNode* f = p.expression(0);
    ASSERT_TRUE(call::isCall(f));
    EXPECT_TRUE(call::hasArgumentCount(f, 2));
    EXPECT_FALSE(call::hasArgumentCount(f, 1));
    // Arguments count from 1, so 2 is b; asking past the end gives the null node.
    EXPECT_EQ(call::getArgument(f, 2)->text.view(), u"b");
    EXPECT_TRUE(call::getArgument(f, 3)->isNull());
    TreeNode* g = p.expression(1);
    // Accepts two shapes for a call without arguments: a call whose argument list is null, or a
    // node that is not a call.
    EXPECT_TRUE(call::getArguments(g)->isNull() || !call::isCall(g));

    EXPECT_TRUE(matrix::isEmpty(p.rhs(2)));
    // A sign does not stop a number from counting, and hex counts too: 1, -2.5 and 0x1F make 3.
    EXPECT_EQ(row::countNumericLiterals(matrix::getRow(p.rhs(3))), 3);
    EXPECT_FALSE(matrix::isEmpty(p.rhs(3)));
    // One element that is not numeric spoils the whole row: the result is -1, not 1 for the number
    // before it.
    EXPECT_EQ(row::countNumericLiterals(matrix::getRow(p.rhs(4))), -1);

    TreeNode* named = p.expression(5);
    // Only text literals are candidates. Ignoring case finds 'Color' and 'color'; with case only
    // 'Color' is left, which shows that the identifier Color between them is not counted.
    EXPECT_EQ(call::findMatchingCaseInsensitiveParameter(named, u"color").size(), 2u);
    EXPECT_EQ(call::findMatchingCaseSensitiveParameter(named, u"Color").size(), 1u);
    EXPECT_EQ(call::countArguments(named), (ArgumentCounts{3, 3}));
}

TEST(ParsedSource, ArgumentCountsWithCellExpansion) {
    Parsed p("f(a, c{:}, b);\n");
    p.asCalls();
    TreeNode* f = p.expression(0);
    ASSERT_TRUE(call::isCall(f));
    // The c{:} can stand for any number of values. It adds 1000000 to the first count and nothing
    // to the second, so a and b give 1000002 and 2. Without such an argument both counts are
    // equal, as with the 3 and 3 above.
    EXPECT_EQ(call::countArguments(f), (ArgumentCounts{1000002, 2}));
    EXPECT_TRUE(isCellColonIndex(call::getArgument(f, 2)));
}

TEST(ParsedSource, Statements) {
    Parsed p(
        "switch x\n  case 1\n    b;\n  case {2, 'b'}\n    c;\n  % note\n  otherwise\n    a;\nend\n"
        "try\n  d;\ncatch\nend\n"
        "global g h\n"
        "for i = 1:3\n  if i, e; end\nend\n",
        {ca::core::syntaxCode::CatchWithoutIdentifier});
    TreeNode* sw = p.statement(0);
    ASSERT_EQ(sw->kind, TKIND::SWITCH);
    // A braced case counts each of its values: 1 from the first case and 2 from {2, 'b'}. The
    // otherwise branch adds none.
    EXPECT_EQ(switchStatement::countCaseValues(sw), 3u);
    TreeNode* first = switchStatement::getFirstCase(sw);
    EXPECT_EQ(caseClause::getValue(first)->text.view(), u"1");
    // There are two cases, so the second step ends at the null node; neither the comment nor
    // otherwise is handed out as a case.
    EXPECT_TRUE(caseClause::getNextCase(caseClause::getNextCase(first))->isNull());

    TreeNode* tr = p.statement(1);
    ASSERT_EQ(tr->kind, TKIND::TRY);
    // The catch is there but names no identifier, which reads as the null node. This is also why
    // the source is expected to give one diagnostic.
    EXPECT_TRUE(catchClause::getIdentifier(tryStatement::getCatch(tr))->isNull());

    TreeNode* gl = p.statement(2);
    ASSERT_EQ(gl->kind, TKIND::GLOBAL);
    EXPECT_EQ(global::getFirstName(gl)->text.view(), u"g");
    // The accessor gives the first name only; the others follow along next.
    EXPECT_EQ(global::getFirstName(gl)->next->text.view(), u"h");

    TreeNode* loop = p.statement(3);
    ASSERT_EQ(loop->kind, TKIND::FOR);
    EXPECT_EQ(loop::getVariable(loop)->text.view(), u"i");
    // The range 1:3 is a single COLON node, not a list of bounds.
    EXPECT_EQ(loop::getRange(loop)->kind, TKIND::COLON);
    TreeNode* ifBlock = statement::getBody(loop);
    ASSERT_EQ(ifBlock->kind, TKIND::IF);
    // The IF block ends at its END keyword, after its last statement.
    EXPECT_EQ(subtreeLastPosition(ifBlock), ifBlock->value);
    // Also holds the END position against the statement inside the block, so the value cannot be a
    // position from before it.
    EXPECT_GE(ifBlock->value, getPositionRange(ifBlock->left->right).last);
    EXPECT_EQ(getEnclosingOfKind(ifBlock, TKIND::FOR), loop);
}

TEST(ParsedSource, Functions) {
    Parsed p("function [a, b] = f(x, y)\n  a = x;\nend\n");
    TreeNode* fn = p.statement(0);
    ASSERT_EQ(fn->kind, TKIND::FUNCTION);
    EXPECT_EQ(function::getName(fn)->text.view(), u"f");
    // Inputs and outputs are lists: the accessor returns the head, here x, and next leads on, as
    // from a to b below.
    EXPECT_EQ(function::getInputs(fn)->text.view(), u"x");
    EXPECT_EQ(function::getOutputs(fn)->next->text.view(), u"b");
    EXPECT_TRUE(function::getArgumentsBlocks(fn)->isNull());
    EXPECT_EQ(statement::getExpression(function::getBody(fn))->kind, TKIND::EQUALS);
    // A function with a body is not a prototype, and the accessor throws for the wrong kind of
    // node instead of returning a null node.
    EXPECT_THROW(prototype::getName(fn), ca::utils::FatalInternalException);
}

TEST(ParsedSource, ClassDefinition) {
    Parsed p(
        "classdef (Sealed) Shape < Base & mixin.Copyable\n"
        "  properties (Access = private, Constant)\n"
        "    Width = 1\n"
        "  end\n"
        "  methods\n"
        "    function area(o)\n"
        "    end\n"
        "  end\n"
        "end\n");
    TreeNode* cls = p.statement(0);
    ASSERT_EQ(cls->kind, TKIND::CLASSDEF);
    EXPECT_EQ(classdef::getName(cls)->text.view(), u"Shape");
    // Each superclass is one entry with its dotted name in one piece. The set ignores source
    // order, so the order is checked by the next line, which expects Base first.
    EXPECT_EQ(classdef::getSuperclasses(cls), (std::set<std::u16string>{u"Base", u"mixin.Copyable"}));
    EXPECT_EQ(classdef::getFirstSuperclass(cls)->text.view(), u"Base");
    TreeNode* props = classdef::getFirstPropertiesBlock(cls);
    TreeNode* width = propertiesBlock::getFirstProperty(props);
    EXPECT_EQ(property::getName(width)->text.view(), u"Width");
    TreeNode* access = attributes::getFirstAttribute(propertiesBlock::getAttributes(props));
    EXPECT_EQ(attribute::getAccessValue(access), 98);
    // Constant is written without a value and still reads as 1: naming a logical attribute is
    // enough to switch it on.
    EXPECT_EQ(attribute::getLogicalValue(access->next).value(), 1u);
    TreeNode* area = methodsBlock::getFirstMethod(classdef::getFirstMethodsBlock(cls));
    EXPECT_EQ(function::getName(area)->text.view(), u"area");
    // The block has a single method, so the step to the next one ends at the null node.
    EXPECT_TRUE(method::getNextMethod(area)->isNull());
}

TEST(ParsedSource, LiteralsAndTerminatingCalls) {
    Parsed p(
        "a = 0;\nb = 1.0;\nc = 0x1;\nd = -1;\n"
        "error('a:b');\nerror('');\nquit('cancel');\nexit();\n"
        "w = 'C:\\work\\private';\n");
    // Gives the error, quit and exit statements the CALL form that the hand-built trees for
    // isTerminatingStatement use. The assignments have no LP and stay as they are.
    p.asCalls();
    EXPECT_TRUE(isNumericLiteralEqualTo(p.rhs(0), 0));
    EXPECT_TRUE(isNumericLiteralEqualTo(p.rhs(1), 1));
    EXPECT_TRUE(isNumericLiteralEqualTo(p.rhs(2), 1));
    // The parser makes the minus a node of its own around 1, so the signed test is needed to read
    // -1.
    EXPECT_TRUE(isSignedNumericLiteralEqualTo(p.rhs(3), -1));
    EXPECT_FALSE(isSignedNumericLiteralEqualTo(p.rhs(3), 1));
    // Statements 4 to 7 are the calls in source order: error('a:b'), error(''), quit('cancel') and
    // exit().
    EXPECT_TRUE(isTerminatingStatement(p.statement(4)));
    EXPECT_FALSE(isTerminatingStatement(p.statement(5)));
    EXPECT_FALSE(isTerminatingStatement(p.statement(6)));
    EXPECT_TRUE(isTerminatingStatement(p.statement(7)));
    EXPECT_TRUE(hasPathComponent(p.rhs(8), u"private"));
    // The component is private; a mere beginning of it does not match.
    EXPECT_FALSE(hasPathComponent(p.rhs(8), u"priv"));
}

TEST(ParsedSource, TreeDumpOfAnAssignment) {
    // Positions count from 1: x is at 1, the equals sign at 3, the 1 at 5 and the semicolon at 6,
    // which is the V=6 of the statement row. The other columns refer to node numbers: row 1 names
    // 2 and 3 as its children and 0 as its parent.
    Parsed p("x = 1;\n");
    WideStream out;
    printSubtreeNodes(out, p.root);
    const std::u16string indent = std::u16string(35, u' ') + u"| ";
    // The statement node holds the position of its closing semicolon.
    EXPECT_EQ(out.str(),
              u"   0:   1/ 3    3|    <Expression> |   1 |  -  |  -  |  -  |  -  |  -  |V=6\n" + indent + u"\n" +
                  u"   1:   1/ 3    3|             '=' |   2 |   3 |  -  |   0 |  -  |  -  |\n" + indent + u"\n" +
                  u"   2:   1/ 1    1|          <NAME> |  -  |  -  |  -  |   1 |  -  |  -  | x\n" + indent + u"\n" +
                  u"   3:   1/ 5    5|           <INT> |  -  |  -  |  -  |   1 |  -  |  -  | 1\n" + indent + u"\n");
}

// Texts of 65,535 code units and more are held apart from the node; they
// must read back whole, and so must the shorter ones next to them.
TEST(ParsedSource, LongStringsAndCommentsKeepTheirWholeText) {
    // The lengths lie on both sides of the limit: 65534 is the last that stays short and 65535 the
    // first that is long.
    for (const std::size_t length : {std::size_t{65533}, std::size_t{65534}, std::size_t{65535}, std::size_t{300000}}) {
        // The length includes the delimiters, so two quotes leave length - 2 letters, and the
        // percent sign below leaves length - 1.
        const std::u16string quoted = u"'" + std::u16string(length - 2, u'a') + u"'";
        const std::u16string comment = u"%" + std::u16string(length - 1, u'b');
        const std::u16string source = u"x = " + quoted + u";\n" + comment + u"\ny = 'c';\n";
        parsertest::Parse parse(source, true);
        TreeNode* root = parse.root();
        ASSERT_TRUE(root != nullptr && !root->isNull()) << length;
        EXPECT_TRUE(parse.codes().empty()) << length;
        std::vector<const TreeNode*> strings;
        std::vector<const TreeNode*> comments;
        // Next is pushed first and left last, so left is visited first and next last. This finds
        // the literals in source order, on which strings[0] and strings[1] rely.
        std::vector<const TreeNode*> stack{root};
        while (!stack.empty()) {
            const TreeNode* n = stack.back();
            stack.pop_back();
            if (n->isNull()) continue;
            if (n->kind == TKIND::CHARVECTOR) strings.push_back(n);
            if (n->kind == TKIND::COMMENT) comments.push_back(n);
            stack.push_back(n->next);
            stack.push_back(n->right);
            stack.push_back(n->left);
        }
        ASSERT_EQ(strings.size(), 2u) << length;
        ASSERT_EQ(comments.size(), 1u) << length;
        EXPECT_EQ(strings[0]->text.size(), length);
        EXPECT_TRUE(strings[0]->getText().view() == quoted) << length;
        EXPECT_EQ(strings[0]->text.isLong(), length >= 65535);
        EXPECT_EQ(strings[0]->getPos(), 5u);
        EXPECT_TRUE(comments[0]->getText().view() == comment) << length;
        // The string starts at 5 and fills length positions. Then come the semicolon at 5 + length
        // and the line break at 6 + length, so the comment starts at 7 + length.
        EXPECT_EQ(comments[0]->getPos(), 5 + length + 2);
        EXPECT_EQ(strings[1]->getText().view(), u"'c'");
        EXPECT_FALSE(strings[1]->text.isLong());
        // A client may walk the tree on another thread.
        bool sameElsewhere = false;
        // The thread only compares and stores a flag. It is joined before the flag is read, so the
        // check itself runs on the test's own thread.
        std::thread([&] {
            sameElsewhere = strings[0]->getText().view() == quoted && comments[0]->getText().view() == comment;
        }).join();
        EXPECT_TRUE(sameElsewhere) << length;
    }
}

TEST(ParsedSource, SubtreeExtentsOfDeepAndShallowTrees) {
    // A subtree whose walk holds a pending node per level, then shallow
    // ones after it, here and on a thread that starts with a shallow one:
    // each extent is its own.
    constexpr std::uint32_t kDepth = 250;
    std::string deep = "x = ";
    for (std::uint32_t k = 0; k < kDepth; ++k) deep += "1+(";
    deep += "1" + std::string(kDepth, ')') + ";\ny = [2, 3];\n";
    Parsed p(deep.c_str());
    TreeNode* const deepRhs = p.rhs(0);
    TreeNode* const row = p.rhs(1);
    constexpr std::uint32_t kDeepFirst = 5;
    // Each level adds four characters, "1+(" in front and ")" behind, around the innermost 1. With
    // 250 levels that is 4 + 1000 + 1, so the expression runs from 5 to 1005.
    constexpr std::uint32_t kDeepLast = 4 + 4 * kDepth + 1;
    // After 1005 come the semicolon, the line break and "y = ", which puts the bracket at 1012.
    // The text [2, 3] is six characters long, hence the + 5 for its end.
    const std::uint32_t rowFirst = kDeepLast + 7;
    auto check = [&](bool shallowFirst) {
        if (shallowFirst) {
            EXPECT_EQ(subtreePositionRange(row), (PositionRange{rowFirst, rowFirst + 5}));
        }
        EXPECT_EQ(subtreePositionRange(deepRhs), (PositionRange{kDeepFirst, kDeepLast}));
        EXPECT_EQ(subtreePositionRange(row), (PositionRange{rowFirst, rowFirst + 5}));
        EXPECT_EQ(subtreeLastPosition(p.statement(0)), kDeepLast + 1);  // with its ";"
    };
    check(false);
    // The second run asks again after a deep and a shallow walk on this thread; nothing left over
    // from them may change an answer.
    check(false);
    // On a new thread the shallow row comes first, so it is measured before any deep walk there.
    std::thread([&] { check(true); }).join();
}
