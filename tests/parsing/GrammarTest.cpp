// The generated parser tables: figures, conflict states, default-reduction
// policy, block marks and acceptable-symbol sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "parsing/Grammar.hpp"

namespace g = ca::core::grammar;
namespace sym = ca::core::grammar::sym;

namespace {

using Item = std::pair<int, int>;  // rule, dot

std::set<Item> kernelOf(int state) {
    std::set<Item> out;
    for (int i = g::kKernelStart[state]; i < g::kKernelStart[state + 1]; ++i)
        out.insert({g::kKernelItems[i] / 16, g::kKernelItems[i] % 16});
    return out;
}

// The states whose kernel holds the item.
std::vector<int> statesWith(Item item) {
    std::vector<int> out;
    for (int s = 0; s < g::kStateCount; ++s)
        if (kernelOf(s).count(item)) out.push_back(s);
    return out;
}

int onlyStateWith(Item item) {
    auto v = statesWith(item);
    EXPECT_EQ(v.size(), 1u) << "rule " << item.first << " dot " << item.second;
    return v.empty() ? -1 : v.front();
}

// Terminals on which the state reduces by `rule`.
std::set<int> reduceLookaheads(int state, int rule) {
    std::set<int> out;
    for (int t = 0; t < g::kTerminalCount; ++t)
        if (g::lookupAction(state, t) == -rule) out.insert(t);
    return out;
}

// Rules the state reduces by on some terminal.
std::set<int> reductionsOf(int state) {
    std::set<int> out;
    for (int t = 0; t < g::kTerminalCount; ++t) {
        int a = g::lookupAction(state, t);
        if (a < 0) out.insert(-a);
    }
    return out;
}

bool isShift(int state, int t) { return g::lookupAction(state, t) > 0; }

}  // namespace

TEST(GrammarTables, Figures) {
    EXPECT_EQ(g::kSymbolCount, 196);
    EXPECT_EQ(g::kTerminalCount, 109);
    EXPECT_EQ(g::kRuleCount, 316);
    EXPECT_EQ(g::kStateCount, 552);
    EXPECT_EQ(g::kPairCount, 25);
    EXPECT_EQ(g::kFileState, 1);
    EXPECT_EQ(g::kAcceptState, g::kStateCount - 1);
    EXPECT_STREQ(g::symbolName(sym::DOTLP), "DOTLP");
    EXPECT_STREQ(g::symbolName(sym::matrix), "matrix");
    EXPECT_STREQ(g::symbolName(g::kNoLookahead), "<void>");
    // A few rules by number: lengths and left sides.
    struct R {
        int rule, length, lhs;
    };
    for (R r : {R{0, 2, sym::YYGOAL}, R{8, 1, sym::file}, R{17, 0, sym::fluff}, R{229, 6, sym::ne_statement},
                R{237, 8, sym::ne_statement}, R{315, 1, sym::matrix}}) {
        EXPECT_EQ(g::ruleLength(r.rule), r.length) << r.rule;
        EXPECT_EQ(g::ruleLhs(r.rule), r.lhs) << r.rule;
    }
    // The state entered by `file` from the start state accepts on YYEOI.
    EXPECT_EQ(g::lookupGoto(0, sym::file), g::kFileState);
}

TEST(GrammarTables, ShiftReduceConflictsAreTheEightDescribedStates) {
    ASSERT_EQ(g::kConflictCount, 65);
    std::map<int, std::set<int>> byState;
    for (const auto& c : g::kConflicts) {
        byState[c.state].insert(c.terminal);
        // Every conflict resolves to the shift.
        EXPECT_GT(g::lookupAction(c.state, c.terminal), 0);
    }
    ASSERT_EQ(byState.size(), 8u);

    const std::set<int> binaryAndPostfix = {sym::PLUS, sym::MINUS, sym::MUL, sym::DIV, sym::LDIV, sym::EXP,
                                            sym::COLON, sym::DOTMUL, sym::DOTDIV, sym::DOTLDIV, sym::DOTEXP,
                                            sym::AND, sym::OR, sym::ANDAND, sym::OROR, sym::LT, sym::GT,
                                            sym::LE, sym::GE, sym::EQ, sym::NE, sym::TRANS, sym::DOTTRANS};
    const std::set<int> fluffStarts = {sym::EOL, sym::CELLMARK, sym::COMMENT, sym::BLKCOM};
    struct Expect {
        Item item;
        std::set<int> terminals;
    };
    const std::vector<Expect> expected = {
        {{218, 1}, {sym::LP, sym::LC, sym::AT, sym::PLUS, sym::MINUS}},  // lhsex -> NOT .
        {{304, 2}, {sym::SEMI, sym::EOL}},                              // array_body rowseps . row
        {{53, 1}, {sym::DOT}},                                          // qual_name -> dottedName .
        {{136, 3}, fluffStarts},                                        // open_fcn END fluff .
        {{137, 4}, fluffStarts},                                        // open_fcn nests END fluff .
        {{237, 5}, {sym::SEMI, sym::COMMA, sym::EOL}},                  // CATCH missingOptionalBrk ID .
        {{280, 5}, binaryAndPostfix},                                   // AT LP functionInputs RP expr .
        {{281, 4}, binaryAndPostfix},                                   // AT LP RP expr .
    };
    std::set<int> seen;
    for (const auto& e : expected) {
        int s = onlyStateWith(e.item);
        ASSERT_TRUE(byState.count(s)) << "rule " << e.item.first;
        EXPECT_EQ(byState[s], e.terminals) << "rule " << e.item.first;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 8u);
    // The state with lhsex -> NOT . also holds expr -> NOT . expr; the state
    // with qual_name -> dottedName . also dottedName -> dottedName . DOT ID.
    EXPECT_TRUE(kernelOf(onlyStateWith({218, 1})).count({276, 1}));
    EXPECT_TRUE(kernelOf(onlyStateWith({53, 1})).count({52, 1}));
}

TEST(GrammarTables, StatesThatShiftErrorHaveNoDefaultReduction) {
    std::vector<int> noDefault;
    for (int s = 0; s < g::kStateCount - 1; ++s) {
        bool shiftsError = isShift(s, sym::error);
        auto reds = reductionsOf(s);
        if (shiftsError) {
            EXPECT_EQ(g::kDefaultAction[s], 0) << s;
            // Reductions only on their lookaheads: every other terminal is an error.
            for (int t = 0; t < g::kTerminalCount; ++t) {
                if (!g::acceptsSymbol(s, t)) {
                    EXPECT_EQ(g::lookupAction(s, t), 0) << s << " " << t;
                }
            }
            if (!reds.empty()) noDefault.push_back(s);
        } else if (!reds.empty()) {
            EXPECT_NE(g::kDefaultAction[s], 0) << s;
        }
    }
    EXPECT_EQ(noDefault.size(), 22u);

    // The state after `fluff` at the start of a file: rule 8 only on YYEOI.
    int fluffState = g::lookupGoto(0, sym::fluff);
    EXPECT_EQ(g::kDefaultAction[fluffState], 0);
    EXPECT_EQ(reduceLookaheads(fluffState, 8), (std::set<int>{sym::YYEOI}));
    // After the statements of an IF or ELSEIF branch and of a CASE.
    const std::set<int> branchEnd = {sym::ELSE, sym::ELSEIF, sym::END};
    for (auto [item, rule] : {std::pair<Item, int>{{201, 4}, 201}, {{203, 4}, 203}, {{204, 3}, 204}}) {
        int s = onlyStateWith(item);
        EXPECT_EQ(g::kDefaultAction[s], 0) << rule;
        EXPECT_EQ(reduceLookaheads(s, rule), branchEnd) << rule;
    }
    int caseState = onlyStateWith({257, 4});
    EXPECT_EQ(g::kDefaultAction[caseState], 0);
    EXPECT_EQ(reduceLookaheads(caseState, 257), (std::set<int>{sym::CASE, sym::OTHERWISE, sym::END}));
}

TEST(GrammarTables, UnpackedActionsMatchThePackedRows) {
    for (int s = 0; s < g::kStateCount; ++s)
        for (int t = 0; t < g::kTerminalCount; ++t)
            ASSERT_EQ(g::lookupAction(s, t), g::lookupPackedAction(s, t)) << s << " " << t;
}

TEST(GrammarTables, UnpackedGotosMatchThePackedRows) {
    for (int s = 0; s < g::kStateCount; ++s)
        for (int a = g::kTerminalCount; a < g::kSymbolCount; ++a) {
            const int i = g::kStateBase[s] + a;
            if (i < 0 || i >= g::kPackedSize) {
                ASSERT_EQ(g::lookupGoto(s, a), 0) << s << " " << a;
                EXPECT_THROW(g::lookupPackedGoto(s, a), ca::utils::FatalInternalException);
            } else {
                ASSERT_EQ(g::lookupGoto(s, a), g::lookupPackedGoto(s, a)) << s << " " << a;
            }
        }
    for (int s = 0; s < g::kStateCount; ++s)
        for (int r = 0; r < g::kRuleCount; ++r)
            ASSERT_EQ(g::lookupRuleGoto(s, r), g::lookupGoto(s, g::ruleLhs(r))) << s << " " << r;
}

TEST(GrammarTables, ExceptionalPairsAndTwoReductionStates) {
    // Sorted by state; each packed reference -(2i+1) names pair i.
    for (int i = 1; i < g::kPairCount; ++i)
        EXPECT_LE(g::kExceptionalPairs[2 * (i - 1)], g::kExceptionalPairs[2 * i]);
    std::set<int> refs;
    for (int i = 0; i < g::kPackedSize; ++i)
        if (g::kPacked[i] < 0) refs.insert(g::kPacked[i]);
    EXPECT_EQ(refs.size(), std::size_t(g::kPairCount));
    for (int r : refs) EXPECT_EQ((-r) % 2, 1);

    std::map<int, std::set<int>> twoReduction;  // state -> rules
    for (int s = 0; s < g::kStateCount; ++s) {
        auto reds = reductionsOf(s);
        if (reds.size() == 2) twoReduction[s] = reds;
        EXPECT_LE(reds.size(), 2u) << s;
    }
    ASSERT_EQ(twoReduction.size(), 3u);
    struct Case {
        int defaultRule, pairRule;
        std::set<int> pairLookaheads;
    };
    const std::vector<Case> cases = {
        {260, 300, {sym::EQUALS}},
        {269, 301, {sym::EQUALS}},
        {120, 121, {sym::YYEOI, sym::FUNCTION, sym::END, sym::OLDFUN}},
    };
    for (const auto& c : cases) {
        auto it = std::find_if(twoReduction.begin(), twoReduction.end(),
                               [&](auto& kv) { return kv.second == std::set<int>{c.defaultRule, c.pairRule}; });
        ASSERT_NE(it, twoReduction.end()) << c.defaultRule;
        int s = it->first;
        EXPECT_EQ(g::kDefaultAction[s], c.defaultRule);
        EXPECT_EQ(reduceLookaheads(s, c.pairRule), c.pairLookaheads);
    }
    // After lhsex: EQUALS selects the assignment target, everything else an expression.
    int afterLhsex = onlyStateWith({300, 1});
    EXPECT_EQ(g::lookupAction(afterLhsex, sym::EQUALS), -300);
    for (int t : {sym::PLUS, sym::EXP, sym::SEMI, sym::COMMA, sym::EOL, sym::TRANS, sym::RP})
        EXPECT_EQ(g::lookupAction(afterLhsex, t), -260) << t;
}

TEST(GrammarTables, BlockNestingMarks) {
    const std::set<int> openers = {sym::FUNCTION, sym::CLASSDEF,   sym::IF,          sym::WHILE,    sym::SWITCH,
                                   sym::FOR,      sym::PARFOR,     sym::SPMD,        sym::TRY,      sym::PROPERTIES,
                                   sym::METHODS,  sym::EVENTS,     sym::ENUMERATION, sym::ARGUMENTS, sym::if_head,
                                   sym::while_head, sym::switch_head, sym::for_head, sym::spmd_head, sym::class_def,
                                   sym::class_head, sym::open_fcn};
    std::set<int> openSymbols;
    int opened = 0, closed = 0;
    for (int s = 0; s < g::kStateCount; ++s) {
        auto m = g::blockNesting(s);
        if (m == g::kBlockOpened) {
            ++opened;
            openSymbols.insert(g::kAccessingSymbol[s]);
            EXPECT_TRUE(openers.count(g::kAccessingSymbol[s])) << s;
        } else if (m == g::kBlockClosed) {
            ++closed;
        } else {
            EXPECT_EQ(m, 0) << s;
            EXPECT_FALSE(openers.count(g::kAccessingSymbol[s]) && s != 0) << s;
        }
    }
    EXPECT_EQ(opened, 23);
    EXPECT_EQ(closed, 23);
    EXPECT_EQ(openSymbols, openers);
    // The two open_fcn states, one of them also completing open_fcns -> open_fcn.
    EXPECT_EQ(g::blockNesting(onlyStateWith({106, 1})), g::kBlockOpened);

    std::vector<Item> closing = {{117, 1}, {136, 2}, {137, 3}, {62, 3}, {71, 6}, {72, 5}, {73, 6},
                                 {74, 6},  {132, 5}, {165, 5}};
    for (int r = 226; r <= 238; ++r) closing.push_back({r, g::ruleLength(r)});
    for (Item it : closing) EXPECT_EQ(g::blockNesting(onlyStateWith(it)), g::kBlockClosed) << it.first;
    // The END of rule 132 closes, the state entered by OLDFUN does not.
    EXPECT_EQ(g::blockNesting(onlyStateWith({131, 1})), 0);
}

TEST(GrammarTables, AcceptableSymbolSets) {
    // Shifts and lookaheads are acceptable; others are not.
    for (int s = 0; s < g::kStateCount - 1; ++s) {
        for (int t = 0; t < g::kTerminalCount; ++t) {
            bool acts = isShift(s, t) || (g::kDefaultAction[s] == 0 && g::lookupAction(s, t) < 0);
            if (acts) {
                EXPECT_TRUE(g::acceptsSymbol(s, t) || t == sym::EOL || t == sym::SEMI) << s << " " << t;
            }
        }
    }
    EXPECT_TRUE(g::acceptsSymbol(g::kFileState, sym::YYEOI));
    EXPECT_FALSE(g::acceptsSymbol(g::kAcceptState, sym::YYEOI));  // no row
    EXPECT_FALSE(g::acceptsSymbol(0, 128));
    // The three states after an opening matrix bracket deny EOL and SEMI
    // although both are lookaheads of the empty row there.
    std::set<int> matrixStates;
    for (Item it : {Item{269, 1}, Item{301, 1}, Item{268, 1}})
        for (int s : statesWith(it)) matrixStates.insert(s);
    ASSERT_EQ(matrixStates.size(), 3u);
    for (int s : matrixStates) {
        EXPECT_FALSE(g::acceptsSymbol(s, sym::EOL)) << s;
        EXPECT_FALSE(g::acceptsSymbol(s, sym::SEMI)) << s;
        EXPECT_NE(g::lookupAction(s, sym::EOL), 0) << s;
        EXPECT_TRUE(g::acceptsSymbol(s, sym::ID)) << s;
        EXPECT_FALSE(g::acceptsSymbol(s, sym::COMMENT)) << s;
    }
    // Comments are acceptable between statements, not inside an expression.
    EXPECT_TRUE(g::acceptsSymbol(g::lookupGoto(0, sym::fluff), sym::COMMENT));
    EXPECT_FALSE(g::acceptsSymbol(onlyStateWith({270, 2}), sym::COMMENT));
}

TEST(GrammarTables, UnusedTerminalsAreNeverShifted) {
    std::vector<int> unused = {sym::DOTLP, sym::ERR, sym::PARENS, sym::IFHEAD, sym::PROTO, sym::ATTRIBUTES,
                               sym::PROPTYPEDECL, sym::ARGUMENT, sym::NAMEVALUE, sym::IGNORED};
    for (int t = sym::CELL; t <= sym::DISTFOR; ++t) unused.push_back(t);
    EXPECT_EQ(unused.size(), 30u);
    for (int s = 0; s < g::kStateCount - 1; ++s)
        for (int t : unused) {
            EXPECT_LE(g::lookupAction(s, t), 0);
            EXPECT_FALSE(g::acceptsSymbol(s, t));
        }
}

TEST(GrammarTables, PrecedenceDecisions) {
    // In the state after `expr OP expr`, the lookahead decides.
    struct Case {
        int rule;  // expr -> expr OP expr
        int lookahead;
        bool reduce;
    };
    const std::vector<Case> cases = {
        {271, sym::MINUS, true},   // a - b - c: left
        {290, sym::EXP, true},     // a ^ b ^ c: left
        {290, sym::TRANS, true},   // a ^ b ': (a ^ b)'
        {271, sym::MUL, false},    // a - b * c
        {298, sym::COLON, true},   // a : b : c
        {292, sym::COLON, false},  // a < b : c
        {274, sym::AND, false},    // a | b & c
        {275, sym::ANDAND, false}, // a || b && c
        {273, sym::OROR, true},    // a && b || c
    };
    for (const auto& c : cases) {
        int s = onlyStateWith({c.rule, 3});
        int a = g::lookupAction(s, c.lookahead);
        if (c.reduce) {
            EXPECT_EQ(a, -c.rule) << c.rule;
        } else {
            EXPECT_GT(a, 0) << c.rule;
        }
    }
    // Prefix operators: -a ^ b shifts the power, -a * b reduces the minus.
    int afterMinus = onlyStateWith({277, 2});
    EXPECT_GT(g::lookupAction(afterMinus, sym::EXP), 0);
    EXPECT_EQ(g::lookupAction(afterMinus, sym::MUL), -277);
    int afterNot = onlyStateWith({276, 2});
    EXPECT_EQ(g::lookupAction(afterNot, sym::EQ), -276);
}

TEST(GrammarTables, GeneratorAgreesWithBison) {
    std::string cmd = std::string("python3 ") + VLINT_SOURCE_DIR + "/tools/lalr/lalr.py " + VLINT_SOURCE_DIR +
                      "/data/grammar/velmor.grammar --check-bison";
    int rc = std::system(cmd.c_str());
    ASSERT_NE(rc, -1);
    int status = WEXITSTATUS(rc);
    if (status == 77) GTEST_SKIP() << "bison not installed";
    EXPECT_EQ(status, 0);
}

// The generator refuses grammars it cannot turn into tables.
TEST(GrammarTables, GeneratorRejectsBadGrammars) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"reduce-reduce", "[symbols]\n0 END\n1 error\n2 A\n3 GOAL\n4 s\n5 x\n6 y\n[rules]\n0: GOAL -> s END\n"
                          "1: s -> x\n2: s -> y\n3: x -> A\n4: y -> A\n"},
        {"unknown symbol", "[symbols]\n0 END\n1 GOAL\n2 s\n[rules]\n0: GOAL -> s END\n1: s -> B\n"},
        {"rule numbers", "[symbols]\n0 END\n1 GOAL\n2 s\n[rules]\n0: GOAL -> s END\n2: s ->\n"},
    };
    const std::string dir = std::string(VLINT_BINARY_DIR) + "/lalr-test";
    std::system(("mkdir -p " + dir).c_str());
    for (const Case& c : cases) {
        const std::string path = dir + "/bad.grammar";
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(c.text, f);
        std::fclose(f);
        const std::string cmd = std::string("python3 -B ") + VLINT_SOURCE_DIR + "/tools/lalr/lalr.py " + path +
                                " " + dir + "/out > /dev/null 2>&1";
        const int rc = std::system(cmd.c_str());
        EXPECT_NE(WEXITSTATUS(rc), 0) << c.name;
    }
}
