// Table tests of the tokenizer's lexical rules. Each row is a source text and
// the expected token names (blanks left out; see TokenDump.hpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TokenDump.hpp"

namespace {

struct Row {
    const char* source;
    const char* tokens;
};

// EXPECT rather than ASSERT lets the loop go on past a failing row. Rows are scanned with
// wholeFile at its default of true, so a rule for fragments has to call dump itself.
void expectRows(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        EXPECT_EQ(vtoktest::dump(std::string_view(r.source)), r.tokens) << "source: " << r.source;
    }
}

// A quote is a transpose only when it directly follows a value, such as a name, a number, a
// closing bracket or another transpose. After a blank it opens a text, so "y = a '" ends
// unterminated while "[a' b']" holds two transposes. An index end is a value and a block end is
// not, which is why "x(end')" and "end'" differ.
TEST(VtokRules, TransposeAgainstQuote) {
    // In 'a''' the first quote opens, the next two stand for one quote and the fourth closes. An
    // unterminated text stops ahead of the line end, so EOL still follows it and the next line is
    // scanned as code.
    expectRows({
        {"y = a'", "ID:y EQUALS ID:a TRANS EOLFINAL"},
        {"y = a '", "ID:y EQUALS ID:a BADCHARVECTOR:' EOLFINAL"},
        {"y = a 'b'", "ID:y EQUALS ID:a CHARVECTOR:'b' EOLFINAL"},
        {"[a' b']", "LB ID:a TRANS _, ID:b TRANS RB EOLFINAL"},
        {"[a 'b']", "LB ID:a _, CHARVECTOR:'b' RB EOLFINAL"},
        {"y = x.y'", "ID:y EQUALS ID:x DOT ID:y TRANS EOLFINAL"},
        {"y = x.end'", "ID:y EQUALS ID:x DOT ID:end TRANS EOLFINAL"},
        {"y = x(end')", "ID:y EQUALS ID:x LP EEND:end TRANS RP EOLFINAL"},
        {"end'", "END BADCHARVECTOR:' EOLFINAL"},
        {"y = (a)'", "ID:y EQUALS LP ID:a RP TRANS EOLFINAL"},
        {"y = [1 2]'", "ID:y EQUALS LB INT:1 _, INT:2 RB TRANS EOLFINAL"},
        {"y = c{1}'", "ID:y EQUALS ID:c LC INT:1 RC TRANS EOLFINAL"},
        {"y = 2'", "ID:y EQUALS INT:2 TRANS EOLFINAL"},
        {"y = a''", "ID:y EQUALS ID:a TRANS TRANS EOLFINAL"},
        {"y = a.''", "ID:y EQUALS ID:a DOTTRANS TRANS EOLFINAL"},
        {"y = 'it''s'", "ID:y EQUALS CHARVECTOR:'it''s' EOLFINAL"},
        {"y = 'a'''", "ID:y EQUALS CHARVECTOR:'a''' EOLFINAL"},
        {"y = \"say \"\"hi\"\"\"", "ID:y EQUALS STRING:\"say \"\"hi\"\"\" EOLFINAL"},
        {"y = \"a\"'", "ID:y EQUALS STRING:\"a\" BADCHARVECTOR:' EOLFINAL"},
        {"y = 'abc", "ID:y EQUALS BADCHARVECTOR:'abc EOLFINAL"},
        {"y = \"abc\nz", "ID:y EQUALS BADSTRING:\"abc EOL ID:z EOLFINAL"},
        {"case 'a'", "CASE CHARVECTOR:'a' EOLFINAL"},
    });
}

// A statement that starts with a name and a blank is a command or an expression, and the blanks
// around an operator decide. In "x -1" the sign has a blank only before it, so -1 is a word; in "x
// - 1" it has one on both sides and is a MINUS. An opening parenthesis after the blank keeps "x
// (1)" an expression. The name has to open the statement, so "y = x -1" is no command.
TEST(VtokRules, CommandSyntax) {
    // A word ends at a blank, comma or semicolon unless quotes or brackets hold it together, but a
    // semicolon ends it even inside an open bracket. A percent sign starts a comment only after a
    // blank, hence a%b stays whole. Brackets have to close in order: in "f(a [b)] c" the
    // parenthesis can't close ahead of the square bracket, so c still belongs to the word.
    expectRows({
        {"hold on", "ID:hold DUAL:on EOLFINAL"},
        {"format long g", "ID:format DUAL:long DUAL:g EOLFINAL"},
        {"load f.mat -ascii", "ID:load DUAL:f.mat DUAL:-ascii EOLFINAL"},
        {"disp 'a b'", "ID:disp DUAL:'a b' EOLFINAL"},
        {"disp 'it''s' done", "ID:disp DUAL:'it''s' DUAL:done EOLFINAL"},
        {"disp \"a b\"", "ID:disp DUAL:\"a b\" EOLFINAL"},
        {"disp 'abc", "ID:disp BADCHARVECTOR:'abc EOLFINAL"},
        {"disp \"abc", "ID:disp BADSTRING:\"abc EOLFINAL"},
        {"x -1", "ID:x DUAL:-1 EOLFINAL"},
        {"x - 1", "ID:x MINUS INT:1 EOLFINAL"},
        {"x -", "ID:x MINUS EOLFINAL"},
        {"x = 1", "ID:x EQUALS INT:1 EOLFINAL"},
        {"x == 1", "ID:x EQ INT:1 EOLFINAL"},
        {"x ==1", "ID:x DUAL:==1 EOLFINAL"},
        {"x (1)", "ID:x LP INT:1 RP EOLFINAL"},
        {"x ...\n+ 1", "ID:x CONT EOLCONT PLUS INT:1 EOLFINAL"},
        {"x .* y", "ID:x DOTMUL ID:y EOLFINAL"},
        {"x ~= y", "ID:x NE ID:y EOLFINAL"},
        {"x ~y", "ID:x DUAL:~y EOLFINAL"},
        {"x && y", "ID:x ANDAND ID:y EOLFINAL"},
        {"x < y", "ID:x LT ID:y EOLFINAL"},
        {"x : y", "ID:x COLON ID:y EOLFINAL"},
        {"x % note", "ID:x COMMENT:% note EOLFINAL"},
        {"x ;", "ID:x SEMI EOLFINAL"},
        {"x ", "ID:x EOLFINAL"},
        {"cd ..", "ID:cd DUAL:.. EOLFINAL"},
        {"warning off all", "ID:warning DUAL:off DUAL:all EOLFINAL"},
        {"load -ascii f.txt", "ID:load DUAL:-ascii DUAL:f.txt EOLFINAL"},
        {"disp end if", "ID:disp DUAL:end DUAL:if EOLFINAL"},
        {"disp a%b % note", "ID:disp DUAL:a%b COMMENT:% note EOLFINAL"},
        {"disp a, disp b; x", "ID:disp DUAL:a COMMA ID:disp DUAL:b SEMI ID:x EOLFINAL"},
        {"disp 'a,b;c' d", "ID:disp DUAL:'a,b;c' DUAL:d EOLFINAL"},
        {"if x, hold on, end", "IF ID:x COMMA ID:hold DUAL:on COMMA END EOLFINAL"},
        {"else hold on", "ELSE ID:hold DUAL:on EOLFINAL"},
        {"y = x -1", "ID:y EQUALS ID:x MINUS INT:1 EOLFINAL"},
        {"x.y z", "ID:x DOT ID:y ID:z EOLFINAL"},
        {"methods foo", "ID:methods DUAL:foo EOLFINAL"},
        // Brackets group blanks and commas into the word.
        {"disp f(o,o)", "ID:disp DUAL:f(o,o) EOLFINAL"},
        {"disp f(o, oo) x", "ID:disp DUAL:f(o, oo) DUAL:x EOLFINAL"},
        {"disp [a b]{c, d}(1) e", "ID:disp DUAL:[a b]{c, d}(1) DUAL:e EOLFINAL"},
        {"disp f(a [b)] c", "ID:disp DUAL:f(a [b)] c EOLFINAL"},
        {"disp f('a)' b)", "ID:disp DUAL:f('a)' b) EOLFINAL"},
        {"disp f(a; b", "ID:disp DUAL:f(a SEMI ID:b EOLFINAL"},
        {"disp foo(%bar", "ID:disp DUAL:foo(%bar EOLFINAL"},
        {"disp f(a  % note", "ID:disp DUAL:f(a COMMENT:% note EOLFINAL"},
        {"disp f(a  \ny", "ID:disp DUAL:f(a EOL ID:y EOLFINAL"},
        // A closer never opened takes the rest of the line, up to a comment.
        {"disp f]f[[ bar", "ID:disp DUAL:f]f[[ bar EOLFINAL"},
        {"disp f)oo bar, x; y  % c", "ID:disp DUAL:f)oo bar, x; y COMMENT:% c EOLFINAL"},
        {"disp a) b  ", "ID:disp DUAL:a) b EOLFINAL"},
    });
}

// Without this rule "p double" would have the shape of "hold on" and turn into a command. The
// exemption ends with its block: in the last row "x double" inside arguments gives two names,
// while "hold on" after that block's end is a command again.
TEST(VtokRules, NoCommandsInDeclarationBlocks) {
    expectRows({
        {"classdef A\nproperties\np double\nx (1,1) {mustBePositive}\nend\nend",
         "CLASSDEF ID:A EOL PROPERTIES EOL ID:p ID:double EOL ID:x LP INT:1 COMMA INT:1 RP LC ID:mustBePositive RC "
         "EOL END EOL END EOLFINAL"},
        {"classdef C\nenumeration\nRed (1, 0, 0)\nend\nend",
         "CLASSDEF ID:C EOL ENUMERATION EOL ID:Red LP INT:1 COMMA INT:0 COMMA INT:0 RP EOL END EOL END EOLFINAL"},
        {"classdef E\nevents\nChanged\nend\nend", "CLASSDEF ID:E EOL EVENTS EOL ID:Changed EOL END EOL END EOLFINAL"},
        {"function f(x)\narguments\nx double\nend\nhold on\nend",
         "FUNCTION ID:f LP ID:x RP EOL ARGUMENTS EOL ID:x ID:double EOL END EOL ID:hold DUAL:on EOL END EOLFINAL"},
    });
}

// A blank between two elements gives a comma of length zero. A sign is read by the blanks around
// it: [1 -2] has two elements, [1 - 2] has one. A continuation separates too, even in "[1...\n2]"
// with no blank at all, whereas a plain line end gives EOLROW and no comma.
TEST(VtokRules, ElementCommas) {
    // The innermost bracket counts, so "[f(1 2)]" gets no comma inside the parentheses, and "c{1
    // 2}" gets none because its brace indexes c. After a blank within a matrix the same brace
    // opens a new element, as in "[c {1}]". The blank between an anonymous function's parameter
    // list and its body adds no comma.
    expectRows({
        {"[1 -2]", "LB INT:1 _, MINUS INT:2 RB EOLFINAL"},
        {"[1 - 2]", "LB INT:1 MINUS INT:2 RB EOLFINAL"},
        {"[1 -  2]", "LB INT:1 MINUS INT:2 RB EOLFINAL"},
        {"[1 +2]", "LB INT:1 _, PLUS INT:2 RB EOLFINAL"},
        {"[a(1) b]", "LB ID:a LP INT:1 RP _, ID:b RB EOLFINAL"},
        {"{@f, 'x' \"y\"}", "LC AT ID:f COMMA CHARVECTOR:'x' _, STRING:\"y\" RC EOLFINAL"},
        {"[f (1)]", "LB ID:f _, LP INT:1 RP RB EOLFINAL"},
        {"[f(1 2)]", "LB ID:f LP INT:1 INT:2 RP RB EOLFINAL"},
        {"[a, b]", "LB ID:a COMMA ID:b RB EOLFINAL"},
        {"[a ,b]", "LB ID:a COMMA ID:b RB EOLFINAL"},
        {"[a ~b ~=c]", "LB ID:a _, NOT ID:b NE ID:c RB EOLFINAL"},
        {"[a @f ?C]", "LB ID:a _, AT ID:f _, QUEST ID:C RB EOLFINAL"},
        {"[a [1] {2}]", "LB ID:a _, LB INT:1 RB _, LC INT:2 RC RB EOLFINAL"},
        {"[1 .5 2i]", "LB INT:1 _, DOUBLE:.5 _, DOUBLE:2i RB EOLFINAL"},
        {"[1 ...\n 2]", "LB INT:1 CONT EOLCONT _, INT:2 RB EOLFINAL"},
        {"[1...\n2]", "LB INT:1 CONT EOLCONT _, INT:2 RB EOLFINAL"},
        {"[1 2\n 3 4]", "LB INT:1 _, INT:2 EOLROW INT:3 _, INT:4 RB EOLFINAL"},
        {"[1 2 % c\n 3]", "LB INT:1 _, INT:2 COMMENT:% c EOLROW INT:3 RB EOLFINAL"},
        {"{@(x) x+1, @(y) y}", "LC AT LP ID:x RP ID:x PLUS INT:1 COMMA AT LP ID:y RP ID:y RC EOLFINAL"},
        {"{@(x) x @(y) y}", "LC AT LP ID:x RP ID:x _, AT LP ID:y RP ID:y RC EOLFINAL"},
        {"c{1 2}", "ID:c LC INT:1 INT:2 RC EOLFINAL"},
        {"[c {1}]", "LB ID:c _, LC INT:1 RC RB EOLFINAL"},
        {"x([1 end])", "ID:x LP LB INT:1 _, EEND:end RB RP EOLFINAL"},
        {"[x' y.']", "LB ID:x TRANS _, ID:y DOTTRANS RB EOLFINAL"},
        {"[a.b c]", "LB ID:a DOT ID:b _, ID:c RB EOLFINAL"},
    });
}

TEST(VtokRules, LineEnds) {
    // Line ends keep their own length; the last line gets a zero-length end.
    struct LineRow {
        // dump drops blanks and shows no length for line ends, so these rows compare the raw
        // lengths from scan.
        const char16_t* source;
        std::vector<std::uint32_t> lengths;  // lengths of all tokens, blanks included
    };
    // CR LF is one token of length 2, and a lone CR also ends a line. In "a\nb" the lengths are a,
    // its line end, b, and 0 for the end added because the text has none there. An empty text
    // gives no token at all, yet two blanks give 2 and then 0.
    const std::vector<LineRow> rows = {
        {u"a\nb\n", {1, 1, 1, 1}},
        {u"a\r\nb\r\n", {1, 2, 1, 2}},
        {u"a\rb\r", {1, 1, 1, 1}},
        {u"a\nb", {1, 1, 1, 0}},
        {u"a\r\n\r\n", {1, 2, 2}},
        {u"", {}},
        {u"\n", {1}},
        {u"  ", {2, 0}},
    };
    for (const auto& r : rows) {
        std::vector<std::uint32_t> lengths;
        for (const auto& t : vtoktest::scan(r.source)) lengths.push_back(t.length);
        EXPECT_EQ(lengths, r.lengths) << ca::text::toUtf8(r.source);
    }
    expectRows({
        {"a\r\nb\rc\n", "ID:a EOL ID:b EOL ID:c EOL"},
        {"x = 1;", "ID:x EQUALS INT:1 SEMI EOLFINAL"},
    });
}

TEST(VtokRules, CommentsAndCellMarkers) {
    // An opening %{ starts a block comment only when it stands alone on its line. Otherwise the
    // line is an ordinary comment and the next one is code, as it is after a %} with nothing to
    // close.
    expectRows({
        {"% text", "COMMENT:% text EOLFINAL"},
        {"x = 1 % text\ny", "ID:x EQUALS INT:1 COMMENT:% text EOL ID:y EOLFINAL"},
        {"%% Section\nx", "CELLMARK:%% Section EOL ID:x EOLFINAL"},
        {"  %%\nx", "CELLMARK:%% EOL ID:x EOLFINAL"},
        {"%%", "CELLMARK:%% EOLFINAL"},
        {"%%x\n", "COMMENT:%%x EOL"},
        {"x %% not a cell", "ID:x COMMENT:%% not a cell EOLFINAL"},
        {"%#ok<NASGU>", "PRAGMA:%#ok<NASGU> EOLFINAL"},
        {"x = 1; %#ok", "ID:x EQUALS INT:1 SEMI PRAGMA:%#ok EOLFINAL"},
        {"%# not a pragma", "COMMENT:%# not a pragma EOLFINAL"},
        {"%#1", "COMMENT:%#1 EOLFINAL"},
        {"%{ text\nx", "COMMENT:%{ text EOL ID:x EOLFINAL"},
        {"x %{\ny", "ID:x COMMENT:%{ EOL ID:y EOLFINAL"},
        {"%}\nx", "COMMENT:%} EOL ID:x EOLFINAL"},
        {"$%% x", "BADCHAR COMMENT:%% x EOLFINAL"},
    });
}

// Depth is counted, so the first %} of a nested pair only returns to the outer comment. Inside, %%
// and %#ok lose their meaning and become BLKLINE. No EOL or EOLROW follows these tokens, even
// within brackets, and a text that stops inside the comment gets no EOLFINAL.
TEST(VtokRules, BlockComments) {
    expectRows({
        {"%{\nabc\n%}\nx", "BLKCOM BLKLINE BLKEND ID:x EOLFINAL"},
        {"  %{  \n  x = 1\n  %}  \ny", "BLKCOM BLKLINE BLKEND ID:y EOLFINAL"},
        {"%{\n%{\ninner\n%}\nouter\n%}\nx", "BLKCOM BLKCOM BLKLINE BLKEND BLKLINE BLKEND ID:x EOLFINAL"},
        {"%{\n%% not a cell\n%#ok\n\n%}", "BLKCOM BLKLINE BLKLINE BLKLINE BLKEND EOLFINAL"},
        {"%{\nnever closed", "BLKCOM BLKLINE"},
        {"x = [1\n%{\n2\n%}\n3]", "ID:x EQUALS LB INT:1 EOLROW BLKCOM BLKLINE BLKEND INT:3 RB EOLFINAL"},
    });
    // Every line inside is one token including its line end.
    const auto tokens = vtoktest::scan(u"%{\r\nab\r\n%}\r\n");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].length, 4u);
    EXPECT_EQ(tokens[1].length, 4u);
    EXPECT_EQ(tokens[2].length, 4u);

    VTOK tok;
    // Two opens and one close leave a depth of one, so the scan ends inside the outer comment.
    const std::u16string open = u"%{\n%{\n%}\n";
    tok.initialize(open.data(), static_cast<std::uint32_t>(open.size()), true);
    while (tok.next_token() != 0) {
    }
    EXPECT_TRUE(tok.in_block_comment(nullptr));
    // The state has to be saved before initialize starts the next text, which closes its comment.
    // In the last two checks nullptr asks about the tokenizer's present state, a pointer about the
    // state it points to.
    const VTOK::State saved = tok.state();
    const std::u16string closed = u"%{\n%}\n";
    tok.initialize(closed.data(), static_cast<std::uint32_t>(closed.size()), true);
    while (tok.next_token() != 0) {
    }
    EXPECT_FALSE(tok.in_block_comment(nullptr));
    EXPECT_TRUE(tok.in_block_comment(&saved));
}

TEST(VtokRules, Continuations) {
    // When the text stops right after the dots there is no line end to take, yet EOLCONT is still
    // given, with EOLFINAL after it.
    expectRows({
        {"x = 1 + ...\n2", "ID:x EQUALS INT:1 PLUS CONT EOLCONT INT:2 EOLFINAL"},
        {"x = 1 + ... more\n2", "ID:x EQUALS INT:1 PLUS CONT COMMENT: more EOLCONT INT:2 EOLFINAL"},
        {"x = 1 + ...   \n2", "ID:x EQUALS INT:1 PLUS CONT COMMENT:    EOLCONT INT:2 EOLFINAL"},
        {"x = f(1, ... % note\n 2)", "ID:x EQUALS ID:f LP INT:1 COMMA CONT COMMENT: % note EOLCONT INT:2 RP EOLFINAL"},
        {"x = 1 ... %#ok<X>\n", "ID:x EQUALS INT:1 CONT PRAGMA: %#ok<X> EOLCONT"},
        {"x = 1...\n", "ID:x EQUALS INT:1 CONT EOLCONT"},
        {"x = 1 ...", "ID:x EQUALS INT:1 CONT EOLCONT EOLFINAL"},
        {"x = ....\n1", "ID:x EQUALS CONT COMMENT:. EOLCONT INT:1 EOLFINAL"},
        {"x = 'a...'", "ID:x EQUALS CHARVECTOR:'a...' EOLFINAL"},
        {"% a ...\nx", "COMMENT:% a ... EOL ID:x EOLFINAL"},
    });
    // The continuation's line end takes its characters but ends no statement.
    const auto tokens = vtoktest::scan(u"a ...\r\nb");
    // scan keeps blanks, so the tokens are a, the blank, the dots and then the line end at index
    // 3, with length 2 for CR LF.
    ASSERT_GE(tokens.size(), 4u);
    EXPECT_EQ(tokens[3].code, vtok::kContinuationLineEnd);
    EXPECT_EQ(tokens[3].length, 2u);
}

// An end is an index end when an indexing parenthesis or brace encloses it, also through further
// grouping as in "x((end))". In "(end)" nothing is indexed, so it stays a block end. After a dot
// it is a plain name, and as the name of a function being defined it gets EEND too.
TEST(VtokRules, IndexEndAgainstBlockEnd) {
    // A line end gives up an open parenthesis: in "f(x,\nend" the index doesn't reach the next
    // line, so that end is read as a block end.
    expectRows({
        {"x(end)", "ID:x LP EEND:end RP EOLFINAL"},
        {"x{end}", "ID:x LC EEND:end RC EOLFINAL"},
        {"x(end-1, :)", "ID:x LP EEND:end MINUS INT:1 COMMA COLON RP EOLFINAL"},
        {"x(a(end))", "ID:x LP ID:a LP EEND:end RP RP EOLFINAL"},
        {"x((end))", "ID:x LP LP EEND:end RP RP EOLFINAL"},
        {"x(1:end)(end)", "ID:x LP INT:1 COLON EEND:end RP LP EEND:end RP EOLFINAL"},
        {"(end)", "LP END RP EOLFINAL"},
        {"[1 end]", "LB INT:1 END RB EOLFINAL"},
        {"if x, y = 1; end", "IF ID:x COMMA ID:y EQUALS INT:1 SEMI END EOLFINAL"},
        {"s.end = 1", "ID:s DOT ID:end EQUALS INT:1 EOLFINAL"},
        {"x = s.end", "ID:x EQUALS ID:s DOT ID:end EOLFINAL"},
        {"y = x (end)", "ID:y EQUALS ID:x LP EEND:end RP EOLFINAL"},
        {"f(x,\nend", "ID:f LP ID:x COMMA EOL END EOLFINAL"},
        {"function r = end(o, k, n)\nend", "FUNCTION ID:r EQUALS EEND:end LP ID:o COMMA ID:k COMMA ID:n RP EOL END EOLFINAL"},
        {"function end\nend", "FUNCTION EEND:end EOL END EOLFINAL"},
        {"x = @(v) v(end)", "ID:x EQUALS AT LP ID:v RP ID:v LP EEND:end RP EOLFINAL"},
    });
}

// Class words are keywords only in a text scanned as a whole file whose first statement is
// classdef, and only where they open a statement. Comments and blank lines may come before
// classdef, but "x = 1;" may not. Inside a method, "m = methods(o)" and "methods = 1" use ordinary
// names.
TEST(VtokRules, KeywordContext) {
    // The arguments word must open a function body, where comments, blank lines and earlier
    // arguments blocks don't count as statements. Once "y = x;" has passed, the same word on its
    // own line is a name.
    expectRows({
        // Class words outside class files are names.
        {"properties = 1", "ID:properties EQUALS INT:1 EOLFINAL"},
        {"events(x)", "ID:events LP ID:x RP EOLFINAL"},
        // In a class file, at the start of a statement.
        {"classdef A\nmethods(Static)\nend\nmethods (Access = private)\nend\nend",
         "CLASSDEF ID:A EOL METHODS LP ID:Static RP EOL END EOL METHODS LP ID:Access EQUALS ID:private RP EOL END "
         "EOL END EOLFINAL"},
        {"% help\n\nclassdef A\nproperties\nend\nend", "COMMENT:% help EOL EOL CLASSDEF ID:A EOL PROPERTIES EOL END EOL END EOLFINAL"},
        {"classdef A\nmethods\nfunction f(o)\nm = methods(o);\nmethods = 1;\nx = methods.y;\nend\nend\nend",
         "CLASSDEF ID:A EOL METHODS EOL FUNCTION ID:f LP ID:o RP EOL ID:m EQUALS ID:methods LP ID:o RP SEMI EOL "
         "ID:methods EQUALS INT:1 SEMI EOL ID:x EQUALS ID:methods DOT ID:y SEMI EOL END EOL END EOL END EOLFINAL"},
        // Not when the first statement is something else.
        {"x = 1;\nclassdef A\nproperties\nend", "ID:x EQUALS INT:1 SEMI EOL CLASSDEF ID:A EOL ID:properties EOL END EOLFINAL"},
        // Nor in a fragment.
        // arguments: only at the start of a function body.
        {"function f(x)\n% doc\n\narguments\nx\nend\narguments (Output)\ny\nend\ny = x;\narguments\nend",
         "FUNCTION ID:f LP ID:x RP EOL COMMENT:% doc EOL EOL ARGUMENTS EOL ID:x EOL END EOL ARGUMENTS LP ID:Output RP "
         "EOL ID:y EOL END EOL ID:y EQUALS ID:x SEMI EOL ID:arguments EOL END EOLFINAL"},
        {"arguments\nx", "ID:arguments EOL ID:x EOLFINAL"},
        {"function f\narguments = 3;\nend", "FUNCTION ID:f EOL ID:arguments EQUALS INT:3 SEMI EOL END EOLFINAL"},
        {"function f, arguments\nend\nend", "FUNCTION ID:f COMMA ARGUMENTS EOL END EOL END EOLFINAL"},
        {"x = 1; if = 2", "ID:x EQUALS INT:1 SEMI RESERVED IF EQUALS INT:2 EOLFINAL"},
        {"for == 1", "FOR EQ INT:1 EOLFINAL"},
        {"x = s.for", "ID:x EQUALS ID:s DOT ID:for EOLFINAL"},
        {"global a b", "GLOBAL ID:a ID:b EOLFINAL"},
        {"try, catch err, end", "TRY COMMA CATCH ID:err COMMA END EOLFINAL"},
    });
    // Here classdef and both ends keep their codes, but properties turns into a name, where the
    // default of true would give PROPERTIES.
    EXPECT_EQ(vtoktest::dump(std::string_view("classdef A\nproperties\nend\nend"), false),
              "CLASSDEF ID:A EOL ID:properties EOL END EOL END EOLFINAL");
}

// A keyword has to match the whole name, letter case included. Digits and underscores continue a
// name, so end1 and end_ are single names and not END with something after it.
TEST(VtokRules, EveryKeywordAndItsNearNames) {
    // Before '=' each keyword is marked; the class and arguments words are
    // names there.
    expectRows({
        {"break = 1", "RESERVED BREAK EQUALS INT:1 EOLFINAL"},
        {"case = 1", "RESERVED CASE EQUALS INT:1 EOLFINAL"},
        {"catch = 1", "RESERVED CATCH EQUALS INT:1 EOLFINAL"},
        {"classdef = 1", "RESERVED CLASSDEF EQUALS INT:1 EOLFINAL"},
        {"continue = 1", "RESERVED CONTINUE EQUALS INT:1 EOLFINAL"},
        {"else = 1", "RESERVED ELSE EQUALS INT:1 EOLFINAL"},
        {"elseif = 1", "RESERVED ELSEIF EQUALS INT:1 EOLFINAL"},
        {"end = 1", "RESERVED END EQUALS INT:1 EOLFINAL"},
        {"for = 1", "RESERVED FOR EQUALS INT:1 EOLFINAL"},
        {"function = 1", "RESERVED FUNCTION EQUALS INT:1 EOLFINAL"},
        {"global = 1", "RESERVED GLOBAL EQUALS INT:1 EOLFINAL"},
        {"if = 1", "RESERVED IF EQUALS INT:1 EOLFINAL"},
        {"otherwise = 1", "RESERVED OTHERWISE EQUALS INT:1 EOLFINAL"},
        {"parfor = 1", "RESERVED PARFOR EQUALS INT:1 EOLFINAL"},
        {"persistent = 1", "RESERVED PERSISTENT EQUALS INT:1 EOLFINAL"},
        {"return = 1", "RESERVED RETURN EQUALS INT:1 EOLFINAL"},
        {"spmd = 1", "RESERVED SPMD EQUALS INT:1 EOLFINAL"},
        {"switch = 1", "RESERVED SWITCH EQUALS INT:1 EOLFINAL"},
        {"try = 1", "RESERVED TRY EQUALS INT:1 EOLFINAL"},
        {"while = 1", "RESERVED WHILE EQUALS INT:1 EOLFINAL"},
        {"arguments = 1", "ID:arguments EQUALS INT:1 EOLFINAL"},
        {"enumeration = 1", "ID:enumeration EQUALS INT:1 EOLFINAL"},
        {"events = 1", "ID:events EQUALS INT:1 EOLFINAL"},
        {"methods = 1", "ID:methods EQUALS INT:1 EOLFINAL"},
        {"properties = 1", "ID:properties EQUALS INT:1 EOLFINAL"},
        // Same first letter and length, a prefix, one letter more, other case.
        {"x = cache + ends + en + iff + fork + fo + functions + End + FOR + elseiff + whilst + tryst",
         "ID:x EQUALS ID:cache PLUS ID:ends PLUS ID:en PLUS ID:iff PLUS ID:fork PLUS ID:fo PLUS ID:functions PLUS "
         "ID:End PLUS ID:FOR PLUS ID:elseiff PLUS ID:whilst PLUS ID:tryst EOLFINAL"},
        {"x = a + e + endx + end_ + end1", "ID:x EQUALS ID:a PLUS ID:e PLUS ID:endx PLUS ID:end_ PLUS ID:end1 EOLFINAL"},
    });
}

// A dot belongs to the number unless it starts an operator: "1." is a double, but in "2.^x" the
// dot goes with ^ and 2 stays an integer. An i or j suffix makes a double, while "2pi" splits into
// 2 and pi. An e is taken as an exponent, so "1e" without digits is malformed.
TEST(VtokRules, Numbers) {
    // A suffix sets the width that a hex or binary value must fit. 0x1FFu8 is 511, above the 255
    // that eight bits hold, so it is malformed, while 0x1Fu8 is 31 and fits. Without a suffix, too
    // many digits give LONGHEX or LONGBINARY, but leading zeros don't count, so
    // 0x0000000000000000001 stays HEX.
    expectRows({
        {"1", "INT:1 EOLFINAL"},
        {"007", "INT:007 EOLFINAL"},
        {"1.5", "DOUBLE:1.5 EOLFINAL"},
        {"1.", "DOUBLE:1. EOLFINAL"},
        {".5", "DOUBLE:.5 EOLFINAL"},
        {"1e3", "DOUBLE:1e3 EOLFINAL"},
        {"1E+3", "DOUBLE:1E+3 EOLFINAL"},
        {"2.5e-10", "DOUBLE:2.5e-10 EOLFINAL"},
        {"1.e5", "DOUBLE:1.e5 EOLFINAL"},
        {"3i", "DOUBLE:3i EOLFINAL"},
        {"3j", "DOUBLE:3j EOLFINAL"},
        {"3I", "DOUBLE:3I EOLFINAL"},
        {"2.5e3J", "DOUBLE:2.5e3J EOLFINAL"},
        {"1e", "BADNUMBER:1e EOLFINAL"},
        {"1e+", "BADNUMBER:1e+ EOLFINAL"},
        {"1.2.3", "BADNUMBER:1.2.3 EOLFINAL"},
        {"1..2", "BADNUMBER:1..2 EOLFINAL"},
        {"2.^x", "INT:2 DOTEXP ID:x EOLFINAL"},
        {"2.*x", "INT:2 DOTMUL ID:x EOLFINAL"},
        {"2./x", "INT:2 DOTDIV ID:x EOLFINAL"},
        {"2.\\x", "INT:2 DOTLDIV ID:x EOLFINAL"},
        {"2.'", "INT:2 DOTTRANS EOLFINAL"},
        {"1.5.^2", "DOUBLE:1.5 DOTEXP INT:2 EOLFINAL"},
        {"1:.5:2", "INT:1 COLON DOUBLE:.5 COLON INT:2 EOLFINAL"},
        {"2pi", "INT:2 ID:pi EOLFINAL"},
        {"0x1F", "HEX:0x1F EOLFINAL"},
        {"0XffS16", "HEX:0XffS16 EOLFINAL"},
        {"0x1Fu8", "HEX:0x1Fu8 EOLFINAL"},
        {"0b101", "BINARY:0b101 EOLFINAL"},
        {"0B1s8", "BINARY:0B1s8 EOLFINAL"},
        {"0x", "BADHEXBIN:0x EOLFINAL"},
        {"0xG1", "BADHEXBIN:0xG1 EOLFINAL"},
        {"0x1Fu7", "BADHEXBIN:0x1Fu7 EOLFINAL"},
        {"0x1FFu8", "BADHEXBIN:0x1FFu8 EOLFINAL"},
        {"0b102", "BADHEXBIN:0b102 EOLFINAL"},
        {"0b111111111u8", "BADHEXBIN:0b111111111u8 EOLFINAL"},
        {"0x10000000000000000", "LONGHEX:0x10000000000000000 EOLFINAL"},
        {"0x0000000000000000001", "HEX:0x0000000000000000001 EOLFINAL"},
        {"0b11111111111111111111111111111111111111111111111111111111111111111",
         "LONGBINARY:0b11111111111111111111111111111111111111111111111111111111111111111 EOLFINAL"},
        {"x = 1;", "ID:x EQUALS INT:1 SEMI EOLFINAL"},
        {"a(1).b", "ID:a LP INT:1 RP DOT ID:b EOLFINAL"},
    });
}

// At the start of a statement ! takes the rest of the line, quotes and percent signs included, and
// a semicolon ahead of it also makes a start. Elsewhere a lone ! is flagged, and != is one flagged
// token, after which the right side is scanned as usual.
TEST(VtokRules, FlaggedOperatorsAndShellEscape) {
    expectRows({
        {"a != b", "ID:a BANGEQ ID:b EOLFINAL"},
        {"if a!=b", "IF ID:a BANGEQ ID:b EOLFINAL"},
        {"a..b", "ID:a DOTDOT ID:b EOLFINAL"},
        {"x = a.. + 1", "ID:x EQUALS ID:a DOTDOT PLUS INT:1 EOLFINAL"},
        {"!ls -l", "BANG:!ls -l EOLFINAL"},
        {"  !echo 'a' % not a comment\nx", "BANG:!echo 'a' % not a comment EOL ID:x EOLFINAL"},
        {"x = 1; !dir", "ID:x EQUALS INT:1 SEMI BANG:!dir EOLFINAL"},
        {"x = !y", "ID:x EQUALS BADBANG ID:y EOLFINAL"},
        {"a ~= b", "ID:a NE ID:b EOLFINAL"},
        {"a = ~b", "ID:a EQUALS NOT ID:b EOLFINAL"},
        {"a <= b >= c == d", "ID:a LE ID:b GE ID:c EQ ID:d EOLFINAL"},
        {"a & b | c && d || e", "ID:a AND ID:b OR ID:c ANDAND ID:d OROR ID:e EOLFINAL"},
        {"a * b / c \\ d ^ e", "ID:a MUL ID:b DIV ID:c LDIV ID:d EXP ID:e EOLFINAL"},
        {"s.(f)", "ID:s DOT LP ID:f RP EOLFINAL"},
        {"m = ?pkg.C", "ID:m EQUALS QUEST ID:pkg DOT ID:C EOLFINAL"},
    });
}

// The marker needs a keyword at the start of a statement with a single = after it. In "y = end"
// the keyword stands on the other side, so it is not marked.
TEST(VtokRules, ReservedWordMarker) {
    expectRows({
        {"end = 3", "RESERVED END EQUALS INT:3 EOLFINAL"},
        {"  for  = 1:3", "RESERVED FOR EQUALS INT:1 COLON INT:3 EOLFINAL"},
        {"x = 1, while = 2", "ID:x EQUALS INT:1 COMMA RESERVED WHILE EQUALS INT:2 EOLFINAL"},
        {"if x == 1, end", "IF ID:x EQ INT:1 COMMA END EOLFINAL"},
        {"y = end", "ID:y EQUALS END EOLFINAL"},
    });
    // The marker takes no room.
    const auto tokens = vtoktest::scan(u"end = 3");
    // Both tokens start at 0, since the marker's length of 0 doesn't move the position, and the
    // lengths still add up to the text's size.
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].code, vtok::kReservedWordMarker);
    EXPECT_EQ(tokens[0].length, 0u);
    EXPECT_EQ(tokens[1].code, vtok::kEnd);
    EXPECT_EQ(tokens[1].start, 0u);
    EXPECT_EQ(tokens[1].length, 3u);
    // A marked keyword opens no block: the end after it still closes the if.
    EXPECT_EQ(vtoktest::dump(std::string_view("if = 1\nx(end)")), "RESERVED IF EQUALS INT:1 EOL ID:x LP EEND:end RP EOLFINAL");
}

// The place of a character decides: in "x = a $ b" the $ is flagged, but "a $ b" is a command and
// takes it as a word. Quoted texts and comments likewise accept letters outside ASCII. An
// underscore can't begin a name, so "_b" gives BADCHAR and then b.
TEST(VtokRules, InvalidCharacters) {
    expectRows({
        {"x = a $ b", "ID:x EQUALS ID:a BADCHAR ID:b EOLFINAL"},
        {"a $ b", "ID:a DUAL:$ DUAL:b EOLFINAL"},
        {"a = _b", "ID:a EQUALS BADCHAR ID:b EOLFINAL"},
        {"x = 1 # c", "ID:x EQUALS INT:1 BADCHAR ID:c EOLFINAL"},
        {"x = `", "ID:x EQUALS BADCHAR EOLFINAL"},
        {"x\x01", "ID:x BADCONTROL EOLFINAL"},
        {"x\xc2\xa0= 1", "ID:x BADSPACE EQUALS INT:1 EOLFINAL"},
        {"x = caf\xc3\xa9", "ID:x EQUALS ID:caf BADNONASCII EOLFINAL"},
        {"x = '\xc3\xa9'", "ID:x EQUALS CHARVECTOR:'\xc3\xa9' EOLFINAL"},
        {"x = 1 % \xc3\xa9", "ID:x EQUALS INT:1 COMMENT:% \xc3\xa9 EOLFINAL"},
        {"\xf0\x9f\x98\x80", "BADNONASCII EOLFINAL"},
        {"\xe2\x80\x83x", "BADSPACE ID:x EOLFINAL"},
        {"\xe2\x80\x83hold on", "BADSPACE ID:hold DUAL:on EOLFINAL"},
    });
    // U+1F600 is a surrogate pair in UTF-16; one token spans both units, so the character is
    // flagged once.
    const auto tokens = vtoktest::scan(u"\U0001F600");
    ASSERT_GE(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].length, 2u);
    const std::u16string vt = u"a\vb";
    EXPECT_EQ(vtoktest::scan(vt)[1].code, vtok::kInvalidSpace);
}

// Quoted texts and identifiers longer than the units the scan takes at a
// time, each at every offset of its start, so that quotes, doubled quotes
// and line ends fall at every place of a step.
TEST(VtokRules, LongTextsAtEveryOffset) {
    // After an opening quote the others are taken in pairs: 'abcdefgh''' closes because one more
    // quote follows the pair, while 'abcdefghijklmnopqrst'' ends in a pair and is unterminated. A
    // quote of the other kind is plain text and must not end the token.
    const Row rows[] = {
        {"'abcdefghijklmnop'", "CHARVECTOR:'abcdefghijklmnop' EOLFINAL"},
        {"'abcdefg''hijklmnopq'", "CHARVECTOR:'abcdefg''hijklmnopq' EOLFINAL"},
        {"'abcdefgh'''", "CHARVECTOR:'abcdefgh''' EOLFINAL"},
        {"'abc\"defghijklmno'", "CHARVECTOR:'abc\"defghijklmno' EOLFINAL"},
        {"\"abcdefghij\"\"klmnop\"", "STRING:\"abcdefghij\"\"klmnop\" EOLFINAL"},
        {"\"abc'defghijklmnop\"", "STRING:\"abc'defghijklmnop\" EOLFINAL"},
        {"'abcdefghijklmn\nx", "BADCHARVECTOR:'abcdefghijklmn EOL ID:x EOLFINAL"},
        {"\"abcdefghijklmn\r\nx", "BADSTRING:\"abcdefghijklmn EOL ID:x EOLFINAL"},
        {"'abcdefghijklmnopqrstu", "BADCHARVECTOR:'abcdefghijklmnopqrstu EOLFINAL"},
        {"'abcdefghijklmnopqrst''", "BADCHARVECTOR:'abcdefghijklmnopqrst'' EOLFINAL"},
        {"abcdefghijklmnopqrstu", "ID:abcdefghijklmnopqrstu EOLFINAL"},
        {"abcdefghijklmnopqrst_9\n", "ID:abcdefghijklmnopqrst_9 EOL"},
        {"abcdefghij\u00E9", "ID:abcdefghij BADNONASCII EOLFINAL"},
    };
    for (const Row& r : rows) {
        // Shifts 0 to 9 give ten neighbouring starts, and dump leaves the blanks out, so one
        // expected line serves them all.
        for (int shift = 0; shift <= 9; ++shift) {
            // Blanks ahead of a statement leave the tokens as they are.
            const std::string source = std::string(static_cast<std::size_t>(shift), ' ') + r.source;
            EXPECT_EQ(vtoktest::dump(source), r.tokens) << "source: " << source;
        }
    }
}

}  // namespace
