// The source printer over parsed source: exact layouts, comments woven back
// in, subtrees, the fixture corpus printed and re-parsed, deep trees and the
// printer's failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ParsedTree.hpp"
#include "TreeFixture.hpp"
#include "ast/PrintAST.hpp"

using namespace ca::ast;
using namespace ca::ast::testing;

namespace {

// Converts printer output so that it can be compared with narrow string literals.
std::string utf8(const std::u16string& s) { return ca::text::toUtf8(s); }

// Weaving comments in needs both the comment list and the line map of the tree, so n must be a
// node of t. The default-constructed printer has neither and prints code alone.
std::u16string print(const ParsedTree& t, const ca::astapi::Node& n, bool comments) {
    PrintAST p = comments ? PrintAST(t.ast->getComments(), t.ast->getFactory().lineMap()) : PrintAST();
    p.dispatch(n);
    return p.getOutput();
}

// Parses and prints in one go. The tree dies on return, but the text is a string of its own.
std::u16string printSource(const std::u16string& source, bool comments) {
    ParsedTree t(source);
    return print(t, t.root(), comments);
}

std::string printSource(const char* source, bool comments) {
    return utf8(printSource(ca::text::fromUtf8(source), comments));
}

// The printed text is the whole output, including the final newline, so a stray blank line fails
// the comparison.
struct Case {
    const char* source;
    const char* printed;
};

// The checks are not fatal: a wrong case is reported with its source and the rest still run.
void expectPrints(const std::vector<Case>& cases, bool comments) {
    for (const auto& c : cases) EXPECT_EQ(printSource(c.source, comments), c.printed) << "source: " << c.source;
}

// Spacing is normalized, but whether a statement shows its result is preserved: "a = 1, b = 2;"
// prints a line without a semicolon and then one with it. The global and persistent statements
// lose theirs. Binary operators get spaces around them, while ranges and name=value arguments are
// printed tight.
TEST(PrintAST, ExpressionsAndOneLineStatements) {
    expectPrints(
        {
            {"y = a+b*c;", "y = a + b * c;\n"},
            {"z = ~a & b|c && d ||e;", "z = ~a & b | c && d || e;\n"},
            {"y = -a' + x.';", "y = -a' + x.';\n"},
            {"k = (a+b) * c;", "k = (a + b) * c;\n"},
            {"f(1,2)", "f(1, 2)\n"},
            {"c{1 , 2};", "c{1, 2};\n"},
            {"s.(n) = t.u;", "s.(n) = t.u;\n"},
            {"r = 1 : 2 : 10; q = a(:,end);", "r = 1:2:10;\nq = a(:, end);\n"},
            {"m = [1 2;3 4]; e = []; ce = {};", "m = [1, 2; 3, 4];\ne = [];\nce = {};\n"},
            {"g = @(x,y) x+y; h = @sin; v = ?Cls;", "g = @(x, y) x + y;\nh = @sin;\nv = ?Cls;\n"},
            {"plot(x, LineWidth = 2)", "plot(x, LineWidth=2)\n"},
            {"x = 1", "x = 1\n"},
            {"[a, ~] = size(x);", "[a, ~] = size(x);\n"},
            {"[m] = max(v)", "[m] = max(v)\n"},
            {"hold on;", "hold on;\n"},
            {"import pkg.* other.fn", "import pkg.* other.fn\n"},
            {"global a b;\npersistent p;", "global a b\npersistent p\n"},
            {"s = \"it\"\"s\"; c = 'it''s'; n = 1e-3; h = 0x1Fu8;",
             "s = \"it\"\"s\";\nc = 'it''s';\nn = 1e-3;\nh = 0x1Fu8;\n"},
            {"a = 1, b = 2; c = 3", "a = 1\nb = 2;\nc = 3\n"},
            {"!ls -l", "!ls -l\n"},
        },
        false);
}

// Bodies written on one line are broken up, with four spaces per level. Case labels are indented
// below the switch, so their bodies sit two levels in. A catch without a name keeps the space
// after the keyword, which the expected text has to include.
TEST(PrintAST, CompoundStatements) {
    expectPrints(
        {
            {"if a, x = 1; elseif b, y, else, z; end",
             "if a\n    x = 1;\nelseif b\n    y\nelse\n    z;\nend\n"},
            {"switch v\ncase 1\na;\ncase {2, 3}\nb;\notherwise\nc;\nend",
             "switch v\n    case 1\n        a;\n    case {2, 3}\n        b;\n    otherwise\n        c;\nend\n"},
            {"for k=1:n, x(k) = k; end", "for k = 1:n\n    x(k) = k;\nend\n"},
            {"parfor (i = 1:n, 4)\ny(i) = i;\nend", "parfor (i = 1:n, 4)\n    y(i) = i;\nend\n"},
            {"spmd\nx = 1;\nend\nspmd (2, 4)\nx = 2;\nend",
             "spmd\n    x = 1;\nend\nspmd (2, 4)\n    x = 2;\nend\n"},
            {"while k < 3\nk = k + 1;\nif k == 2, break; end\nend",
             "while k < 3\n    k = k + 1;\n    if k == 2\n        break\n    end\nend\n"},
            {"try\nx;\ncatch err\ny;\nend", "try\n    x;\ncatch err\n    y;\nend\n"},
            {"try\nx;\ncatch\ny;\nend", "try\n    x;\ncatch \n    y;\nend\n"},
            // An end that the parser supplied is printed like a written one.
            {"if a\n  x = 1;\n", "if a\n    x = 1;\nend\n"},
        },
        false);
}

// Some short forms are printed in full: "function f" gains empty parentheses and a single output
// gains brackets, as in "[y] = f(x)". In the first case g starts where f has no end, so the two
// must come out side by side and not nested.
TEST(PrintAST, FunctionsAndClasses) {
    expectPrints(
        {
            // Functions without end keywords get one each.
            {"function f\nx = 1;\nfunction g\ny = 2;\n", "function f()\n    x = 1;\nend\nfunction g()\n    y = 2;\nend\n"},
            {"function [a, b] = f(c, ~)\na = c; b = c;\nend\n", "function [a, b] = f(c, ~)\n    a = c;\n    b = c;\nend\n"},
            {"function y = f(x)\ny = x;\nend\n", "function [y] = f(x)\n    y = x;\nend\n"},
            {"function outer\nfunction inner\nreturn\nend\nend\n",
             "function outer()\n    function inner()\n        return\n    end\nend\n"},
            {"function f(x, opts)\narguments\nx (1,1) double\nopts.Name string = \"a\"\nend\nend\n",
             "function f(x, opts)\n    arguments\n        x (1, 1) double\n        opts.Name string = \"a\"\n    end\nend\n"},
            {"classdef (Sealed, ~Hidden) Shape < Base1 & Base2\n"
             "properties (Access = private, Dependent)\n"
             "p (1,:) double {mustBePositive, mustBeFinite} = 1\n"
             "q\n"
             "end\n"
             "methods (Static)\n"
             "r = area(obj)\n"
             "function show(obj)\n"
             "disp(obj.p)\n"
             "end\n"
             "end\n"
             "events\nChanged\nend\n"
             "end\n",
             "classdef (Sealed, ~Hidden) Shape < Base1 & Base2\n"
             "    properties (Access = private, Dependent)\n"
             "        p (1, :) double {mustBePositive, mustBeFinite} = 1\n"
             "        q\n"
             "    end\n"
             "    methods (Static)\n"
             "        [r] = area(obj)\n"
             "        function show(obj)\n"
             "            disp(obj.p)\n"
             "        end\n"
             "    end\n"
             "    events\n"
             "        Changed\n"
             "    end\n"
             "end\n"},
            // An empty attribute list prints nothing.
            {"classdef C\nproperties ()\nx\nend\nend\n", "classdef C\n    properties\n        x\n    end\nend\n"},
        },
        false);
}

// Enumerators and events with values, from a hand-built class body.
TEST(PrintAST, EnumeratorsAndEventValues) {
    // The nodes all claim position 1, which does no harm here because the printer gets no comments
    // to place by position.
    TreeFixture t;
    auto& f = t.f();
    // Two values without source text print as two empty strings, so the list comes out as "(, )":
    // the separator still shows that both were visited.
    auto* red = f.constructNode<EnumeratorImpl>(t.id(u"Red", 1), t.list<Expression>({t.num(1, 1), t.num(0, 1)}), 1);
    // Without values the parentheses are left out altogether.
    auto* green = f.constructNode<EnumeratorImpl>(t.id(u"Green", 1), t.none<Expression>(), 1);
    auto* e = f.constructNode<EnumerationBlockImpl>(t.none<Attribute>(), t.list<Enumerator>({red, green}), 1);
    auto* ev = f.constructNode<EventImpl>(t.id(u"Changed", 1), t.id(u"listener", 1), 1);
    auto* evs = f.constructNode<EventsBlockImpl>(t.none<Attribute>(), t.list<Event>({ev}), 1);
    auto* c = f.constructNode<ClassdefImpl>(t.none<Attribute>(), t.id(u"Color", 1), t.none<Identifier>(),
                                            t.list<Node>({e, evs}), 1);
    // Number literals print their source text, which these hand-made ones lack.
    PrintAST p;
    p.dispatch(*c);
    EXPECT_EQ(utf8(p.getOutput()),
              "classdef Color\n    enumeration\n        Red (, )\n        Green\n    end\n"
              "    events\n        Changed (listener)\n    end\nend\n");
}

// Each source is printed twice, with and without its comments, so a case shows what a comment
// changes in the layout around it.
TEST(PrintAST, CommentsWovenIn) {
    // The last two matrix cases show the alignment: continued rows start below the first element,
    // five columns in for "m = [". A line that ends after a comment already separates the rows, so
    // no semicolon is printed there; without the comment the semicolon comes back.
    const struct {
        const char* source;
        const char* withComments;
        const char* withoutComments;
    } cases[] = {
        {"% header\nx = 1; % set x\n", "% header\nx = 1; % set x\n", "x = 1;\n"},
        {"% only a comment\n", "% only a comment\n", ""},
        {"if a % check\nx = 1;\nend\n", "if a % check\n    x = 1;\nend\n", "if a\n    x = 1;\nend\n"},
        // An own-line comment between statements, at the following code's level.
        {"if a\nx = 1;\n   % note\ny = 2;\nend\n", "if a\n    x = 1;\n    % note\n    y = 2;\nend\n",
         "if a\n    x = 1;\n    y = 2;\nend\n"},
        // At the end of a block: inner level, and "end" at the construct's level.
        {"for k = 1:3\nx;\n% last\nend\n", "for k = 1:3\n    x;\n    % last\nend\n", "for k = 1:3\n    x;\nend\n"},
        {"%% one\nx = 1;\n%% two\ny = 2;\n", "%% one\nx = 1;\n%% two\ny = 2;\n", "x = 1;\ny = 2;\n"},
        {"a = 1;\n%{\nblock\n%}\nb = 2;\n", "a = 1;\n%{\nblock\n%}\nb = 2;\n", "a = 1;\nb = 2;\n"},
        {"x = 1; %#ok<NASGU>\n", "x = 1; %#ok<NASGU>\n", "x = 1;\n"},
        {"x = 1;\n\n\n% trailing\n", "x = 1;\n% trailing\n", "x = 1;\n"},
        // A continuation comment inside a call keeps the call going, under
        // the first argument.
        {"f(1, ... first\n  2)", "f(1, ... first\n  2)\n", "f(1, 2)\n"},
        // In a matrix, the row separator gives way to the line end.
        {"m = [1 2 % row one\n3 4];", "m = [1, 2 % row one\n     3, 4];\n", "m = [1, 2; 3, 4];\n"},
        {"x = [1 ...\n% own line\n2];", "x = [1\n      % own line\n     2];\n", "x = [1; 2];\n"},
        {"switch v\ncase 1 % one\na;\n% none\notherwise\nb;\nend\n",
         "switch v\n    case 1 % one\n        a;\n    % none\n    otherwise\n        b;\nend\n",
         "switch v\n    case 1\n        a;\n    otherwise\n        b;\nend\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printSource(c.source, true), c.withComments) << "source: " << c.source;
        EXPECT_EQ(printSource(c.source, false), c.withoutComments) << "source: " << c.source;
    }
}

// A comment on its own line inside an argument list (a shape the parser does
// not accept, so the tree is made by hand) continues the open line.
TEST(PrintAST, OwnLineCommentInsideAnOpenExpression) {
    // Positions count from 1 and include line ends: f is at 1, the parenthesis at 2, the first
    // argument at 3, the comment at 6, the second argument at 10 and the closing parenthesis at
    // 11. The numbers below must match this text.
    TreeFixture t(u"f(1,\n% c\n2)");
    auto& f = t.f();
    auto* one = t.num(1, 3);
    // Literals print their stored text and not their value, so without this call the argument
    // would come out empty.
    one->setText(u"1");
    auto* two = t.num(2, 10);
    two->setText(u"2");
    auto* call = f.constructNode<ParenOperationImpl>(t.id(u"f", 1), t.list<Expression>({one, two}), 1);
    // The constructor does not take the positions of the parentheses, so they are set by hand to
    // make the call span the comment.
    call->setTokenPosition(2);
    call->setClosingPosition(11);
    // The text leaves out the percent sign, which the printer adds; the position is that of the
    // sign.
    const Comment* comment = f.constructNode<Comment>(CommentType::Line, u" c", 6);
    const Comment* const comments[] = {comment};
    // The line map has to belong to the same source as the positions, since it tells which line a
    // comment stands on.
    PrintAST p(PrintAST::Comments(std::begin(comments), std::end(comments)), t.lines.get());
    p.dispatch(*call);
    // The added "..." keeps the call open across the line end. No newline follows at the end
    // because an expression was dispatched, not a statement.
    EXPECT_EQ(utf8(p.getOutput()), "f(1,  ...\n  % c\n  2)");
}

TEST(PrintAST, SubtreesShowOnlyTheirOwnComments) {
    // The members are x = 1 at index 0, y = 2 at index 1 and the if statement at index 2.
    ParsedTree t("% a\nx = 1;\n% b\ny = 2; % c\n% d\nif z\n  w;\n  % inside\nend\n% after\n");
    // Comments before the subtree's first line and after its last flush are left out.
    EXPECT_EQ(utf8(print(t, t.member(1), true)), "y = 2;\n");
    // Comments that the closing "end" reaches are kept.
    EXPECT_EQ(utf8(print(t, t.member(2), true)), "if z\n    w;\n    % inside\nend\n");
    // Dispatching several nodes into one printer appends their texts.
    PrintAST p(t.ast->getComments(), t.ast->getFactory().lineMap());
    // The printer keeps its place in the comment list between calls: "% b" lies between the two
    // statements and is printed, while "% a" before the first and "% c" after the last are not.
    // Nodes therefore have to be dispatched in source order.
    p.dispatch(t.member(0));
    p.dispatch(t.member(1));
    EXPECT_EQ(utf8(p.getOutput()), "x = 1;\n% b\ny = 2;\n");
}

// Collects the .m files directly inside the corpus folder, without descending into subfolders.
std::vector<std::filesystem::path> corpusFiles() {
    std::vector<std::filesystem::path> files;
    // VLINT_SOURCE_DIR has to be defined by the build, so that the folder is found whatever the
    // working directory is.
    const auto dir = std::filesystem::path(VLINT_SOURCE_DIR) / "tests" / "fixtures" / "corpus";
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".m") files.push_back(e.path());
    // A directory iterator gives no fixed order; sorting makes runs and their failure messages
    // comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// Reads in binary mode so that the decoder receives the bytes of the file with its line ends
// untouched.
std::u16string readSource(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ca::text::decodeSourceBytes(ss.str());
}

// The printed text must be a fixed point: parsing it and printing it again gives the same text.
// This finds layouts that the parser reads back differently without needing an expected output per
// file.
TEST(PrintAST, CorpusPrintsStablyThroughReparsing) {
    const auto files = corpusFiles();
    // Stops here if the folder holds no matching file, since the loop would otherwise pass without
    // checking anything.
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::u16string source = readSource(path);
        for (bool comments : {true, false}) {
            const std::u16string once = printSource(source, comments);
            ParsedTree reparsed(once);
            EXPECT_TRUE(reparsed.parsed);
            // A parse can finish and still have reported problems, so the diagnostics are checked
            // as well; the printed text is attached to show the cause.
            EXPECT_TRUE(reparsed.engine.getParser().getDiagnostics().empty()) << utf8(once);
            EXPECT_EQ(utf8(print(reparsed, reparsed.root(), comments)), utf8(once));
        }
        // Weaving comments in changes no code.
        EXPECT_EQ(utf8(printSource(printSource(source, true), false)), utf8(printSource(source, false)));
        // Every comment of the file comes out.
        ParsedTree t(source);
        // One print of the file serves all its comments; each text is then searched for anywhere
        // in the result, so indentation does not matter.
        const std::u16string withComments = print(t, t.root(), true);
        for (const auto* c : t.ast->getComments())
            EXPECT_NE(withComments.find(c->getText()), std::u16string::npos) << utf8(std::u16string(c->getText()));
    }
}

TEST(PrintAST, DeepTreesPrintWithoutExhaustingTheStack) {
    // A long source gives the arena large chunks for the many nodes.
    TreeFixture t(std::u16string(1 << 22, u' '));
    auto& f = t.f();
    // A left-leaning chain of this depth would need as many nested calls in a printer that
    // recursed once per operand.
    constexpr int kDepth = 100000;
    Expression* e = t.num(1, 1);
    static_cast<NumberLiteralImpl*>(e)->setText(u"1");
    for (int i = 0; i < kDepth; ++i) {
        auto* one = t.num(1, 1);
        one->setText(u"1");
        // The tree so far becomes the left operand, so the chain reads from left to right and
        // needs no parentheses.
        e = f.constructNode<BinaryOperationImpl>(lf::astapi::BinaryOperator::Plus, e, one, 1);
    }
    PrintAST p;
    p.dispatch(*e);
    const std::u16string out = p.getOutput();
    // The innermost literal gives one character and each level adds the four of " + 1", so 100000
    // levels make 400001.
    EXPECT_EQ(out.size(), 4u * kDepth + 1);
    EXPECT_EQ(out.substr(0, 9), u"1 + 1 + 1");

    // Nested blocks: each level one step deeper.
    Statement* s = f.constructNode<BreakStatementImpl>(1);
    // Far fewer levels than above, because the indentation makes the output grow with the square
    // of the depth: the innermost line alone starts with 4000 spaces.
    constexpr int kBlocks = 1000;
    for (int i = 0; i < kBlocks; ++i)
        s = f.constructNode<WhileStatementImpl>(t.id(u"c", 1), t.list<Statement>({s}), 1);
    PrintAST q;
    q.dispatch(*s);
    const std::u16string blocks = q.getOutput();
    EXPECT_EQ(blocks.substr(0, 15), u"while c\n    whi");
    EXPECT_EQ(blocks.substr(blocks.size() - 12), u"    end\nend\n");
    const auto brk = blocks.find(u"break\n");
    // Makes sure that the subtraction below cannot wrap: break must have more than 4000 characters
    // in front of it.
    ASSERT_GT(brk, 4u * kBlocks);
    // Takes the 4000 characters before break and one more, which has to be the line end. This
    // proves that the indentation is exactly four spaces per level and not merely at least that.
    EXPECT_EQ(blocks.substr(brk - 4 * kBlocks - 1, 4 * kBlocks + 1), u"\n" + std::u16string(4 * kBlocks, u' '));
}

// Lets a test create a node with a kind number that has no node class, by casting the number into
// the enumeration.
struct BogusExpression : ca::astapi::Expression {
    explicit BogusExpression(unsigned kind) : Expression(static_cast<ca::astapi::NodeKind>(kind), 1) {}
};

// Errors have to surface as std::logic_error with a fixed message, not as missing or partial
// output.
TEST(PrintAST, Failures) {
    // These two lie just outside the numbers in use, which run from 1 to 66.
    for (unsigned kind : {0u, 67u}) {
        BogusExpression bogus(kind);
        PrintAST p;
        try {
            p.dispatch(bogus);
            // Not fatal, so the second number is still tried when the first fails to throw.
            ADD_FAILURE() << "no exception for kind " << kind;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Unhandled node kind encountered in AstDispatcher");
        }
    }
    TreeFixture t;
    // Constructing the empty input succeeds. The error appears when the printer reaches it in the
    // parameter list and asks which of the two forms it holds.
    auto* empty = t.f().constructNode<InputArgumentImpl>(static_cast<Identifier*>(nullptr), 1);
    auto* anon = t.f().constructNode<AnonymousFunctionImpl>(t.list<InputArgument>({empty}), t.id(u"x", 1), 1);
    PrintAST p;
    try {
        p.dispatch(*anon);
        ADD_FAILURE() << "no exception for an empty InputArgument";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "InputArgument has neither an Identifier nor an Ignored");
    }
}

}  // namespace
