/*
 * Checks the accessor functions that read call, matrix, statement, function and class nodes out of
 * hand-built syntax trees. A CoreTreeBuilder is given source text and then builds trees from a
 * bracketed notation, whose nodes the tests compare by identity, text or kind. Two outcomes are
 * kept apart throughout: a part that may be absent comes back as the null node, while a node of
 * the wrong kind, or one lacking a required part, raises FatalInternalException. The last test
 * applies that contract to a table of accessors over all node kinds.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "core/Accessors.hpp"
#include "core/CoreTreeBuilder.hpp"
#include "platform/base/Exception.hpp"

using namespace ca::core;
using ca::utils::FatalInternalException;
using vlint::test::CoreTreeBuilder;

TEST(CallAccessors, ArgumentsAndCounts) {
    // x(a, b) is built as LP below while f and g are CALL, so the same argument shape is tried
    // both as an undecided call or index and as a call.
    CoreTreeBuilder t(u"f(a, b); g(); x(a, b)");
    TreeNode* f = t.build("(CALL (ID f) [(ID a) (ID b)])");
    TreeNode* g = t.build("(CALL (ID g))");
    TreeNode* x = t.build("(LP (ID x) [(ID a) (ID b)])");

    EXPECT_EQ(call::getFunction(f), t.byText(u"f"));
    EXPECT_EQ(call::getArgument(f, 1), t.byText(u"a"));
    EXPECT_EQ(call::getArgument(f, 2), t.byText(u"b"));
    // Argument positions start at 1. Reading past the last argument gives the null node, but
    // position 0 is a caller's error and throws.
    EXPECT_TRUE(call::getArgument(f, 3)->isNull());
    EXPECT_THROW(call::getArgument(f, 0), FatalInternalException);
    EXPECT_TRUE(call::getArguments(g)->isNull());

    struct Case {
        TreeNode* node;
        std::uint32_t n;
        bool expected;
    };
    // The count must match exactly, and the node must be a call: x has two arguments yet gives
    // false, as its kind is LP.
    const Case cases[] = {{f, 2, true}, {f, 1, false}, {f, 3, false}, {x, 2, false}, {g, 1, false}};
    for (const Case& c : cases) EXPECT_EQ(call::hasArgumentCount(c.node, c.n), c.expected) << c.n;
    // A count of 0 is refused before the node matters: f, x and the null node throw alike. A
    // caller that wants to know whether a call has no arguments must test getArguments for the
    // null node, as is done for g above.
    for (TreeNode* n : {f, x, nullNode()}) EXPECT_THROW(call::hasArgumentCount(n, 0), FatalInternalException);

    EXPECT_TRUE(call::isCallOrIndex(x));
    EXPECT_FALSE(call::isCall(x));
    EXPECT_TRUE(call::isCall(f));
    EXPECT_FALSE(call::isCallTo(x, IdKey::NO_MATCH));
    // The predicates accept the null node and answer false, unlike the accessors, which throw on
    // it.
    EXPECT_FALSE(call::isCall(nullNode()));

    // The const form returns const nodes from the same walk.
    const TreeNode* cf = f;
    const TreeNode* arg = call::getArgument(cf, 2);
    EXPECT_EQ(arg, t.byText(u"b"));
}

TEST(CallAccessors, KindChecks) {
    CoreTreeBuilder t(u"a' ~b");
    TreeNode* trans = t.build("(TRANS (ID a))");
    // A NOT without its operand is malformed, so a right kind alone is not enough for
    // unary::getOperand.
    TreeNode* bad = t.build("(NOT)");
    TreeNode* id = t.byText(u"a");
    EXPECT_EQ(unary::getOperand(trans), id);
    EXPECT_THROW(unary::getOperand(bad), FatalInternalException);  // no operand
    EXPECT_THROW(unary::getOperand(id), FatalInternalException);
    EXPECT_THROW(call::getFunction(id), FatalInternalException);
    EXPECT_THROW(dot::getObject(trans), FatalInternalException);
    EXPECT_THROW(assignment::getRhs(nullNode()), FatalInternalException);
    EXPECT_THROW(matrix::getFirstRow(trans), FatalInternalException);
}

TEST(CallAccessors, NamedParameterSearch) {
    CoreTreeBuilder t(u"f('Color', Color, 'color', 'COLORS')");
    // Only quoted text can match. The identifier Color is passed over although its spelling fits,
    // and 'COLORS' shows that the whole text is compared, not a prefix.
    TreeNode* f = t.build("(CALL (ID f) [(CHARVECTOR {'Color'}) (ID Color) (CHARVECTOR {'color'}) (CHARVECTOR {'COLORS'})])");
    const auto noCase = call::findMatchingCaseInsensitiveParameter(f, u"color");
    // The matches come back in argument order, and each is the literal node itself, with its
    // quotes still in the text.
    ASSERT_EQ(noCase.size(), 2u);
    EXPECT_EQ(noCase[0]->text.view(), u"'Color'");
    EXPECT_EQ(noCase[1]->text.view(), u"'color'");
    const auto withCase = call::findMatchingCaseSensitiveParameter(f, u"Color");
    ASSERT_EQ(withCase.size(), 1u);
    EXPECT_EQ(withCase[0]->text.view(), u"'Color'");
    EXPECT_TRUE(call::findMatchingCaseSensitiveParameter(f, u"COLOR").empty());

    // From the name of a name=value argument: the call's first argument on.
    CoreTreeBuilder nv(u"g('Mode', 1, Mode=2)");
    // buildLinked is used here in place of build because the search starts at the name inside the
    // argument and has to find its way out to the call.
    TreeNode* g = nv.buildLinked("(CALL (ID g) [(CHARVECTOR {'Mode'}) (INT 1) (NAMEVALUE (FIELD Mode) (INT 2))])");
    const TreeNode* field = nv.byText(u"Mode");
    // The one match is the quoted 'Mode'. The name of Mode=2, where the search began, is not
    // counted.
    EXPECT_EQ(call::findMatchingCaseInsensitiveParameter(field, u"mode").size(), 1u);
    // For such a name the accessor gives the first argument of the call, here 'Mode', and not the
    // 2 written after the equals sign.
    EXPECT_EQ(field::getAssignedValue(field), call::getArguments(g));
    // The function name also lies inside the call but is neither a call nor an argument name, so
    // it is refused.
    EXPECT_THROW(call::findMatchingCaseInsensitiveParameter(call::getFunction(g), u"mode"), FatalInternalException);
}

TEST(MatrixAccessors, RowsAndEmptiness) {
    CoreTreeBuilder t(u"[] [;] [1] [1, -2.5, 0x1F] [1 'a'] [+1] {} % c");
    // literals is the expected count for the first row, or -1 when the row holds an element that
    // is no numeric literal.
    struct Case {
        const char* tree;
        bool empty;
        std::int32_t literals;
        std::uint32_t rows;
    };
    // Empty means a single row without elements, so [;] with its two empty rows is not empty
    // although it has 0 literals. A minus sign still counts as part of a literal, which gives 3
    // for [1, -2.5, 0x1F], but a plus sign does not, and [+1] gives -1.
    const Case cases[] = {
        {"(LB (ROW))", true, 0, 1},
        {"(LB [(ROW) (ROW)])", false, 0, 2},
        {"(LB (ROW (INT 1)))", false, 1, 1},
        {"(LB (ROW [(INT 1) (UMINUS (DOUBLE 2.5)) (HEX 0x1F)]))", false, 3, 1},
        {"(LB (ROW [(INT 1) (CHARVECTOR {'a'})]))", false, -1, 1},
        {"(LB (ROW (UPLUS (INT 1))))", false, -1, 1},
    };
    for (const Case& c : cases) {
        TreeNode* lb = t.build(c.tree);
        EXPECT_EQ(matrix::isEmpty(lb), c.empty) << c.tree;
        EXPECT_EQ(row::countNumericLiterals(matrix::getRow(lb)), c.literals) << c.tree;
        EXPECT_EQ(matrix::countRows(lb), c.rows) << c.tree;
        EXPECT_EQ(matrix::hasMultipleRows(lb), c.rows > 1) << c.tree;
        EXPECT_TRUE(isMatrixWithRows(lb));
    }
    // A matrix node without any ROW differs from [], which has one empty ROW. isEmpty and getRow
    // need a row and throw, while getFirstRow reports its absence with the null node.
    TreeNode* noRow = t.build("(LB)");
    EXPECT_THROW(matrix::isEmpty(noRow), FatalInternalException);
    EXPECT_THROW(matrix::getRow(noRow), FatalInternalException);
    EXPECT_TRUE(matrix::getFirstRow(noRow)->isNull());
    EXPECT_FALSE(isMatrixWithRows(noRow));
    EXPECT_TRUE(isMatrix(noRow));
    TreeNode* cell = t.build("(LC (ROW))");
    EXPECT_TRUE(cellArray::isEmpty(cell));
    // Matrices and cell arrays have the same shape but separate accessors, and each refuses the
    // other's node.
    EXPECT_THROW(cellArray::isEmpty(noRow), FatalInternalException);

    // Rows counted up to the first node that is no ROW.
    TreeNode* rows = t.build("[(ROW) (ROW) (COMMENT %) (ROW)]");
    // The fourth node is a ROW too, but the comment before it ends the count at 2.
    EXPECT_EQ(row::countRows(rows), 2);
}

TEST(StatementAccessors, SwitchAndCases) {
    CoreTreeBuilder t(u"switch x case 1 case {2, 'b'; \"s\"} case -3 otherwise end");
    TreeNode* sw = t.build(
        "(SWITCH (ID x) [(CASE (INT 1)) (CASE (LC [(ROW [(INT 2) (CHARVECTOR {'b'})]) (ROW (STRING {\"s\"}))]))"
        " (CASE (UMINUS (INT 3))) (OTHERWISE)])");
    // The total is 3, not the 5 that counting each element of the cell on its own would give (1,
    // then 2, 'b' and "s", then -3).
    EXPECT_EQ(switchStatement::countCaseValues(sw), 3u);
    TreeNode* first = switchStatement::getFirstCase(sw);
    EXPECT_EQ(caseClause::getValue(first)->text.view(), u"1");
    TreeNode* last = caseClause::getNextCase(caseClause::getNextCase(first));
    EXPECT_EQ(caseClause::getValue(last)->kind, TKIND::UMINUS);
    // The OTHERWISE that follows the last CASE is no case, so the walk ends in the null node.
    EXPECT_TRUE(caseClause::getNextCase(last)->isNull());

    CoreTreeBuilder u(u"switch y otherwise % c\n case 1 end");
    TreeNode* empty = u.build("(SWITCH (ID y))");
    EXPECT_TRUE(switchStatement::getFirstCase(empty)->isNull());
    EXPECT_EQ(switchStatement::countCaseValues(empty), 0u);
    TreeNode* otherFirst = u.build("(SWITCH (ID y) [(OTHERWISE) (COMMENT %) (CASE (INT 1))])");
    // Both the OTHERWISE and the comment ahead of it are skipped to reach the first real CASE.
    EXPECT_EQ(switchStatement::getFirstCase(otherFirst)->kind, TKIND::CASE);
}

TEST(StatementAccessors, LoopsTryGlobalsSpmd) {
    CoreTreeBuilder t(u"parfor (i = 1:n, 4) x; end try y; catch e end global g h spmd z; end");
    TreeNode* pf = t.build("(PARFOR (ETC (ID i) (COLON (INT 1) (ID n))) (EXPR (ID x)))");
    EXPECT_EQ(loop::getVariable(pf)->text.view(), u"i");
    EXPECT_EQ(loop::getRange(pf)->kind, TKIND::COLON);
    EXPECT_TRUE(parfor::getOptions(pf)->isNull());
    // The options hang as the next sibling of the control node. The tree is first built without
    // them to show the null result, then 4 is linked in by hand.
    loop::getControl(pf)->next = t.build("(INT 4)");
    EXPECT_EQ(parfor::getOptions(pf)->text.view(), u"4");
    EXPECT_EQ(statement::getBody(pf)->kind, TKIND::EXPR);
    // Absent options are normal, but a loop without its control node is malformed and throws.
    EXPECT_THROW(parfor::getOptions(t.build("(PARFOR)")), FatalInternalException);
    EXPECT_THROW(loop::getVariable(t.build("(WHILE)")), FatalInternalException);

    TreeNode* tr = t.build("(TRY (EXPR (ID y)) (CATCH (ID e)))");
    EXPECT_EQ(statement::getBody(tr)->kind, TKIND::EXPR);
    EXPECT_EQ(catchClause::getIdentifier(tryStatement::getCatch(tr))->text.view(), u"e");
    EXPECT_TRUE(catchClause::getIdentifier(t.build("(CATCH)"))->isNull());

    EXPECT_EQ(global::getFirstName(t.build("(GLOBAL [(ID g) (ID h)])"))->text.view(), u"g");
    // A declaration needs at least one name, so an empty GLOBAL or PERSISTENT throws, whereas a
    // CATCH without an identifier is valid and gives the null node.
    EXPECT_THROW(global::getFirstName(t.build("(GLOBAL)")), FatalInternalException);
    EXPECT_THROW(persistent::getFirstName(t.build("(PERSISTENT)")), FatalInternalException);

    // The underscore leaves the first child absent, so that the statement lands in the body's
    // place.
    EXPECT_TRUE(spmd::getArguments(t.build("(SPMD _ (EXPR (ID z)))"))->isNull());
    // An IF has no body of its own. Bodies belong to its IFHEAD, ELSEIF and ELSE clauses, which
    // the table in the last test accepts.
    EXPECT_THROW(statement::getBody(t.build("(IF)")), FatalInternalException);
}

TEST(FunctionAccessors, PathsAndKinds) {
    CoreTreeBuilder t(u"function [a, b] = f(x, y) arguments x (1,1) double {mustBePositive} = 1 end end");
    // The first child nests the signature: outputs first, then an inner ETC with the name and the
    // inputs. The underscore stands for the absent body.
    TreeNode* fn = t.build(
        "(FUNCTION (ETC [(ID a) (ID b)] (ETC (ID f) [(ID x) (ID y)])) _)");
    EXPECT_EQ(function::getName(fn)->text.view(), u"f");
    EXPECT_EQ(function::getInputs(fn)->text.view(), u"x");
    EXPECT_EQ(function::getOutputs(fn)->next->text.view(), u"b");
    EXPECT_TRUE(function::getArgumentsBlocks(fn)->isNull());
    EXPECT_TRUE(function::getBody(fn)->isNull());
    EXPECT_THROW(prototype::getName(fn), FatalInternalException);

    TreeNode* block = t.build(
        "(ARGUMENTS _ (ARGUMENT (PROPTYPEDECL (ETC (ID x) (ETC)) (ETC (ID double) (ETC [(INT 1) (INT 1)] (ETC (ID mustBePositive))))) (INT 1)))");
    // Arguments blocks are siblings of the signature node, not children of the function, so the
    // block is attached through the first child's next link.
    fn->left->next = block;
    EXPECT_EQ(function::getArgumentsBlocks(fn), block);
    // The block is built without attributes, so its first child is absent and the arguments are
    // read from the second.
    TreeNode* arg = argumentsBlock::getArguments(block);
    EXPECT_EQ(argument::getName(arg)->text.view(), u"x");
    // A plain name such as x has neither a structure part nor a field part, and both are reported
    // as the null node.
    EXPECT_TRUE(argument::getStructName(arg)->isNull());
    EXPECT_TRUE(argument::getFieldName(arg)->isNull());
    EXPECT_EQ(argument::getDefaultValue(arg)->text.view(), u"1");
    TreeNode* decl = argument::getValidation(arg);
    EXPECT_EQ(validation::getClass(decl)->text.view(), u"double");
    // getSize gives the first dimension, with the others linked behind it. The expected 2 means
    // that (1,1) has a second dimension.
    EXPECT_EQ((validation::getSize(decl)->next->isNull() ? 1u : 2u), 2u);
    EXPECT_EQ(validation::getValidators(decl)->text.view(), u"mustBePositive");

    CoreTreeBuilder p(u"function r = g(s) p double");
    TreeNode* proto = p.build("(PROTO (ETC (ID r) (ETC (ID g) (ID s))))");
    EXPECT_EQ(prototype::getName(proto)->text.view(), u"g");
    EXPECT_EQ(prototype::getOutputs(proto)->text.view(), u"r");
    // A prototype has the same signature layout as a function, yet neither set of accessors
    // accepts the other's kind.
    EXPECT_THROW(function::getName(proto), FatalInternalException);
    // A class without size: the class comes back, the size is absent.
    TreeNode* classOnly = p.build("(PROPTYPEDECL (ETC (ID p)) (ETC (ID double)))");
    EXPECT_EQ(validation::getClass(classOnly)->text.view(), u"double");
    EXPECT_TRUE(validation::getSize(classOnly)->isNull());
    EXPECT_TRUE(validation::getValidators(classOnly)->isNull());
}

// Each inline accessor takes exactly its kinds: on a childless node of every
// kind it throws for the others and reads through to the null node for its own.
TEST(InlineAccessors, RefuseEveryOtherKind) {
    using K = TKIND;
    // An accessor under test, with its name for failure messages and the complete list of kinds it
    // accepts.
    struct Row {
        const char* name;
        const TreeNode* (*get)(const TreeNode*);
        std::vector<TKIND> kinds;
    };
// The lambda's const parameter selects the const form where an accessor also has a modifiable one.
// It captures nothing, which lets it convert to the plain function pointer in Row.
#define ROW(f, ...) Row{#f, [](const TreeNode* n) { return f(n); }, {__VA_ARGS__}}
    // An accessor that gains or loses a kind must have its list changed here, as both a missing
    // and a surplus kind fail the test. getArgument is written out because it takes a position as
    // well.
    const Row rows[] = {
        ROW(call::getFunction, K::LP, K::CALL, K::DCALL),
        ROW(call::getArguments, K::LP, K::CALL, K::DCALL),
        Row{"call::getArgument", [](const TreeNode* n) { return call::getArgument(n, 2); }, {K::LP, K::CALL, K::DCALL}},
        ROW(field::getAssignedValue, K::FIELD),
        ROW(index::getBase, K::DOTLP, K::DOT, K::CELL, K::SUBSCR),
        ROW(index::getIndex, K::DOTLP, K::DOT, K::CELL, K::SUBSCR),
        ROW(dot::getObject, K::DOT),
        ROW(dot::getField, K::DOT),
        ROW(parens::getExpression, K::PARENS),
        ROW(anonymousFunction::getInputs, K::ANON),
        ROW(anonymousFunction::getBody, K::ANON),
        ROW(assignment::getLhs, K::EQUALS),
        ROW(assignment::getRhs, K::EQUALS),
        ROW(statement::getExpression, K::EXPR, K::PRINT),
        ROW(statement::getBody, K::TRY, K::EXPR, K::PRINT, K::ELSE, K::ELSEIF, K::SWITCH, K::WHILE, K::CATCH,
            K::FOR, K::PARFOR, K::CASE, K::OTHERWISE, K::IFHEAD, K::SPMD),
        ROW(matrix::getFirstRow, K::LB),
        ROW(cellArray::getFirstRow, K::LC),
        ROW(row::getFirstElement, K::ROW),
        ROW(row::getNextRow, K::ROW),
        ROW(conditional::getCondition, K::ELSEIF, K::WHILE, K::IFHEAD),
        ROW(ifStatement::getFirstClause, K::IF),
        ROW(loop::getControl, K::WHILE, K::FOR, K::PARFOR),
        ROW(loop::getVariable, K::FOR, K::PARFOR),
        ROW(loop::getRange, K::FOR, K::PARFOR),
        ROW(spmd::getArguments, K::SPMD),
        ROW(switchStatement::getExpression, K::SWITCH),
        ROW(caseClause::getValue, K::CASE),
        ROW(tryStatement::getCatch, K::TRY),
        ROW(catchClause::getIdentifier, K::CATCH),
        ROW(function::getName, K::FUNCTION),
        ROW(function::getInputs, K::FUNCTION),
        ROW(function::getOutputs, K::FUNCTION),
        ROW(function::getBody, K::FUNCTION),
        ROW(function::getArgumentsBlocks, K::FUNCTION),
        ROW(prototype::getName, K::PROTO),
        ROW(prototype::getInputs, K::PROTO),
        ROW(prototype::getOutputs, K::PROTO),
        ROW(argumentsBlock::getAttributes, K::ARGUMENTS),
        ROW(argumentsBlock::getArguments, K::ARGUMENTS),
        ROW(argument::getValidation, K::ARGUMENT),
        ROW(argument::getName, K::ARGUMENT),
        ROW(argument::getStructName, K::ARGUMENT),
        ROW(argument::getFieldName, K::ARGUMENT),
        ROW(argument::getDefaultValue, K::ARGUMENT),
        ROW(validation::getName, K::PROPTYPEDECL),
        ROW(validation::getClass, K::PROPTYPEDECL),
        ROW(validation::getSize, K::PROPTYPEDECL),
        ROW(validation::getValidators, K::PROPTYPEDECL),
        ROW(classdef::getAttributes, K::CLASSDEF),
        ROW(classdef::getBody, K::CLASSDEF),
        ROW(classdefBlock::getAttributes, K::PROPERTIES, K::METHODS, K::EVENTS, K::ENUMERATION),
        ROW(propertiesBlock::getAttributes, K::PROPERTIES),
        ROW(event::getName, K::EVENT),
        ROW(event::getSecondIdentifier, K::EVENT),
        ROW(attributes::getFirstAttribute, K::ATTRIBUTES),
        ROW(attribute::getName, K::ATTR),
        ROW(attribute::getValue, K::ATTR),
    };
#undef ROW
    for (const Row& r : rows) {
        // Running over the kind numbers brings a newly added kind into the test without an edit,
        // and it is expected to throw until a row lists it.
        for (unsigned k = 0; k < kKindCount; ++k) {
            // A new node for each step has no children, so an accepted kind must read through to
            // the null node.
            TreeNode node;
            node.kind = static_cast<TKIND>(k);
            const bool accepted = std::find(r.kinds.begin(), r.kinds.end(), node.kind) != r.kinds.end();
            if (accepted) {
                EXPECT_TRUE(r.get(&node)->isNull()) << r.name << " on " << nodeKindName(node.kind);
            } else {
                EXPECT_THROW(r.get(&node), FatalInternalException) << r.name << " on " << nodeKindName(node.kind);
            }
        }
    }
    // The modifiable forms share the check.
    TreeNode id;
    // ID appears in none of the lists above, so each accessor must refuse it.
    id.kind = K::ID;
    EXPECT_THROW(function::getBody(&id), FatalInternalException);
    EXPECT_THROW(statement::getBody(&id), FatalInternalException);
    EXPECT_THROW(call::getArgument(&id, 1), FatalInternalException);
}
