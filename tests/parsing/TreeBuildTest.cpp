// The reduce actions: tree shapes of files, functions, classes, statements,
// names, declarations, expressions and matrices, on parsed source.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ParserTestSupport.hpp"
#include "core/Accessors.hpp"
#include "core/Printers.hpp"
#include "platform/base/Features.hpp"

using namespace parsertest;
using ca::core::Parser;
namespace code = ca::core::syntaxCode;

namespace {

// Reads the .m files directly in the corpus directory, not in its subdirectories, and pairs the
// file name with the decoded text. The files are opened in binary mode so that line ends reach the
// decoder as stored.
std::vector<std::pair<std::string, std::u16string>> loadCorpus() {
    std::vector<std::pair<std::string, std::u16string>> files;
    const auto dir = std::filesystem::path(VLINT_SOURCE_DIR) / "tests" / "fixtures" / "corpus";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".m") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        files.emplace_back(entry.path().filename().string(), ca::text::decodeSourceBytes(ss.str()));
    }
    // directory_iterator gives entries in no set order. Sorting the pairs, which compare by file
    // name first, makes failures come out in the same order on each machine.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(TreeBuild, CorpusParsesWithoutSyntaxDiagnostics) {
    auto files = loadCorpus();
    // An empty corpus would let the loop below pass without parsing anything, so it stops the test
    // here.
    ASSERT_FALSE(files.empty());
    for (const auto& [name, text] : files) {
        Parse p(text, true, true);
        EXPECT_EQ(p.result, 1) << name;
        EXPECT_TRUE(p.codes().empty()) << name << ": " << ::testing::PrintToString(p.codes());
        EXPECT_FALSE(p.parser->reparseWanted) << name;
        // The file type has to be settled as well: a parse can end with result 1 and still leave
        // kUndetermined, as a row of the table in the next test shows.
        EXPECT_NE(p.parser->getFileType(), Parser::kUndetermined) << name;
    }
}

// One source can give different codes and a different file type under the two settings. A lone
// semicolon line before a function is a kScript with LeadingSemi when the option is off, and
// kUndetermined with two other codes when it is on. A new row therefore has to state its setting.
TEST(TreeBuild, FileRulesAndTheFunctionsAnywhereOption) {
    struct Case {
        const char* source;
        bool option;
        std::uint32_t type;
        std::vector<std::uint32_t> codes;
    };
    const Case cases[] = {
        // Two functions without END: rule 1, the functions are the top level.
        {"function f\nx = 1;\nfunction g\ny = 2;\n", false, Parser::kFunctionFile, {}},
        // Statements, then a function without END: rule 6, code 27 at it.
        {"x = 1;\nfunction f\ny = 2;\n", false, Parser::kScript, {code::EndOfFileInBlock}},
        // Local functions after script statements are fine; a statement
        // after a function is not (option off).
        {"x = 1;\nfunction f\nend\n", false, Parser::kScript, {}},
        {"x = 1;\nfunction f\nend\ny = 2;\n", false, Parser::kScript, {code::StatementAfterFunction}},
        {"x = 1;\nfunction f\nend\ny = 2;\n", true, Parser::kScript, {}},
        // A leading separator before functions.
        {";\nfunction f\nend\n", false, Parser::kScript, {code::LeadingSemi}},
        {",\nfunction f\nend\n", false, Parser::kScript, {code::LeadingComma}},
        {";\nfunction f\nend\n", true, Parser::kUndetermined, {code::SuperfluousSemi, code::StraySemiInFunctionFile}},
        // A function file with a statement between its functions.
        {"function f\nend\nx = 1;\nfunction g\nend\n", false, Parser::kFunctionFile,
         {code::MixedScriptAndFunctions}},
        // A class definition in a script.
        {"x = 1;\nclassdef C\nend\n", false, Parser::kScript, {code::ClassDefInScript}},
        {"x = 1;\nclassdef C\nend\n", true, Parser::kScript, {code::ClassDefInScript}},
        // A superfluous leading separator of a script.
        {";x = 1;\n", false, Parser::kScript, {code::SuperfluousSemi}},
    };
    for (const Case& c : cases) {
        // The option object comes before the Parse because Parse runs the parser in its
        // constructor; in the other order the source would be parsed under the setting that was
        // there before. Being local to the loop body, it also outlives p.
        foundation::feature::ScopedFeature option("FunctionsAnywhereInScript", c.option);
        Parse p(c.source);
        // Result 1 is expected of the rows with codes too: these diagnostics are reported without
        // making the parse fail.
        EXPECT_EQ(p.result, 1) << c.source;
        EXPECT_EQ(p.parser->getFileType(), c.type) << c.source << " option " << c.option;
        // The vectors are compared element by element, so the order of the codes counts as well as
        // their number. In the row with SuperfluousSemi and StraySemiInFunctionFile, swapping the
        // two would fail.
        EXPECT_EQ(p.codes(), c.codes) << c.source << " option " << c.option;
    }
}

// In the dump notation a missing child is written as _, nodes linked by next are separated by a
// space, and a node without children is just its kind. "ETC(a b, ...)" is thus an ETC whose left
// child is a, with b as the next of a.
TEST(TreeBuild, FunctionShape) {
    Parse p("function [a, b] = f(x, ~)\n  a = x;\nend\n");
    ASSERT_EQ(p.result, 1);
    TreeNode* f = p.root();
    ASSERT_EQ(f->kind, TKIND::FUNCTION);
    EXPECT_TRUE(f->isClosedFunction());
    // left: ETC(outputs, ETC(name, inputs)); right: the body.
    EXPECT_EQ(dump(f->left), "ETC(a b, ETC(f, x IGNORED))");
    EXPECT_EQ(dumpChain(f->right), "EXPR(EQUALS(a, x), _)");
    EXPECT_EQ(f->value, p.code.length - 1);  // the END's last character
}

TEST(TreeBuild, StatementShapes) {
    struct Case {
        const char* source;
        const char* tree;
    };
    // Postfix accesses nest to the left, so the last one written is the outermost node: s.a(2).b
    // becomes DOT(LP(DOT(s, a), 2), b). A bracket list on the left of an assignment holds its
    // targets directly, LB(a IGNORED, _), while a matrix value has ROW nodes between, and even []
    // keeps one ROW without children.
    const Case cases[] = {
        {"if a\n x;\nelseif b\n y;\nelse\n z;\nend\n",
         "IF(IFHEAD(a, EXPR(x, _)) ELSEIF(b, EXPR(y, _)) ELSE(_, EXPR(z, _)), _)"},
        {"for k = 1:3\n x;\nend\n", "FOR(ETC(k, COLON(1, 3)), EXPR(x, _))"},
        {"while c\n break;\nend\n", "WHILE(c, BREAK)"},
        {"switch v\n case 1\n  x;\n otherwise\n  y;\nend\n",
         "SWITCH(v, CASE(1, EXPR(x, _)) OTHERWISE(_, EXPR(y, _)))"},
        {"try\n x;\ncatch e\n y;\nend\n", "TRY(EXPR(x, _), CATCH(e, EXPR(y, _)))"},
        {"global a b\n", "GLOBAL(a b, _)"},
        {"hold on\n", "DCALL(hold, on)"},
        {"[a, ~] = f(1);\n", "EXPR(EQUALS(LB(a IGNORED, _), LP(f, 1)), _)"},
        {"s.a(2).b = 1;\n", "EXPR(EQUALS(DOT(LP(DOT(s, a), 2), b), 1), _)"},
        {"c{2} = x';\n", "EXPR(EQUALS(CELL(c, 2), TRANS(x, _)), _)"},
        {"s.(n) = 1;\n", "EXPR(EQUALS(DOTLP(s, n), 1), _)"},
        {"f(Name=1);\n", "EXPR(LP(f, NAMEVALUE(Name, 1)), _)"},
        {"x = {1, 'a'; [], @sin};\n", "EXPR(EQUALS(x, LC(ROW(1 'a', _) ROW(LB(ROW, _) AT(sin, _), _), _)), _)"},
        {"spmd\n x;\nend\n", "SPMD(_, EXPR(x, _))"},
        {"x = (a);\n", "EXPR(EQUALS(x, PARENS(a, _)), _)"},
    };
    for (const Case& c : cases) {
        Parse p(c.source);
        EXPECT_EQ(p.result, 1) << c.source;
        // dumpChain is used here because a source may give several statements linked by next; an
        // unexpected extra statement then shows up in the text and fails the comparison.
        EXPECT_EQ(dumpChain(p.root()), c.tree) << c.source;
    }
}

// The clauses hang as one chain from the left child of the IF: IFHEAD, then ELSEIF, then ELSE. The
// right child stays null, so code that looks for the else part there finds nothing.
TEST(TreeBuild, IfValuesAndClauses) {
    Parse p("if a\n x;\nelseif b\n y;\nelse\n z;\nend\n");
    TreeNode* ifNode = p.root();
    EXPECT_TRUE(ca::core::isNull(ifNode->right));
    EXPECT_EQ(ifNode->value, p.code.length - 1);
    EXPECT_EQ(ifNode->left->kind, TKIND::IFHEAD);
    // The IFHEAD carries the same value as the whole IF, although two more clauses follow it. It
    // can't be used to find where the first clause ends.
    EXPECT_EQ(ifNode->left->value, ifNode->value);
}

TEST(TreeBuild, StatementDiagnostics) {
    struct Case {
        const char* source;
        std::vector<std::uint32_t> codes;
    };
    // Several rows are near twins that mark the border of a diagnostic. [1 2; 3] has rows of two
    // and one literals and is reported, but [1 2; a] is not, since a may itself be two columns
    // wide. Likewise [a, ~] is accepted as a target and [a, 3] is not. When a rule changes, both
    // rows of such a pair should be looked at.
    const Case cases[] = {
        {"try\n x;\nend\n", {code::TryWithoutCatch}},
        {"try\n x;\ncatch\n y;\nend\n", {code::CatchWithoutIdentifier}},
        {"try\n x;\ncatch ~\n y;\nend\n", {code::NotAsPlaceholder}},
        {"for (k = 1:3)\n x;\nend\n", {code::ParenthesizedForHeader}},
        {"if a,\n x;\nend\n", {code::SuperfluousComma}},
        {"x = 1;;\n", {code::SuperfluousSemi}},
        {"if a, x;\n    end\n", {}},
        {"if a\n  x;\n  y;\n    end\n", {code::EndMisaligned}},
        {"[] = f;\n", {code::EmptyAssignmentTarget}},
        {"[a; b] = f;\n", {code::MultiRowAssignmentTarget}},
        {"[~a, b] = f;\n", {code::NotInAssignmentTarget}},
        {"[a, ~] = f;\n", {}},
        {"[a, 3] = f;\n", {code::NotAssignable}},
        {"x = a ^ -b ^ c;\n", {code::PrefixBetweenPowers}},
        {"x = [1 2; 3];\n", {code::RowLengthMismatch}},
        {"x = [1 2; a];\n", {}},
        {"x = [1, 2,\n 3, 4];\n", {code::RowEndComma}},
        {"x = [1,, 2];\n", {code::ConsecutiveCommas}},
        {"x = f(1)(2);\n", {code::IndexOfCall}},
        {"c{a=1};\n", {code::NameValueInBraces}},
        {"f('a'=1);\n", {code::TextAsName}},
        {"x(end(1)) = 1;\n", {code::EndAsName}},
        {"x(end.f) = 1;\n", {code::EndAsName}},
        {"y = f(1)@Base;\n", {code::SyntaxError}},
        {"y = obj@Base;\n", {}},
        {"function f\nx = 1;\nend\nfunction g\nend\n", {}},
    };
    for (const Case& c : cases) {
        Parse p(c.source);
        // The parse result is not compared here, so a row says nothing about it; the list of codes
        // has to match in full, and an empty list means that no code at all may be reported.
        EXPECT_EQ(p.codes(), c.codes) << c.source;
    }
}

TEST(TreeBuild, RowEndCommaBeforeAComment) {
    Parse p("x = [1, 2, % note\n 3, 4];\n", true);
    // This has to be an assertion that stops the test: the next line follows the result of find
    // and takes the front of its node list without checking either.
    ASSERT_EQ(p.codes(), (std::vector<std::uint32_t>{code::RowEndCommaBeforeComment}));
    EXPECT_EQ(p.find(code::RowEndCommaBeforeComment)->nodes.front()->kind, TKIND::COMMENT);
}

// The mark sits on the element after the gap, not on the one before it. In [a b c] it is set on b
// and c and not on a; in [a, b] the comma keeps it off b.
TEST(TreeBuild, ElementsWithoutCommas) {
    Parse p("x = [a b c];\n");
    // The path from the root is EXPR, its left EQUALS, the right side LB, and the left child of
    // that, the ROW. The elements start at the left of the ROW and go on through next.
    TreeNode* row = p.root()->left->right->left;
    ASSERT_EQ(row->kind, TKIND::ROW);
    TreeNode* a = row->left;
    EXPECT_FALSE(a->isNoComma());
    EXPECT_TRUE(a->next->isNoComma());
    EXPECT_TRUE(a->next->next->isNoComma());
    Parse q("x = [a, b];\n");
    EXPECT_FALSE(q.root()->left->right->left->left->next->isNoComma());
}

// The inner function has a parameter of the same name as the outer one, and the x after it belongs
// to the outer one again. This catches a parser that forgets the outer parameters when the inner
// function ends.
TEST(TreeBuild, AnonymousFunctionParameters) {
    Parse p("f = @(x) x + g(@(x) x * y, x);\n");
    ASSERT_EQ(p.result, 1);
    // Every x is a parameter use; y stays an identifier.
    EXPECT_EQ(dumpChain(p.root()),
              "EXPR(EQUALS(f, ANON(x, PLUS(x, LP(g, ANON(x, MUL(x, y)) x)))), _)");
    // The dump writes the plain name for ANONID and ID alike, so it can't tell a parameter from an
    // identifier. This walk counts the two kinds instead: five x (two declared, three used)
    // against f, g and y.
    std::vector<TreeNode*> stack{p.root()};
    int anonIds = 0, ids = 0;
    while (!stack.empty()) {
        TreeNode* n = stack.back();
        stack.pop_back();
        // Children are pushed unchecked and null nodes are dropped here. The links of the null
        // node lead back to itself, so without this test the walk would push it again and again
        // and not end.
        if (ca::core::isNull(n)) continue;
        if (n->kind == TKIND::ANONID) ++anonIds;
        if (n->kind == TKIND::ID) ++ids;
        stack.push_back(n->left);
        stack.push_back(n->right);
        stack.push_back(n->next);
    }
    EXPECT_EQ(anonIds, 5);
    EXPECT_EQ(ids, 3);  // f, g, y
}

TEST(TreeBuild, ClassDefinitionShape) {
    const char* src =
        "classdef (Sealed) Point < handle & matlab.mixin.Copyable\n"
        "  properties (Access = private)\n"
        "    x (1,1) double {mustBeFinite} = 0\n"
        "    y\n"
        "  end\n"
        "  methods\n"
        "    function o = Point(x)\n"
        "      o.x = x;\n"
        "    end\n"
        "    r = norm(o)\n"
        "  end\n"
        "  events\n"
        "    Moved\n"
        "  end\n"
        "end\n";
    Parse p(src);
    ASSERT_EQ(p.result, 1);
    EXPECT_TRUE(p.codes().empty()) << ::testing::PrintToString(p.codes());
    EXPECT_EQ(p.parser->getFileType(), Parser::kClassFile);
    TreeNode* c = p.root();
    ASSERT_EQ(c->kind, TKIND::CLASSDEF);
    // A dotted superclass name is a single leaf, and the superclasses are joined by AND to the
    // right of LT. An attribute without a value, like Sealed, has a null right child, whereas
    // Access holds private there.
    EXPECT_EQ(dump(c->left), "CEXPR(ATTRIBUTES(ATTR(Sealed, _), _), LT(Point, AND(handle, matlab.mixin.Copyable)))");
    TreeNode* props = c->right;
    ASSERT_EQ(props->kind, TKIND::PROPERTIES);
    EXPECT_EQ(dump(props->left), "ATTRIBUTES(ATTR(Access, private), _)");
    // A property is an EQUALS whether or not it has a default; without one the right child is
    // null. Its left child is a PROPTYPEDECL when size, class or validators are given, and the
    // bare name when they are not, as for y.
    EXPECT_EQ(dumpChain(props->right),
              "EQUALS(PROPTYPEDECL(ETC(x, ETC), ETC(double, ETC(1 1, ETC(mustBeFinite, _)))), 0) EQUALS(y, _)");
    TreeNode* methods = props->next;
    ASSERT_EQ(methods->kind, TKIND::METHODS);
    EXPECT_EQ(methods->right->kind, TKIND::FUNCTION);
    // Within a methods block, a signature without a body becomes a PROTO and stands in the same
    // chain as the FUNCTION nodes. Code that walks the methods has to expect both kinds.
    EXPECT_EQ(methods->right->next->kind, TKIND::PROTO);
    TreeNode* events = methods->next;
    EXPECT_EQ(dump(events), "EVENTS(_, EVENT(Moved, _))");
}

TEST(TreeBuild, DottedFunctionNames) {
    Parse outside("function a.b\nend\n");
    // The dotted name is reported outside a class but still kept whole in the name node, as the
    // next line checks. Inside a methods block a name such as set.Prop gives no code.
    EXPECT_EQ(outside.codes(), (std::vector<std::uint32_t>{code::DottedFunctionName}));
    EXPECT_EQ(utf8(outside.root()->left->right->left->text), "a.b");
    Parse inside("classdef C\n  methods\n    function set.Prop(o, v)\n    end\n  end\nend\n");
    EXPECT_TRUE(inside.codes().empty()) << ::testing::PrintToString(inside.codes());
}

TEST(TreeBuild, ArgumentsBlock) {
    Parse p("function f(x, opts)\n  arguments\n    x (1,:) double\n    opts.Mode char = 'a'\n  end\nend\n");
    ASSERT_EQ(p.result, 1);
    EXPECT_TRUE(p.codes().empty()) << ::testing::PrintToString(p.codes());
    TreeNode* head = p.root()->left;
    // The block is the next of the function's head node, not a part of the body at the right child
    // of the FUNCTION.
    TreeNode* block = head->next;
    ASSERT_EQ(block->kind, TKIND::ARGUMENTS);
    // Parts that are left out keep their place in the nesting. For opts.Mode the size is missing,
    // which gives ETC(_, ETC) after char, and the field name sits in the second ETC of the name
    // part. The default is the right child of the ARGUMENT: null for x, 'a' for opts.Mode.
    EXPECT_EQ(dumpChain(block->right),
              "ARGUMENT(PROPTYPEDECL(ETC(x, ETC), ETC(double, ETC(1 COLON, ETC))), _) "
              "ARGUMENT(PROPTYPEDECL(ETC(opts, ETC(_, Mode)), ETC(char, ETC(_, ETC))), 'a')");
}

// The accessors' edge cases, on trees made by the parser.
TEST(TreeBuild, AccessorsOnParsedTrees) {
    namespace acc = ca::core;
    using ca::core::isNull;
    using ca::utils::FatalInternalException;
    {
        Parse p("switch v\nend\n");
        ASSERT_EQ(p.root()->kind, TKIND::SWITCH);
        EXPECT_TRUE(isNull(acc::switchStatement::getFirstCase(p.root())));
    }
    {
        Parse p("switch v\n case 1\n  x;\n case 2\n  y;\n otherwise\n  z;\nend\n");
        TreeNode* first = acc::switchStatement::getFirstCase(p.root());
        ASSERT_EQ(first->kind, TKIND::CASE);
        TreeNode* second = acc::caseClause::getNextCase(first);
        ASSERT_EQ(second->kind, TKIND::CASE);
        // An OTHERWISE follows the second case, but it is not a CASE, so the accessor gives the
        // null node instead of returning it.
        EXPECT_TRUE(isNull(acc::caseClause::getNextCase(second)));
    }
    {
        Parse p("try\n x;\ncatch\n y;\nend\nspmd\n z;\nend\nglobal g\n");
        TreeNode* catchNode = acc::tryStatement::getCatch(p.root());
        EXPECT_TRUE(isNull(acc::catchClause::getIdentifier(catchNode)));
        TreeNode* spmdNode = p.root()->next;
        ASSERT_EQ(spmdNode->kind, TKIND::SPMD);
        EXPECT_TRUE(isNull(acc::spmd::getArguments(spmdNode)));
        EXPECT_EQ(utf8(acc::global::getFirstName(spmdNode->next)->text), "g");
    }
    {
        Parse p("function f\nend\n");
        EXPECT_TRUE(isNull(acc::function::getArgumentsBlocks(p.root())));
        EXPECT_TRUE(isNull(acc::function::getOutputs(p.root())));
        EXPECT_EQ(utf8(acc::function::getName(p.root())->text), "f");
        // The name accessors of functions and prototypes check the node kind and throw on the
        // other one; the reverse is checked further down with a PROTO. Callers have to look at the
        // kind before they choose the accessor.
        EXPECT_THROW(acc::prototype::getName(p.root()), FatalInternalException);
    }
    {
        Parse p("classdef C < A & B\n  methods\n    r = g(o)\n  end\n  properties\n    p double\n  end\nend\n");
        ASSERT_TRUE(p.codes().empty()) << ::testing::PrintToString(p.codes());
        TreeNode* c = p.root();
        EXPECT_EQ(utf8(acc::classdef::getName(c)->text), "C");
        // The names come back as a set, so the order in the source is lost and a repeated name
        // would count once. The first superclass has its own accessor, checked on the next line.
        EXPECT_EQ(acc::classdef::getSuperclasses(c), (std::set<std::u16string>{u"A", u"B"}));
        EXPECT_EQ(utf8(acc::classdef::getFirstSuperclass(c)->text), "A");
        TreeNode* proto = c->right->right;
        ASSERT_EQ(proto->kind, TKIND::PROTO);
        EXPECT_THROW(acc::function::getName(proto), FatalInternalException);
        EXPECT_EQ(utf8(acc::prototype::getName(proto)->text), "g");
        TreeNode* decl = c->right->next->right->left;  // EQUALS -> PROPTYPEDECL
        ASSERT_EQ(decl->kind, TKIND::PROPTYPEDECL);
        EXPECT_TRUE(isNull(acc::validation::getSize(decl)));
        EXPECT_EQ(utf8(acc::validation::getClass(decl)->text), "double");
    }
    {
        // A long superclass list is read without a call frame per name.
        std::string text = "classdef C < A0";
        // The loop adds A1 to A19999 to the A0 already in the text, which makes 20000 distinct
        // names; the set below must therefore hold exactly that many.
        for (int i = 1; i < 20000; ++i) text += " & A" + std::to_string(i);
        Parse p((text + "\nend\n").c_str());
        ASSERT_TRUE(p.codes().empty()) << ::testing::PrintToString(p.codes());
        auto const names = acc::classdef::getSuperclasses(p.root());
        EXPECT_EQ(names.size(), 20000u);
        EXPECT_EQ(names.count(u"A19999"), 1u);
        EXPECT_EQ(utf8(acc::classdef::getFirstSuperclass(p.root())->text), "A0");
    }
    {
        Parse p("classdef C\nend\n");
        EXPECT_TRUE(acc::classdef::getSuperclasses(p.root()).empty());
        EXPECT_TRUE(isNull(acc::classdef::getFirstSuperclass(p.root())));
    }
    {
        Parse p("classdef C\n  properties\n    % none yet\n  end\nend\n", true);
        TreeNode* block = acc::classdef::getFirstPropertiesBlock(p.root());
        ASSERT_EQ(block->kind, TKIND::PROPERTIES);
        // A comment does not count as a property: a block with nothing else in it gives the null
        // node.
        EXPECT_TRUE(isNull(acc::propertiesBlock::getFirstProperty(block)));
    }
    {
        Parse p("function f(x)\n  arguments\n    x double\n  end\nend\n");
        TreeNode* arg = acc::argumentsBlock::getArguments(acc::function::getArgumentsBlocks(p.root()));
        ASSERT_EQ(arg->kind, TKIND::ARGUMENT);
        EXPECT_TRUE(isNull(acc::argument::getDefaultValue(arg)));
    }
    {
        struct Case {
            const char* source;
            std::int32_t count;
        };
        // A negated literal and a hexadecimal one count as numeric literals, so the first row
        // gives 3. One element of another form makes the whole answer -1 instead of a partial
        // count, and a literal with a unary plus is such a form.
        for (Case c : {Case{"x = [1, -2.5, 0x1F];\n", 3}, Case{"x = [1, 'a'];\n", -1}, Case{"x = [+1];\n", -1}}) {
            Parse p(c.source);
            TreeNode* row = acc::matrix::getFirstRow(p.root()->left->right);
            EXPECT_EQ(acc::row::countNumericLiterals(row), c.count) << c.source;
        }
        Parse e("x = [];\ny = [1];\n");
        EXPECT_TRUE(acc::matrix::isEmpty(e.root()->left->right));
        EXPECT_FALSE(acc::matrix::isEmpty(e.root()->next->left->right));
    }
    {
        Parse p("f(1, 2);\ng();\n");
        TreeNode* call = p.root()->left;
        // Arguments are numbered from 1. For f(1, 2), position 2 gives the literal 2, position 3
        // is past the end and gives the null node, and position 0 is an error that throws.
        EXPECT_EQ(utf8(acc::call::getArgument(call, 2)->text), "2");
        EXPECT_TRUE(isNull(acc::call::getArgument(call, 3)));
        EXPECT_THROW(acc::call::getArgument(call, 0), FatalInternalException);
        EXPECT_TRUE(isNull(acc::call::getArguments(p.root()->next->left)));
    }
}

// Node dumps ("-tree") of small sources covering every construct, compared
// with the checked-in expected outputs. The actual dumps are written to the
// build directory (parser-trees/) for review.
TEST(TreeBuild, NodeDumpsMatchExpectedOutputs) {
    const auto dir = std::filesystem::path(VLINT_SOURCE_DIR) / "tests" / "fixtures" / "parser";
    const auto outDir = std::filesystem::path(VLINT_BINARY_DIR) / "parser-trees";
    std::filesystem::create_directories(outDir);
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".m") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        Parse p(ca::text::decodeSourceBytes(ss.str()), true, true);
        ca::core::WideStream out;
        out << u"result " << ca::text::fromAscii(std::to_string(p.result)) << u", file type "
            << ca::text::fromAscii(std::to_string(p.parser->getFileType())) << u", codes";
        for (auto c : p.codes()) out << u" " << ca::text::fromAscii(std::to_string(c));
        out << u"\n";
        ca::core::printSubtreeNodes(out, p.root());
        const std::string actual = ca::text::toUtf8(out.str());
        auto expectedPath = entry.path();
        expectedPath.replace_extension(".tree");
        // The dump is written before the expected file is even opened, so it is there for a
        // missing or differing expectation too. The temporary stream closes at the end of this
        // statement, which flushes the file.
        std::ofstream(outDir / expectedPath.filename(), std::ios::binary) << actual;
        std::ifstream expectedIn(expectedPath, std::ios::binary);
        if (!expectedIn.good()) {
            ADD_FAILURE() << "missing " << expectedPath;
            // A missing expectation fails the test but doesn't end the loop, so one run still
            // writes the dumps of the remaining sources.
            continue;
        }
        std::stringstream expected;
        expected << expectedIn.rdbuf();
        // Both sides are raw bytes, the expected file being read in binary mode. A .tree file
        // saved with other line ends would therefore differ.
        EXPECT_EQ(actual, expected.str()) << entry.path().filename();
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// Each corpus file's core tree walks with the accessors of its node kinds
// without an exception (accessors that need the engine's parent links are
// left out).
TEST(TreeBuild, CorpusTreesWalkWithTheAccessors) {
    namespace c = ca::core;
    for (const auto& [name, text] : loadCorpus()) {
        Parse p(text, true, true);
        std::vector<const TreeNode*> stack;
        if (!c::isNull(p.root())) stack.push_back(p.root());
        std::size_t visited = 0;
        // The try encloses the whole walk of one file: the first exception ends that file and is
        // reported with its name, and the loop goes on with the next one. The values the accessors
        // return are not used, as the test is about exceptions.
        try {
            while (!stack.empty()) {
                const TreeNode* n = stack.back();
                stack.pop_back();
                ++visited;
                switch (n->kind) {
                case TKIND::FUNCTION:
                    c::function::getName(n);
                    c::function::getInputs(n);
                    c::function::getOutputs(n);
                    c::function::getBody(n);
                    c::function::getArgumentsBlocks(n);
                    break;
                case TKIND::PROTO:
                    c::prototype::getName(n);
                    c::prototype::getInputs(n);
                    c::prototype::getOutputs(n);
                    break;
                case TKIND::IF:
                    c::ifStatement::getFirstClause(n);
                    break;
                case TKIND::IFHEAD:
                case TKIND::ELSEIF:
                case TKIND::WHILE:
                    c::conditional::getCondition(n);
                    break;
                case TKIND::FOR:
                case TKIND::PARFOR:
                    c::loop::getControl(n);
                    c::loop::getVariable(n);
                    c::loop::getRange(n);
                    break;
                case TKIND::SWITCH:
                    c::switchStatement::getExpression(n);
                    c::switchStatement::getFirstCase(n);
                    c::switchStatement::countCaseValues(n);
                    break;
                case TKIND::CASE:
                    c::caseClause::getValue(n);
                    c::caseClause::getNextCase(n);
                    break;
                case TKIND::TRY:
                    c::tryStatement::getCatch(n);
                    break;
                case TKIND::CATCH:
                    c::catchClause::getIdentifier(n);
                    break;
                case TKIND::SPMD:
                    c::spmd::getArguments(n);
                    break;
                case TKIND::EXPR:
                case TKIND::PRINT:
                    c::statement::getExpression(n);
                    break;
                case TKIND::EQUALS:
                    // EQUALS also stands for a property in a class, as in
                    // EQUALS(PROPTYPEDECL(...), 0). Such declarations are passed over, as are
                    // nodes without a left side or with a parent link set.
                    if (!c::isNull(n->left) && n->left->kind != TKIND::PROPTYPEDECL && n->parent->isNull()) {
                        c::assignment::getLhs(n);
                        c::assignment::getRhs(n);
                    }
                    break;
                case TKIND::LP:
                case TKIND::DCALL:
                    c::call::getFunction(n);
                    c::call::getArguments(n);
                    c::call::getArgument(n, 1);
                    break;
                case TKIND::DOT:
                    c::dot::getObject(n);
                    c::dot::getField(n);
                    break;
                case TKIND::PARENS:
                    c::parens::getExpression(n);
                    break;
                case TKIND::ANON:
                    c::anonymousFunction::getInputs(n);
                    c::anonymousFunction::getBody(n);
                    break;
                case TKIND::LB:
                    // LB is also the target list of an assignment, where the children are the
                    // targets and not rows. The matrix accessors are called just when the first
                    // child is a ROW.
                    if (n->left->kind == TKIND::ROW) {
                        c::matrix::getFirstRow(n);
                        c::matrix::countRows(n);
                        c::matrix::isEmpty(n);
                    }
                    break;
                case TKIND::ROW:
                    c::row::getFirstElement(n);
                    c::row::countRows(n);
                    c::row::countNumericLiterals(n);
                    break;
                case TKIND::CLASSDEF:
                    c::classdef::getAttributes(n);
                    c::classdef::getName(n);
                    c::classdef::getFirstSuperclass(n);
                    c::classdef::getSuperclasses(n);
                    c::classdef::getBody(n);
                    break;
                case TKIND::PROPTYPEDECL:
                    c::validation::getName(n);
                    c::validation::getClass(n);
                    c::validation::getSize(n);
                    c::validation::getValidators(n);
                    break;
                case TKIND::ARGUMENTS:
                    c::argumentsBlock::getAttributes(n);
                    c::argumentsBlock::getArguments(n);
                    break;
                case TKIND::ATTR:
                    c::attribute::getName(n);
                    c::attribute::getValue(n);
                    c::attribute::getLogicalValue(n);
                    break;
                default:
                    break;
                }
                // Left is pushed last and so popped first, which visits a node, its left side, its
                // right side and then its next. Here null nodes are held back at the push, so the
                // nodes taken from the stack need no check.
                for (const TreeNode* ch : {n->next, n->right, n->left})
                    if (!c::isNull(ch)) stack.push_back(ch);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << name << ": " << e.what();
        }
        // A null root leaves the stack empty and the walk would pass without having looked at
        // anything; this makes it a failure.
        EXPECT_GT(visited, 0u) << name;
    }
}

// A matrix body of empty rows with a trailing comma has no row to carry the
// comma; the comma is reported and nothing is written through the null node.
TEST(TreeBuild, EmptyRowsWithTrailingComma) {
    for (const char* src : {"x = [;,];\n", "x = {;,;,};\n"}) {
        Parse p(src);
        EXPECT_EQ(p.result, 1) << src;
        // Without this the loop below would also pass on an empty list. The number of reports is
        // left open; their kind is not.
        ASSERT_FALSE(p.codes().empty()) << src;
        for (auto c : p.codes()) EXPECT_EQ(c, code::SuperfluousComma) << src;
        // The null node stands in for missing links, and its own links point to itself. A row or
        // comma handled through it by mistake could change them and disturb any walk that relies
        // on them, so they are checked after the parse.
        TreeNode* null = ca::core::nullNode();
        EXPECT_EQ(null->next, null);
        EXPECT_EQ(null->right, null);
        EXPECT_EQ(null->left, null);
    }
}
