// The parse driver: acceptance, file types, precedence through real source,
// the comment queue, cell markers, the stack limit and OLDFUN above depth 16.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ParserTestSupport.hpp"
#include "core/Loggers.hpp"
#include "parsing/Grammar.hpp"

using namespace parsertest;
using ca::core::Parser;
namespace code = ca::core::syntaxCode;

TEST(ParseDriver, EmptyFileReducesRuleEight) {
    Parse p("");
    EXPECT_EQ(p.result, 1);
    EXPECT_TRUE(ca::core::isNull(p.root()));
    EXPECT_EQ(p.parser->getFileType(), Parser::kScript);
    EXPECT_TRUE(p.codes().empty());
}

TEST(ParseDriver, OneAssignmentScript) {
    Parse p("x = 1\n");
    ASSERT_EQ(p.result, 1);
    EXPECT_EQ(p.parser->getFileType(), Parser::kScript);
    EXPECT_EQ(dumpChain(p.root()), "PRINT(EQUALS(x, 1), _)");
    // The statement's value is the end of its line end.
    EXPECT_EQ(p.root()->value, 6u);
    EXPECT_TRUE(p.codes().empty());
}

TEST(ParseDriver, ExpressionGrouping) {
    struct Case {
        const char* source;
        const char* tree;
    };
    const Case cases[] = {
        {"a - b - c;", "EXPR(MINUS(MINUS(a, b), c), _)"},
        {"a ^ b ^ c;", "EXPR(EXP(EXP(a, b), c), _)"},
        {"-a ^ b;", "EXPR(UMINUS(EXP(a, b), _), _)"},
        {"a ^ b';", "EXPR(TRANS(EXP(a, b), _), _)"},
        {"-a * b;", "EXPR(MUL(UMINUS(a, _), b), _)"},
        {"~a == b;", "EXPR(EQ(NOT(a, _), b), _)"},
        {"a:b:c;", "EXPR(COLON(COLON(a, b), c), _)"},
        {"a < b:c;", "EXPR(LT(a, COLON(b, c)), _)"},
        {"a | b & c;", "EXPR(OR(a, AND(b, c)), _)"},
        {"a || b && c;", "EXPR(OROR(a, ANDAND(b, c)), _)"},
        {"f = @(x) x + 1 * y;", "EXPR(EQUALS(f, ANON(x, PLUS(x, MUL(1, y)))), _)"},
        {"a ^ -b ^ c;", "EXPR(EXP(EXP(a, UMINUS(b, _)), c), _)"},
    };
    for (const Case& c : cases) {
        Parse p(c.source);
        ASSERT_EQ(p.result, 1) << c.source;
        EXPECT_EQ(dumpChain(p.root()), c.tree) << c.source;
    }
}

TEST(ParseDriver, FileTypes) {
    struct Case {
        const char* source;
        std::uint32_t type;
    };
    const Case cases[] = {
        {"x = 1;\n", Parser::kScript},
        {"function f\nx = 1;\nfunction g\ny = 2;\n", Parser::kFunctionFile},
        {"function f\nend\nfunction g\nend\n", Parser::kFunctionFile},
        {"classdef C\nend\n", Parser::kClassFile},
        {"% only a comment\n", Parser::kScript},
    };
    for (const Case& c : cases) {
        Parse p(c.source);
        EXPECT_EQ(p.result, 1) << c.source;
        EXPECT_EQ(p.parser->getFileType(), c.type) << c.source;
    }
}

TEST(ParseDriver, CommentsOnlyWithTheOption) {
    const char* src = "% head\nx = 1; % tail\n";
    Parse off(src);
    EXPECT_EQ(dumpChain(off.root()), "EXPR(EQUALS(x, 1), _)");
    Parse on(src, true);
    EXPECT_EQ(dumpChain(on.root()), "% head EXPR(EQUALS(x, 1), _) % tail");
}

TEST(ParseDriver, CellMarkers) {
    const char* src = "%% part one\nx = 1;\n";
    // Off: the marker is dropped; -com on and -cell off: it becomes a COMMENT;
    // both on: it stays a cell marker.
    Parse none(src);
    EXPECT_EQ(dumpChain(none.root()), "EXPR(EQUALS(x, 1), _)");
    Parse com(src, true, false);
    ASSERT_FALSE(ca::core::isNull(com.root()));
    EXPECT_EQ(com.root()->kind, TKIND::COMMENT);
    EXPECT_EQ(utf8(com.root()->text), "%% part one");
    Parse cell(src, true, true);
    EXPECT_EQ(cell.root()->kind, TKIND::CELLMARK);
}

TEST(ParseDriver, CommentInsideMatrixIsHeldBack) {
    Parse p("x = [1, 2 % note\n 3, 4];\ny = 2;\n", true);
    ASSERT_EQ(p.result, 1);
    EXPECT_TRUE(p.codes().empty()) << ::testing::PrintToString(p.codes());
    // The comment comes after the statement that holds the matrix.
    EXPECT_EQ(dumpChain(p.root()),
              "EXPR(EQUALS(x, LB(ROW(1 2, _) ROW(3 4, _), _)), _) % note EXPR(EQUALS(y, 2), _)");
}

TEST(ParseDriver, CellMarkerWhereNoCommentIsAllowedIsDropped) {
    // Inside brackets a cell marker cannot stand; it disappears silently.
    ListTokens t;
    ca::utils::CodeManager code;
    code.setSourceText(u"x=(1\n%% c\n)");
    code.attach();
    ca::astapi::LineColumnMap map(code.sourceText);
    ca::core::TreeNodePool pool(&code, &map);
    auto tok = [&](TKIND k, std::uint32_t pos, std::uint32_t len) {
        TreeNode* n = pool.newNode(k, 0, pos, len);
        t.tokens.push_back(n);
        return n;
    };
    tok(TKIND::ID, 1, 1);
    tok(TKIND::EQUALS, 2, 1);
    tok(TKIND::LP, 3, 1);
    tok(TKIND::INT, 4, 1);
    tok(TKIND::CELLMARK, 6, 4);
    tok(TKIND::RP, 11, 1);
    tok(TKIND::SEMI, 11, 0);
    tok(TKIND::YYEOI, 12, 0);
    Parser parser(&code, &t, &map, &pool);
    parser.reset();
    parser.setOptions(true, true);
    EXPECT_EQ(parser.parseTokens(0), 1);
    EXPECT_TRUE(parser.getDiagnostics().empty());
    EXPECT_EQ(dumpChain(parser.getRoot()), "EXPR(EQUALS(x, PARENS(1, _)), _)");
}

TEST(ParseDriver, UnusedKindIsASyntaxError) {
    ListTokens t;
    ca::utils::CodeManager code;
    code.setSourceText(u"x .( y\n");
    code.attach();
    ca::astapi::LineColumnMap map(code.sourceText);
    ca::core::TreeNodePool pool(&code, &map);
    TreeNode* x = pool.newNode(TKIND::ID, 0, 1, 1);
    TreeNode* dotlp = pool.newNode(TKIND::DOTLP, 0, 3, 2);
    TreeNode* y = pool.newNode(TKIND::ID, 0, 6, 1);
    TreeNode* eol = pool.newNode(TKIND::EOL, 0, 7, 1);
    TreeNode* eoi = pool.newNode(TKIND::YYEOI, 0, 8, 0);
    t.tokens = {x, dotlp, y, eol, eoi};
    Parser parser(&code, &t, &map, &pool);
    parser.reset();
    parser.setOptions(false, false);
    parser.parseTokens(0);
    ASSERT_FALSE(parser.getDiagnostics().empty());
    EXPECT_EQ(parser.getDiagnostics().front().code, code::SyntaxError);
    EXPECT_EQ(parser.getDiagnostics().front().nodes.front(), dotlp);
    EXPECT_EQ(parser.errorCount, 1u);
}

TEST(ParseDriver, StackLimitRecordsCodeThirteen) {
    // Each prefix minus holds one stack entry until the operand arrives;
    // brackets would hit the tokenizer's nesting limit first.
    auto chain = [](int n) {
        std::string src = "x = ";
        for (int i = 0; i < n; ++i) src += "- ";
        return src + "1;\n";
    };
    Parse p(chain(1200).c_str());
    EXPECT_EQ(p.result, 0);
    ASSERT_TRUE(p.hasCode(code::StackExhausted));
    EXPECT_EQ(p.find(code::StackExhausted)->nodes.front()->kind, TKIND::MINUS);
    // Within the limit the chain parses.
    Parse q(chain(900).c_str());
    EXPECT_EQ(q.result, 1);
    EXPECT_FALSE(q.hasCode(code::StackExhausted));
}

TEST(ParseDriver, FunctionAboveDepthSixteenBecomesOldFunction) {
    // Nested functions with END: the seventeenth open function's keyword
    // arrives as OLDFUN, and the parse fails with code 8.
    std::string src;
    for (int i = 0; i < 18; ++i) src += "function f" + std::to_string(i) + "\n";
    for (int i = 0; i < 18; ++i) src += "end\n";
    Parse p(src.c_str());
    EXPECT_EQ(p.result, 0);
    EXPECT_TRUE(p.hasCode(code::FunctionsTooDeep));
    // Sixteen nested functions are fine.
    std::string ok;
    for (int i = 0; i < 16; ++i) ok += "function f" + std::to_string(i) + "\n";
    for (int i = 0; i < 16; ++i) ok += "end\n";
    Parse q(ok.c_str());
    EXPECT_EQ(q.result, 1);
    EXPECT_FALSE(q.hasCode(code::FunctionsTooDeep));
    EXPECT_EQ(q.parser->getFileType(), Parser::kFunctionFile);
}

TEST(ParseDriver, ResetClearsResults) {
    Parse p("x = (1\n");
    EXPECT_FALSE(p.parser->getDiagnostics().empty());
    p.parser->reset();
    EXPECT_TRUE(p.parser->getDiagnostics().empty());
    EXPECT_EQ(p.parser->getFileType(), Parser::kUndetermined);
    EXPECT_EQ(p.parser->errorCount, 0u);
    EXPECT_FALSE(p.parser->reparseWanted);
    EXPECT_TRUE(p.parser->insertedRanges.empty());
}

TEST(ParseDriver, TracesDoNotChangeTheResult) {
    // The traced parse takes every token through the queues of inserted and
    // held-back tokens; the quiet one straight from the scanner when both
    // are empty. Inserted tokens and held-back comments, alone, together
    // and one after the other, come out the same either way, and so do the
    // chains of unit reductions that the quiet parse takes in one step.
    struct Case {
        const char* text;
        bool comments;
    };
    int withInsertedRanges = 0;
    for (const Case& c : {Case{"y = (1\n", false}, Case{"y = (1\n", true},
                          Case{"x = [1, 2 % a\n 3];\ny = (1 % b\nz = 2;\n", true},
                          Case{"x = f(1, [2 % a\n 3] % b\nif x, y = {1 % c\nend\n", true},
                          Case{"function f(x)\n  y = (x % a\n  z = [1 % b\nend\n", true},
                          Case{"function f(x)\n  y = (x % a\n  z = [1 % b\nend\n", false},
                          // Unit reductions of inserted tokens at the end of input.
                          Case{"x = a.b(1);\nbreak", false}, Case{"function f\n  return", true},
                          Case{"while x\n  continue", false}}) {
        auto& logger = ca::globals::parsingLogger();
        const std::uint32_t old = logger.mask();
        Parse quiet(c.text, c.comments);
        logger.setMask(8);
        Parse traced(c.text, c.comments);
        logger.setMask(old);
        EXPECT_EQ(quiet.result, traced.result) << c.text;
        EXPECT_EQ(quiet.codes(), traced.codes()) << c.text;
        EXPECT_EQ(quiet.parser->insertedRanges, traced.parser->insertedRanges) << c.text;
        if (!quiet.parser->insertedRanges.empty()) ++withInsertedRanges;
        ASSERT_EQ(quiet.root() == nullptr, traced.root() == nullptr) << c.text;
        if (quiet.root() != nullptr) {
            EXPECT_EQ(dumpChain(quiet.root()), dumpChain(traced.root())) << c.text;
        }
    }
    EXPECT_GE(withInsertedRanges, 3);
}

namespace ca::core {
// The reduce actions by rule number, for checks of the tables.
class ParserTestAccess {
public:
    static TreeNode* reduce(Parser& p, int rule, TreeNode* const* rhs) { return p.reduceAction(rule, rhs); }
    static bool learnedUnitRule(const Parser& p, int rule) { return p.plainRules_[rule] == Parser::kUnitRule; }
};
}  // namespace ca::core

namespace {

namespace gr = ca::core::grammar;

// The rules reduced in the states a folded shift or goto passes, from the
// state `uncovered` via the unfolded target to the folded one.
void addPassedRules(int uncovered, int target, int folded, std::set<int>& rules) {
    for (int guard = 0; target != folded; ++guard) {
        ASSERT_LT(guard, 16);
        const int rule = -gr::kActions[0][target];
        ASSERT_GT(rule, 0) << target;
        // The state reduces by the rule on every terminal.
        for (int t = 0; t < gr::kTerminalCount; ++t) ASSERT_EQ(gr::kActions[t][target], -rule) << target << " " << t;
        rules.insert(rule);
        target = gr::lookupRuleGoto(uncovered, rule);
    }
}

}  // namespace

TEST(ParseDriver, FoldedChainsPassOnlyUnitRulesWithoutAction) {
    std::set<int> rules;
    for (int t = 0; t < gr::kTerminalCount; ++t) {
        if (gr::kFoldedColumnOf[t] < 0) continue;
        for (int s = 0; s < gr::kStateCount; ++s) {
            const int folded = gr::kFoldedActions[gr::kFoldedColumnOf[t]][s];
            const int plain = gr::kActions[t][s];
            if (plain <= 0) {
                ASSERT_EQ(folded, plain);
            } else if (folded != plain) {
                addPassedRules(s, plain, folded, rules);
            }
        }
    }
    for (int r = 0; r < gr::kRuleCount; ++r)
        for (int s = 0; s < gr::kStateCount; ++s) {
            const int folded = gr::kGotos[gr::kFoldedRuleGotos[r] + s];
            const int plain = gr::lookupRuleGoto(s, r);
            if (folded != plain) addPassedRules(s, plain, folded, rules);
        }
    EXPECT_GE(rules.size(), 10u);
    Parse p("x = 1\n");
    ASSERT_NE(p.root(), nullptr);
    for (int rule : rules) {
        ASSERT_EQ(gr::ruleLength(rule), 1) << rule;
        TreeNode* const rhs[1] = {p.root()};
        EXPECT_EQ(ca::core::ParserTestAccess::reduce(*p.parser, rule, rhs), p.root()) << rule;
        EXPECT_TRUE(ca::core::ParserTestAccess::learnedUnitRule(*p.parser, rule)) << rule;
    }
}

TEST(ParseDriver, FoldedUnitChainsGiveTheSameResult) {
    // The quiet parse shifts and goes to past states that only reduce by a
    // unit rule without an action (literal -> expr, ID -> lhsex, EOL ->
    // terminator, ...), but not for inserted tokens, whose unit reductions
    // record their ranges; the traced one takes each step. Each case puts a
    // comment, a cell marker, an inserted token or the end of input right
    // after such a shift, where the loop looks at the state first.
    struct Case {
        const char* text;
        bool comments;
        bool cells;
    };
    int withInsertedRanges = 0;
    for (const Case& c : {Case{"x = 1 % c\ny = 'a' % d\nz = a % e\n", true, false},
                          Case{"x = 1 % c\ny = 'a' % d\nz = a % e\n", false, false},
                          Case{"x = [1, 2 % c\n 3; 4] % d\nf(:, 2) % e\n", true, false},
                          Case{"x = {a, \"s\" %{\nblock\n%}\n b}\n", true, false},
                          Case{"x = 1\n%% cell\ny = a\n%% next\n", false, true},
                          Case{"x = 1\n%% cell\ny = a\n%% next\n", true, false},
                          Case{"x = 1\n%% cell\ny = a\n%% next\n", false, false},
                          Case{"x = 0x1F", false, false}, Case{"y = a", true, false}, Case{"z = f(:)", false, false},
                          Case{"if x, y = 1; end % c\nwhile a, b; end, 2\n", true, false},
                          // Inserted closing brackets and line ends.
                          Case{"if a\n  x = (1 end\ny = [2, 3\n", false, false},
                          Case{"while a\n  x = {1 end % c\n", true, false}, Case{"x = [1, 2", false, false}}) {
        auto& logger = ca::globals::parsingLogger();
        const std::uint32_t old = logger.mask();
        Parse quiet(c.text, c.comments, c.cells);
        logger.setMask(8);
        Parse traced(c.text, c.comments, c.cells);
        logger.setMask(old);
        EXPECT_EQ(quiet.result, traced.result) << c.text;
        EXPECT_EQ(quiet.codes(), traced.codes()) << c.text;
        EXPECT_EQ(quiet.parser->insertedRanges, traced.parser->insertedRanges) << c.text;
        if (!quiet.parser->insertedRanges.empty()) ++withInsertedRanges;
        ASSERT_EQ(quiet.root() == nullptr, traced.root() == nullptr) << c.text;
        if (quiet.root() != nullptr) {
            EXPECT_EQ(dumpChain(quiet.root()), dumpChain(traced.root())) << c.text;
        }
    }
    EXPECT_GE(withInsertedRanges, 3);
}

TEST(ParseDriver, CollectingDroppedNodesKeepsTheTreeAndReusesTheirMemory) {
    std::string clean;
    std::string broken;
    std::string functions;
    std::string mixed;
    for (int i = 0; i < 600; ++i) {
        const std::string n = std::to_string(i);
        clean += "x" + n + " = f(a, [1, 2; 3, 4], {b}); % note " + n + "\nif x, y = g(1); end\n";
        broken += "x = (1 + ;\nfor k = 1:3\n  y(k) = ]\nend end\n";
        // Finished functions and statements between them, some broken.
        functions += "function y = f" + n + "(x) % note\n  y = x + [1, " + n + "];\nend\n";
        mixed += "z = " + n + ";\nfunction g" + n + "()\n  q = {1};\nend\n" + (i % 7 == 3 ? "w = (;\n" : "");
    }
    struct Case {
        const std::string* text;
        bool comments;
    };
    for (const Case& c : {Case{&clean, false}, Case{&clean, true}, Case{&broken, false}, Case{&functions, true},
                          Case{&functions, false}, Case{&mixed, false}}) {
        collectionGap = std::uint64_t{1} << 40;
        Parse never(c.text->c_str(), c.comments);
        collectionGap = 1;
        Parse often(c.text->c_str(), c.comments);
        EXPECT_EQ(often.result, never.result);
        EXPECT_EQ(often.codes(), never.codes());
        ASSERT_EQ(often.root() == nullptr, never.root() == nullptr);
        if (never.root() != nullptr) {
            EXPECT_EQ(dumpChain(often.root()), dumpChain(never.root()));
        }
        // The same nodes count against the limit; far fewer are in memory.
        EXPECT_EQ(often.pool->getNodeCount(), never.pool->getNodeCount());
        EXPECT_EQ(never.pool->getFreeNodeCount(), 0u);
        EXPECT_LT(often.pool->getLiveNodeCount() * 10, never.pool->getLiveNodeCount() * 8) << c.comments;
        EXPECT_LE(often.pool->getMemoryBlockCount() * 10, never.pool->getMemoryBlockCount() * 8) << c.comments;
    }
    // Stacks hundreds of entries deep that shrink again between the
    // collections: the entries above the top are roots too.
    std::string deep;
    for (int depth : {70, 200, 130, 900}) {
        deep += "x = ";
        for (int i = 0; i < depth; ++i) deep += "- ";
        deep += "f(1, [2 % c\n 3], (4 + ;\n";
        for (int i = 0; i < depth / 3; ++i) deep += "- ";
        deep += "5;\n";
    }
    collectionGap = std::uint64_t{1} << 40;
    Parse never(deep.c_str(), true);
    collectionGap = 1;
    Parse often(deep.c_str(), true);
    EXPECT_EQ(often.result, never.result);
    EXPECT_EQ(often.codes(), never.codes());
    ASSERT_EQ(often.root() == nullptr, never.root() == nullptr);
    if (never.root() != nullptr) {
        EXPECT_EQ(dumpChain(often.root()), dumpChain(never.root()));
    }
    EXPECT_LT(often.pool->getLiveNodeCount(), never.pool->getLiveNodeCount());
}
