// Error recovery: the repairs in their order, the error report and its cap,
// error-token recovery, and the mode-1 re-parse by indentation.
#include <gtest/gtest.h>

#include <string>

#include "ParserTestSupport.hpp"

using namespace parsertest;
using ca::core::Parser;
namespace code = ca::core::syntaxCode;

namespace {

// A parse over hand-made tokens; positions follow the source text.
struct TokenParse {
    // Members are destroyed in reverse order, so the parser goes before the pool, and the pool
    // before the map and code it was built over. Keep the token list and pool declared above the
    // parser, which receives plain pointers to both.
    ca::utils::CodeManager code;
    ca::astapi::LineColumnMap map;
    std::unique_ptr<ca::core::TreeNodePool> pool;
    ListTokens t;
    std::unique_ptr<Parser> parser;

    explicit TokenParse(const std::u16string& text) {
        code.setSourceText(text);
        code.attach();
        map.build(text);
        pool = std::make_unique<ca::core::TreeNodePool>(&code, &map);
        parser = std::make_unique<Parser>(&code, &t, &map, pool.get());
    }
    // Appends in reading order. pos is 1-based in the source text and len may be 0, as for the
    // end-of-input token. The YYEOI must be added last, because ListTokens keeps returning its
    // final entry once it gets there.
    TreeNode* tok(TKIND k, std::uint32_t pos, std::uint32_t len) {
        TreeNode* n = pool->newNode(k, 0, pos, len);
        t.tokens.push_back(n);
        return n;
    }
    // Good for one run per object: parser->reset() does not rewind t.next, so a second run would
    // start at the end of the list.
    int run(int mode = 0) {
        parser->reset();
        parser->setOptions(false, false);
        return parser->parseTokens(mode);
    }
};

}  // namespace

// The line end arrives while the call is still open. The record holds the token found in place of
// the bracket first and the opening bracket second. The call prints as PRINT because no semicolon
// follows it.
TEST(Recovery, CallCutOffByLineEndGetsRP) {
    Parse p("f(a, b\nx = 1;\n");
    ASSERT_EQ(p.result, 1);
    ASSERT_EQ(p.codes(), (std::vector<std::uint32_t>{code::InsertedRP}));
    const auto* d = p.find(code::InsertedRP);
    ASSERT_EQ(d->nodes.size(), 2u);
    EXPECT_EQ(d->nodes[0]->kind, TKIND::EOL);
    EXPECT_EQ(d->nodes[1]->kind, TKIND::LP);
    EXPECT_EQ(dumpChain(p.root()), "PRINT(LP(f, a b), _) EXPR(EQUALS(x, 1), _)");
    // The call was completed with an inserted token: its range is excluded.
    EXPECT_TRUE(p.root()->left->isMock());
    // The excluded range starts at position 1, the start of the repaired statement. A repair gives
    // a diagnostic but does not raise errorCount, which counts syntax errors.
    ASSERT_FALSE(p.parser->insertedRanges.empty());
    EXPECT_EQ(p.parser->insertedRanges.front().first, 1u);
    EXPECT_EQ(p.parser->errorCount, 0u);
}

TEST(Recovery, ClosingBracketRepairs) {
    struct Case {
        const char* source;
        std::uint32_t code;
        TKIND opener;
    };
    const Case cases[] = {
        {"x = [1, 2\n", code::InsertedRB, TKIND::LB},
        {"x = {1, 2\n", code::InsertedRC, TKIND::LC},
        {"x = c{1\n", code::InsertedRC, TKIND::CELL},  // the LC token, turned CELL
        // RP is tried first: inside a call inside a matrix the RP comes back.
        {"x = [f(1 ]\n", code::InsertedRP, TKIND::LP},
    };
    // nodes[1] is the bracket left open, so its kind shows which opener was paired with the
    // repair. In the last case the RP goes in before the ], which can then close the matrix as
    // written, and no syntax error is left.
    for (const Case& c : cases) {
        Parse p(c.source);
        EXPECT_EQ(p.result, 1) << c.source;
        ASSERT_TRUE(p.hasCode(c.code)) << c.source;
        EXPECT_EQ(p.find(c.code)->nodes[1]->kind, c.opener) << c.source;
        EXPECT_FALSE(p.hasCode(code::SyntaxError)) << c.source;
    }
}

// Two tokens are missing before else: the RP of f(1 and a statement end. The second insertion
// leaves no record of its own, so the code list holds the RP alone. The ELSE must still hang
// beside the head of the same IF.
TEST(Recovery, LineEndInsertedAfterRepairedBracketBeforeKeyword) {
    Parse p("if x, y = f(1 else, z = 2;\nend\n");
    ASSERT_EQ(p.result, 1);
    EXPECT_EQ(p.codes(), (std::vector<std::uint32_t>{code::InsertedRP}));
    ASSERT_EQ(p.root()->kind, TKIND::IF);
    EXPECT_EQ(p.root()->left->next->kind, TKIND::ELSE);
}

TEST(Recovery, EndWordWhereAnIdentifierIsNeeded) {
    Parse p("x = a(@end);\n");
    ASSERT_TRUE(p.hasCode(code::EndAsName));
    // The recorded node is the end token itself, now of kind ID. It must also have lost its
    // end-index meaning, or later users of the tree would take it for an index into a.
    TreeNode* n = p.find(code::EndAsName)->nodes.front();
    EXPECT_EQ(n->kind, TKIND::ID);
    EXPECT_FALSE(n->isEndIndex());
    EXPECT_FALSE(p.hasCode(code::SyntaxError));
}

// Mode 0 still returns 1 here, since the inserted END completes the tree. It also sets
// reparseWanted, because at the end of the file it cannot tell where the block was meant to stop.
TEST(Recovery, IfWithoutEndAtEndOfFile) {
    Parse p("if x\n  y = 1;\n");
    EXPECT_EQ(p.result, 1);
    ASSERT_TRUE(p.hasCode(code::EndOfFileInBlock));
    EXPECT_EQ(p.find(code::EndOfFileInBlock)->nodes.front()->kind, TKIND::IF);
    EXPECT_TRUE(p.parser->reparseWanted);
    ASSERT_EQ(p.root()->kind, TKIND::IF);
    // The inserted END sits at the end of the last line end.
    EXPECT_EQ(p.root()->value, 13u);
    EXPECT_TRUE(p.root()->isMock());
    // A block closed by an inserted END excludes no source range.
    EXPECT_TRUE(p.parser->insertedRanges.empty());
}

TEST(Recovery, FunctionInsideClassOutsideMethods) {
    Parse p("classdef C\n  function f\n  end\nend\n");
    ASSERT_TRUE(p.hasCode(code::FunctionInClass));
    EXPECT_EQ(p.find(code::FunctionInClass)->nodes.front()->kind, TKIND::FUNCTION);
    EXPECT_TRUE(p.parser->reparseWanted);
}

// The two end words in the source close properties and classdef, so both the function and the
// methods block are still open when properties arrives. Each gets its own record.
TEST(Recovery, PropertiesInsideAnOpenMethod) {
    Parse p(
        "classdef C\n"
        "  methods\n"
        "    function f(o)\n"
        "      x = 1;\n"
        "  properties\n"
        "    p\n"
        "  end\n"
        "end\n");
    std::vector<const ca::core::SyntaxDiagnostic*> thirty;
    for (const auto& d : p.parser->diagnosticList())
        if (d.code == code::KeywordAfterOpenBlock) thirty.push_back(&d);
    // Records come from the innermost block outwards: FUNCTION, then METHODS. Both share the same
    // PROPERTIES node as the keyword that revealed the open block.
    ASSERT_EQ(thirty.size(), 2u);
    EXPECT_EQ(thirty[0]->nodes[0]->kind, TKIND::FUNCTION);
    EXPECT_EQ(thirty[0]->nodes[1]->kind, TKIND::PROPERTIES);
    EXPECT_EQ(thirty[1]->nodes[0]->kind, TKIND::METHODS);
    EXPECT_EQ(thirty[1]->nodes[1], thirty[0]->nodes[1]);
    EXPECT_TRUE(p.parser->reparseWanted);
    EXPECT_EQ(p.result, 1);
}

// Each of the 1003 lines is broken by its second equals sign. Numbers 1 to 1000 are recorded, the
// next one adds a single TooManyErrors, and the rest are counted without a record.
TEST(Recovery, ReportedErrorsAreCappedAtOneThousand) {
    std::string src;
    for (int i = 0; i < 1003; ++i) src += "x = = 1;\n";
    Parse p(src.c_str());
    int forty3 = 0, forty5 = 0;
    for (auto c : p.codes()) {
        forty3 += c == code::SyntaxError;
        forty5 += c == code::TooManyErrors;
    }
    EXPECT_EQ(forty3, 1000);
    EXPECT_EQ(forty5, 1);
    EXPECT_EQ(p.parser->errorCount, 1003u);
    ASSERT_NE(p.find(code::TooManyErrors), nullptr);
    // The cap notice belongs to no place in the source, so it carries the null node. Code that
    // reads the first node of a record has to allow for that.
    EXPECT_TRUE(ca::core::isNull(p.find(code::TooManyErrors)->nodes.front()));
}

TEST(Recovery, ErrorTokenRecoveryDiscardsToTheNextStatement) {
    Parse p("x = = 1;\ny = 2;\n");
    EXPECT_EQ(p.result, 1);
    EXPECT_EQ(p.codes(), (std::vector<std::uint32_t>{code::SyntaxError}));
    // Position 5 is the second equals sign: x is at 1, the first sign at 3. The record points to
    // the token that could not be accepted, not to the start of the statement.
    EXPECT_EQ(p.find(code::SyntaxError)->nodes.front()->getPos(), 5u);
    // The broken statement is dropped; the next one is kept.
    EXPECT_EQ(dumpChain(p.root()), "EXPR(EQUALS(y, 2), _)");
    // The discarded tokens held no block keyword, so the nesting of blocks can still be relied on.
    EXPECT_FALSE(p.parser->blockStructureError);
}

// The end closes nothing, so recovery throws it away. Dropping a block keyword sets
// blockStructureError, in contrast to the plain tokens dropped in the test above.
TEST(Recovery, DiscardedBlockKeywordsMarkTheBlockStructure) {
    Parse p("x = 1;\nend\ny = 2;\n");
    EXPECT_TRUE(p.hasCode(code::SyntaxError));
    EXPECT_TRUE(p.parser->blockStructureError);
}

// These cases use hand-made tokens where the list must stop without an EOL before YYEOI.
TEST(Recovery, EndOfInputRepairs) {
    // Missing final line end: an EOL is inserted.
    {
        TokenParse tp(u"x=1");
        tp.tok(TKIND::ID, 1, 1);
        tp.tok(TKIND::EQUALS, 2, 1);
        tp.tok(TKIND::INT, 3, 1);
        tp.tok(TKIND::YYEOI, 3, 0);
        EXPECT_EQ(tp.run(), 1);
        // Supplying the final line end is silent: a file without one is not an error. The
        // statement then ends without a semicolon, hence PRINT.
        EXPECT_TRUE(tp.parser->getDiagnostics().empty());
        EXPECT_EQ(tp.parser->getRoot()->kind, TKIND::PRINT);
    }
    // Nothing to insert: code 12 and result 0.
    {
        TokenParse tp(u"x=");
        tp.tok(TKIND::ID, 1, 1);
        tp.tok(TKIND::EQUALS, 2, 1);
        TreeNode* eoi = tp.tok(TKIND::YYEOI, 2, 0);
        // After the equals sign an expression is needed, and a line end cannot stand in for it.
        // The parse gives up with 0 and records the end-of-input token itself.
        EXPECT_EQ(tp.run(), 0);
        ASSERT_EQ(tp.parser->getDiagnostics().size(), 1u);
        EXPECT_EQ(tp.parser->getDiagnostics().front().code, code::IncompleteAtEnd);
        EXPECT_EQ(tp.parser->getDiagnostics().front().nodes.front(), eoi);
    }
    // An unterminated block comment is closed (comments kept).
    {
        Parse p("x = 1;\n%{\nnote\n", true);
        EXPECT_EQ(p.result, 1);
        TreeNode* last = p.root()->next;
        ASSERT_FALSE(ca::core::isNull(last));
        EXPECT_EQ(last->kind, TKIND::BLKCOM);
        EXPECT_TRUE(last->isMock());
    }
}

// The stray ) starts recovery, which discards up to the line end and takes the end word with it.
// The IF is therefore open at the end of input although the source has an end for it.
TEST(Recovery, EndOfInputAfterBlockStructureError) {
    // An END discarded by recovery breaks the block structure; the open IF
    // at the end then records code 49 instead of inserting an END.
    Parse p("if x\n  y = ) end\n");
    EXPECT_EQ(p.result, 0);
    EXPECT_TRUE(p.parser->blockStructureError);
    EXPECT_TRUE(p.hasCode(code::IncompleteAfterBlockError));
    EXPECT_FALSE(p.hasCode(code::EndOfFileInBlock));
}

// An ERR token stands for text the scanner already rejected. The parser recovers from it as from
// other errors but neither records nor counts it. The return value is left unchecked, as the test
// is about the records.
TEST(Recovery, ErrTokensAreNotReportedAgain) {
    TokenParse tp(u"x = $;\n");
    tp.tok(TKIND::ID, 1, 1);
    tp.tok(TKIND::EQUALS, 3, 1);
    tp.tok(TKIND::ERR, 5, 1);
    tp.tok(TKIND::SEMI, 6, 1);
    tp.tok(TKIND::EOL, 7, 1);
    tp.tok(TKIND::YYEOI, 7, 0);
    tp.run();
    for (const auto& d : tp.parser->getDiagnostics()) EXPECT_NE(d.code, code::SyntaxError);
    EXPECT_EQ(tp.parser->errorCount, 0u);
}

// ---- mode 1 ----

TEST(Recovery, ModeOneClosesBlocksByIndentation) {
    // The last argument permits mode 1, which runs if mode 0 sets reparseWanted. result1 stays -1
    // otherwise, so the assertion below tells a skipped second parse from a failed one.
    Parse p("if x\n  y = 1;\nz = 2;\n", false, false, true);
    ASSERT_NE(p.result1, -1);  // mode 0 asked for the second parse
    EXPECT_EQ(p.result1, 1);
    // The list now belongs to mode 1, since reparse resets the parser first. z stands in column 1,
    // the column of the if, so the block closes at the line end before it and not at the end of
    // the file.
    ASSERT_TRUE(p.hasCode(code::IndentEnd));
    const auto* d = p.find(code::IndentEnd);
    EXPECT_EQ(d->nodes[0]->kind, TKIND::IF);
    EXPECT_EQ(d->nodes[1]->kind, TKIND::EOL);
    EXPECT_FALSE(p.hasCode(code::EndOfFileInBlock));
    EXPECT_FALSE(p.parser->blockStructureError);
    EXPECT_EQ(dumpChain(p.root()), "IF(IFHEAD(x, EXPR(EQUALS(y, 1), _)), _) EXPR(EQUALS(z, 2), _)");
}

// The if is in column 3 and the else in column 2. By indentation alone the else would close the
// block and then have no IF to belong to.
TEST(Recovery, ModeOneLeavesClausesJustLeftOfTheirBlock) {
    // An ELSE one column left of its IF stays in the IF.
    Parse p("  if x\n    y = 1;\n else\n    z = 2;\n", false, false, true);
    EXPECT_EQ(p.result1, 1);
    ASSERT_EQ(p.root()->kind, TKIND::IF);
    EXPECT_EQ(p.root()->left->next->kind, TKIND::ELSE);
    // The only insertion is at the end of the file.
    int n = 0;
    for (auto c : p.codes()) n += c == code::IndentEnd;
    EXPECT_EQ(n, 1);
}

// The source has three end words, for b, methods and classdef, and none for a. Since function b
// starts in the same column as function a, indentation closes a there and the remaining words pair
// up correctly.
TEST(Recovery, ModeOneClosesAMethodAtTheNextMethod) {
    const char* src =
        "classdef C\n"
        "  methods\n"
        "    function a(o)\n"
        "      x = 1;\n"
        "    function b(o)\n"
        "      y = 2;\n"
        "    end\n"
        "  end\n"
        "end\n";
    Parse p(src, false, false, true);
    ASSERT_NE(p.result1, -1);
    EXPECT_EQ(p.result1, 1);
    ASSERT_TRUE(p.hasCode(code::IndentEnd));
    // Walks from the recorded FUNCTION node down to its name, to show that a was closed and not b.
    EXPECT_EQ(ca::text::toUtf8(p.textOf(p.find(code::IndentEnd)->nodes[0]->left->right->left)), "a");
    EXPECT_FALSE(p.parser->blockStructureError);
    EXPECT_EQ(p.parser->getFileType(), Parser::kClassFile);
}

// The comment and the cell marker stand in column 1 like the if. If their column counted, the IF
// would be closed before z = 2 and the real end would be left over.
TEST(Recovery, ModeOneIgnoresCommentsAndCellMarkers) {
    Parse p("if x\n  y = 1;\n% note\n%% cell\n  z = 2;\nend\n", true, true);
    // Mode 1 run directly on a file that needs no repair.
    p.reparse(true, true);
    // reparse clears the pool, so nodes taken from the first parse must not be used after it.
    EXPECT_EQ(p.result1, 1);
    EXPECT_FALSE(p.hasCode(code::IndentEnd));
    EXPECT_TRUE(p.codes().empty());
}

// The %{ is in column 1, where ordinary code would close the IF.
TEST(Recovery, ModeOneInsideAnUnfinishedBlockComment) {
    Parse p("if x\n  y = 1;\n%{\nnote\n", true, false, true);
    EXPECT_EQ(p.result1, 1);
    // No insertion while the block comment is open; one at the end.
    int n = 0;
    for (const auto& d : p.parser->diagnosticList())
        if (d.code == code::IndentEnd) {
            ++n;
            EXPECT_EQ(d.nodes[0]->kind, TKIND::IF);
        }
    EXPECT_EQ(n, 1);
}

// Random token soups: every parse ends, in both modes, without a broken
// invariant.
TEST(Recovery, RandomSourcesNeverBreakAnInvariant) {
    // Fragments are joined without separators, so neighbours can fuse: "end" followed by "1" scans
    // as one name, while "end\n" stays a keyword.
    const char* fragments[] = {"if ", "else ", "elseif ", "end", "for k=1:3", "while ", "switch ", "case ", "otherwise ",
                            "try ", "catch ", "function ", "classdef ", "properties ", "methods ", "events ",
                            "enumeration ", "arguments ", "spmd ", "parfor ", "(", ")", "[", "]", "{", "}", "x",
                            "y.z", " = ", "==", "1", "2.5", "'s'", "\"t\"", ",", ";", "\n", "\n  ", "@", "@(a) ",
                            "~", " - ", "+", ":", "^", "'", "% c\n", "%% cell\n", "%{\n", "%}\n", "...\n", "!ls\n",
                            "return", "global g", "end\n", "f(", "a{", "[1 2; 3 4]", "<", "&", "||"};
    const std::size_t n = sizeof(fragments) / sizeof(fragments[0]);
    // A fixed seed gives the same sources on each run. The generator returns its high bits because
    // the low bits of such a sequence repeat after short periods. Changing the fragment list
    // changes the sources too.
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>(seed >> 33);
    };
    for (int round = 0; round < 1500; ++round) {
        std::string src;
        // Between 1 and 40 fragments. Comments are kept in every second round and cell markers in
        // every third, so the option pairs repeat every six rounds.
        const std::size_t len = 1 + next() % 40;
        for (std::size_t i = 0; i < len; ++i) src += fragments[next() % n];
        const bool comments = round % 2 == 0;
        try {
            Parse p(src.c_str(), comments, round % 3 == 0, true);
            // Broken sources are expected, so both 0 and 1 pass. What fails the test is another
            // result or an exception from the parse.
            EXPECT_TRUE(p.result == 0 || p.result == 1) << src;
        } catch (const ca::core::CannotContinueAnalysis&) {
            // The scanner abandons some texts; not the parser's business.
        } catch (const std::exception& e) {
            // Prints the source so that a failing soup can be copied into a test of its own.
            ADD_FAILURE() << e.what() << " on:\n" << src;
        }
    }
}
