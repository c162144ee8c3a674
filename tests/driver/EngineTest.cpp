/*
 * Runs short source texts through one engine and checks what each run leaves behind: messages,
 * tree, node numbers, counters and dumps. Text and option words enter either by lint, where a
 * failed run ends quietly, or by analyze, where it throws; the messages are then dumped into io
 * and read back by tag. Several tests run more than one text on the same engine, because state
 * that leaks from one run into the next is part of what they look for. The expected values rest on
 * limits such as 63 characters in a name or 8000 clauses in a chain, so changing a limit in the
 * engine means changing the numbers here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unordered_map>

#include "EngineTestSupport.hpp"
#include "driver/NodeNumbering.hpp"
#include "rulesystem/CodeLookupImpl.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Features.hpp"
#include "platform/base/Text.hpp"
#include "platform/base/Timer.hpp"

namespace {

using ca::core::isNull;
using ca::core::TreeNode;
using vlint_test::EngineFixture;

// GoogleTest builds a new object for each test, so engine and io start fresh there and carry state
// only between the runs inside one test.
class EngineTest : public ::testing::Test, public EngineFixture {
protected:
    // The client road: throws ca::InvalidAnalysisException for a failed run.
    bool analyze(std::u16string const& text, std::vector<std::u16string> words = {}) {
        // Both stores are cleared before the run and not after it, so a test can still read the
        // messages once a failed run has thrown. Clearing the engine's messages also switches
        // fixes on again after a failure.
        io.reset();
        engine.resetMessages();
        // The result tells whether the parse left a tree error. Bad source text therefore gives
        // true, while the exception is kept for runs that were given up.
        return engine.analyzeForClient(ca::CodeInput::createFromSourceCode(text), options(std::move(words)));
    }
    // With no tree this is a plain nullptr, whereas a missing child or sibling inside a tree is
    // tested with isNull.
    TreeNode* root() { return engine.getTreeRoot(); }
};

// Engine object.

TEST_F(EngineTest, NewAndResetEnginesHaveTheDefaults) {
    // The same expectations serve for the new engine and for the reset one, so a default that
    // reset forgets fails the second call.
    auto check = [this] {
        EXPECT_EQ(engine.getFileType(), ca::FileType::Undetermined);
        EXPECT_EQ(engine.getMaxDepthExpression(), 1000);
        EXPECT_EQ(engine.getMaxParentExpression(), 3000);
        EXPECT_EQ(engine.getMaxDecorateTree(), 1000);
        EXPECT_EQ(engine.getTreeRoot(), nullptr);
        EXPECT_EQ(engine.getNodeCount(), 0u);
        EXPECT_FALSE(engine.getContextAnalysis());
        EXPECT_FALSE(engine.getReachabilityAnalysis());
        EXPECT_EQ(engine.getSymbolTable().getRecordCount(), 0u);
    };
    check();
    // The rules are the exception to the reset: their number is taken beforehand because it must
    // come through unchanged.
    std::size_t const rules = engine.getRules().size();
    lint(u"x = 1;", {u"-maxDecorateTree=5", u"-tree"});
    engine.reset();
    check();
    EXPECT_EQ(engine.getRules().size(), rules);
}

TEST_F(EngineTest, FixesAreOnInANewEngine) {
    // The message store keeps fixes only while fixes are on; a failed run
    // switches them off until the messages are reset.
    ca::messaging::IO otherIo;
    VLNT other(&otherIo);
    EXPECT_TRUE(other.getMSG_OUT().getFix());
    // An engine without a class-path query fails with QUIT, so one is installed to leave the
    // decoration limit as the cause of this failure.
    other.setVcosQuery(vlint_test::noHostQuery());
    EXPECT_THROW(other.analyzeForClient(ca::CodeInput::createFromSourceCode(u"x = 1;"),
                                        options({u"-maxDecorateTree=1"})),
                 ca::InvalidAnalysisException);
    EXPECT_FALSE(other.getMSG_OUT().getFix());
    other.resetMessages();
    EXPECT_TRUE(other.getMSG_OUT().getFix());
}

TEST_F(EngineTest, TheSecondQueryHolderReplacesTheFirst) {
    auto first = std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr);
    auto second = std::make_shared<ca::vcos::VcosQueryImplementation>(nullptr);
    engine.setVcosQuery(std::make_unique<VcosQueryHolder>(first));
    engine.setVcosQuery(std::make_unique<VcosQueryHolder>(second));
    // A count of 1 means that only the local pointer is left: the engine destroyed the first
    // holder when the second came in.
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(engine.getVcosQuery()->getQuery(), second);
}

TEST_F(EngineTest, ClassInformationIsMadeOncePerFileFromEverySuperclass) {
    EXPECT_FALSE(engine.getVcosAnalyzer());  // no tree yet
    // B, C and E are expected below. A and D are only defined here, not inherited from, and C
    // stands in both headers but counts once.
    lint(u"classdef A < B & C\nend\nclassdef D < C & E\nend\n");
    std::shared_ptr<ca::vcos::VcosAnalyzer> const classes = engine.getVcosAnalyzer();
    ASSERT_TRUE(classes);
    // The same pointer on a second call shows that the object is kept and not built again.
    EXPECT_EQ(engine.getVcosAnalyzer(), classes);
    EXPECT_EQ(classes->getClassNames(), (std::set<std::u16string>{u"B", u"C", u"E"}));
    EXPECT_FALSE(classes->isClassFound(u"B"));  // no host behind the query
    EXPECT_EQ(classes->getClassification(u"B"), ca::vcos::Unknown);
    engine.reset();
    EXPECT_FALSE(engine.getVcosAnalyzer());
}

TEST_F(EngineTest, InstalledLanguageOptionsOutliveResets) {
    // The feature is switched on before the reset, since the options checked next are those the
    // engine has after it.
    foundation::feature::ScopedFeature on("FunctionsAnywhereInScript", true);
    engine.reset();
    EXPECT_TRUE(engine.getLanguageOptions().functionsAnywhereInScript);
    // Options set explicitly win over the feature, which is still on here, and the next reset must
    // not bring the feature's value back.
    engine.setLanguageOptions(lf::util::LanguageOptions{false});
    engine.reset();
    EXPECT_FALSE(engine.getLanguageOptions().functionsAnywhereInScript);
}

TEST_F(EngineTest, JoinSerialKeepsCountingAcrossFiles) {
    EXPECT_EQ(engine.getNextJoinSerial(), 1000);
    // The serial starts at 1000 and 3 are taken by hand, so 1003 afterwards shows that neither the
    // reads nor the run in between moved it or set it back.
    engine.joinSerial() += 3;
    lint(u"x = 1;");
    EXPECT_EQ(engine.getNextJoinSerial(), 1003);
}

TEST_F(EngineTest, EachFileOfAReusedEngineGetsTheMessagesOfAFreshOne) {
    // The names of one file, found or missing, tell nothing about the next,
    // whether the table was emptied entry by entry or all at once.
    std::u16string many;
    // Line i assigns from the name with half its number, so i = 7 gives v7 = v3. Apart from v0,
    // each name read was assigned on an earlier line.
    for (int i = 0; i < 300; ++i)
        many += u"v" + ca::text::fromAscii(std::to_string(i)) + u" = v" + ca::text::fromAscii(std::to_string(i / 2)) + u";\n";
    // Deep enough that the name walk's stack outgrows the room it keeps.
    std::u16string deep = u"x = ";
    for (int i = 0; i < 800; ++i) deep += u"a + ";
    deep += u"a;\n";
    // The order matters. The name later is unknown in the first file, assigned in the second and
    // unknown again in the last two; v7 is assigned in the long file and merely read in the fifth.
    // A leftover entry would change the messages of the file after it.
    std::vector<std::u16string> const files{
        u"function f\nx = 1; y = x + later; z = y;\nend\n",
        u"later = 5; q = later + x; disp(q)\n",
        many,
        deep,
        u"v5 = 1; w = v5 + v7; disp(w)\n",
        u"function f\nx = 1; y = x + later; z = y;\nend\n",
        u"x = 1; y = x + later; z = y;\n",
    };
    // The symbol records, with their clues and occurrences, and the messages.
    auto outcome = [](EngineFixture& e) {
        std::vector<std::u16string> lines = e.io.getOutput();
        for (auto const& m : e.messages())
            lines.push_back(m.getMessageTag() + u" " + m.getMessage() + u" @" +
                            ca::text::fromAscii(std::to_string(m.getPosition().line)));
        return lines;
    };
    // The second round starts on the engine the first round used, so even its first file follows
    // another one.
    for (bool release : {false, true}) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            lint(files[i], {u"-tab"});
            std::vector<std::u16string> const reused = outcome(*this);
            // The tables are released after the outcome has been copied, so the release can affect
            // only the files that follow.
            if (release) engine.releaseAnalysisTables();
            EngineFixture fresh;
            fresh.lint(files[i], {u"-tab"});
            std::vector<std::u16string> const expected = outcome(fresh);
            // Two empty outcomes would compare equal and prove nothing.
            EXPECT_FALSE(expected.empty()) << i;
            EXPECT_EQ(reused, expected) << "file " << i << (release ? " after a release" : "");
        }
    }
}

// Source reading.

TEST_F(EngineTest, MissingFileIsReportedAndGivenUp) {
    std::u16string const name = u"/nonexistent/dir/missing.m";
    lintInput(ca::CodeInput::createFromFileName(name));
    ASSERT_EQ(tags(), std::vector<std::u16string>{u"NOFIL"});
    EXPECT_EQ(messages().front().getHoleContents().at(0), name);
    // The client road is called directly because analyze takes text and not a file name, so its
    // two clearing steps are repeated here.
    io.reset();
    engine.resetMessages();
    EXPECT_THROW(engine.analyzeForClient(ca::CodeInput::createFromFileName(name), options()),
                 ca::InvalidAnalysisException);
    EXPECT_EQ(tags(), std::vector<std::u16string>{u"NOFIL"});
}

TEST_F(EngineTest, SuppliedTextWinsOverAMissingFile) {
    lintInput(ca::CodeInput::createFromSourceCodeAndFileName(u"x = 1;", u"missing_here.m"));
    EXPECT_FALSE(has(u"NOFIL"));
    // A tree exists, so the supplied text was parsed although no file of that name was read.
    EXPECT_NE(root(), nullptr);
}

TEST_F(EngineTest, UnreadableFileIsNotAnalysedAsEmpty) {
    // A folder is not a file.
    lintInput(ca::CodeInput::createFromFileName(ca::text::fromUtf8(VLINT_SOURCE_DIR)));
    // Either tag is accepted for a folder, but it must be the single message, and the null root
    // shows that no tree was made from empty text.
    EXPECT_EQ(tags().size(), 1u);
    EXPECT_TRUE(has(u"MDOTM") || has(u"RDERR")) << ca::text::toUtf8(tags().at(0));
    EXPECT_EQ(root(), nullptr);
}

TEST_F(EngineTest, BadFileNameStillAnalysesTheText) {
    // The file name starts with a digit, and the variable name has 64 letters, one over the limit.
    // LNGNM can come only from the text, so it proves that the bad file name did not stop the run.
    lintInput(ca::CodeInput::createFromSourceCodeAndFileName(std::u16string(64, u'a') + u" = 1;", u"9bad.m"));
    ASSERT_TRUE(has(u"BDFIL"));
    for (auto const& m : messages()) {
        if (m.getMessageTag() == u"BDFIL") {
            EXPECT_EQ(m.getHoleContents().at(0), u"63");
        }
    }
    EXPECT_TRUE(has(u"LNGNM"));  // the text was analysed
}

TEST_F(EngineTest, VlxExtensionSwitchesEmbeddedOutputsOnExactly) {
    lintInput(ca::CodeInput::createFromSourceCodeAndFileName(u"x = 1;", u"live.vlx"));
    EXPECT_EQ(engine.getEmbeddedOutputsMode(), 1u);
    // The extension is compared with its case, so VLX does not count. This run also has to take
    // back the mode that the previous file switched on.
    lintInput(ca::CodeInput::createFromSourceCodeAndFileName(u"x = 1;", u"live.VLX"));
    EXPECT_EQ(engine.getEmbeddedOutputsMode(), 0u);
    lintInput(ca::CodeInput::createFromSourceCode(u"x = 1;"));
    EXPECT_EQ(engine.getEmbeddedOutputsMode(), 0u);
}

TEST_F(EngineTest, EncryptedFormIsRefusedFirst) {
    std::u16string text(23, u' ');
    // The signature is a list of positions with the unit expected at each, so the blanks elsewhere
    // in the 23 units play no part.
    for (auto const& s : ca::utils::kEncryptedSignature) text[s.index] = s.unit;
    // append(text, 1) copies from the second unit on. The newline thus takes the place of the
    // first unit while the other 22 keep their positions.
    lint(std::u16string(u"\n").append(text, 1));
    EXPECT_FALSE(has(u"MDZELT"));  // the signature must start the text
    // The unfinished expression after the signature would give a syntax message if it were parsed;
    // a single MDZELT shows that the form is refused before that.
    lint(text + u"\nx = 1 +");
    EXPECT_EQ(tags(), std::vector<std::u16string>{u"MDZELT"});
    EXPECT_EQ(messages().front().getHoleContents().at(0), u"");
    EXPECT_EQ(root(), nullptr);
    // With 22 units the text is one short of the full form and is treated as ordinary source.
    lint(text.substr(0, 22));
    EXPECT_FALSE(has(u"MDZELT"));
}

// Failure mapping.

TEST_F(EngineTest, DecorationLimitGivesOnlyTooComplex) {
    EXPECT_THROW(analyze(u"x = 1;", {u"-maxDecorateTree=1"}), ca::InvalidAnalysisException);
    EXPECT_EQ(tags(), std::vector<std::u16string>{u"MXASET"});
    // A run stopped by the limit also counts as a block-structure error with a discarded parse,
    // and its fixes are off.
    EXPECT_TRUE(engine.hasBlockStructureError());
    EXPECT_TRUE(engine.hasDiscardedParse());
    EXPECT_FALSE(engine.getMSG_OUT().getFix());
    // A limit of 0 or below switches the check off.
    EXPECT_NO_THROW(analyze(u"x = 1;", {u"-maxDecorateTree=0"}));
    EXPECT_EQ(engine.getDecorateCount(), 0);
    EXPECT_NO_THROW(analyze(u"x = 1;", {u"-maxDecorateTree=-3", u"-maxParentExpression=0"}));
}

TEST_F(EngineTest, ParentLinkLimitGivesTooComplex) {
    EXPECT_THROW(analyze(u"x = ((((1))));", {u"-maxParentExpression=3"}), ca::InvalidAnalysisException);
    EXPECT_EQ(tags(), std::vector<std::u16string>{u"MXASET"});
}

TEST_F(EngineTest, ParentLinkLimitStillCutsEveryLongName) {
    // The parent links stop at the first statement; the names of the whole
    // file are still checked first.
    std::u16string const name = std::u16string(70, u'n');
    EXPECT_THROW(analyze(u"x = ((((1))));\n" + name + u" = 1;", {u"-maxParentExpression=3"}),
                 ca::InvalidAnalysisException);
    // MXASET leads the list even though the long name was checked before the limit struck.
    EXPECT_EQ(tags(), (std::vector<std::u16string>{u"MXASET", u"LNGNM"}));
    // A decoration limit stops before the later names.
    EXPECT_THROW(analyze(u"x = ((((1))));\n" + name + u" = 1;", {u"-maxDecorateTree=3"}),
                 ca::InvalidAnalysisException);
    EXPECT_EQ(tags(), std::vector<std::u16string>{u"MXASET"});
}

TEST_F(EngineTest, WalkLimitsCountOneLevelPerNestedChain) {
    // The smallest limit each walk passes with grows by one per extra pair
    // of parentheses, and both walks nest alike.
    auto smallest = [this](std::u16string const& word, std::u16string const& expression) {
        // The statements around the expression would raise the result if a level were not given
        // back at the end of a statement.
        std::u16string const text = u"y = 1;\nx = " + expression + u";\nz = y;\n";
        // The search starts at 1 because a limit of 0 switches the check off. The first limit that
        // does not throw is the answer.
        for (int limit = 1; limit < 64; ++limit) {
            try {
                analyze(text, {word + ca::text::fromUtf8(std::to_string(limit))});
                EXPECT_FALSE(has(u"MXASET")) << limit;
                return limit;
            } catch (ca::InvalidAnalysisException const&) {
                // A limit that is too small must fail with this message alone; another failure
                // would make the search count the wrong thing.
                EXPECT_EQ(tags(), std::vector<std::u16string>{u"MXASET"}) << limit;
            }
        }
        // No limit below 64 was enough. The ASSERT_GT on the first result stops the test in that
        // case.
        return -1;
    };
    std::u16string expression = u"[1 2; 3 4] + f(y)";
    int const decorate = smallest(u"-maxDecorateTree=", expression);
    ASSERT_GT(decorate, 1);
    EXPECT_EQ(smallest(u"-maxParentExpression=", expression), decorate);
    for (int k = 1; k <= 3; ++k) {
        // The expression grows from round to round, so round k has k pairs around the base. If the
        // base needs a limit of d, three pairs need d + 3.
        expression = u"(" + expression + u")";
        EXPECT_EQ(smallest(u"-maxDecorateTree=", expression), decorate + k);
        EXPECT_EQ(smallest(u"-maxParentExpression=", expression), decorate + k);
    }
    EXPECT_EQ(engine.getDecorateCount(), 0);
    EXPECT_EQ(engine.getParentCount(), 0);
}

TEST_F(EngineTest, TooComplexComesBeforeTheFrontEndMessages) {
    EXPECT_THROW(analyze(u"x = 1 != 2;", {u"-maxDecorateTree=1"}), ca::InvalidAnalysisException);
    // The second message is the lexer's complaint about !=. It must still be there, and the
    // limit's message must stand before it.
    ASSERT_GE(tags().size(), 2u);
    EXPECT_EQ(tags().front(), u"MXASET");
}

TEST_F(EngineTest, SwitchedOffLimitsStillStopTreesTooDeepToWalk) {
    std::u16string text = u"x = 1";
    // Each further + 1 puts the previous sum one level deeper, so the depth of the tree grows with
    // the length of the text.
    for (int i = 0; i < 20000; ++i) text += u" + 1";
    EXPECT_THROW(analyze(text + u";", {u"-maxDecorateTree=0", u"-maxParentExpression=0"}),
                 ca::InvalidAnalysisException);
    EXPECT_EQ(tags(), std::vector<std::u16string>{u"MXASET"});
    // Just inside the walk limit, the file is analysed.
    std::u16string shallow = u"x = 1";
    for (int i = 0; i < 5000; ++i) shallow += u" + 1";
    EXPECT_NO_THROW(
        analyze(shallow + u";", {u"-maxDecorateTree=0", u"-maxParentExpression=0", u"-maxDepthExpression=0"}));
}

TEST_F(EngineTest, InternalFailureBecomesQuit) {
    ca::messaging::IO otherIo;
    // Unlike the fixture's engine, this one is left without a query.
    VLNT noQuery(&otherIo);  // the stage driver needs the class-path query
    EXPECT_THROW(noQuery.analyzeForClient(ca::CodeInput::createFromSourceCode(u"x = 1;"), options()),
                 ca::InvalidAnalysisException);
    // The helper messages() reads the fixture's io, so the messages of this engine have to be
    // dumped by hand.
    noQuery.getMSG_OUT().dump_messages();
    ASSERT_FALSE(otherIo.getMessages().empty());
    EXPECT_EQ(otherIo.getMessages().front().getMessageTag(), u"QUIT");
    EXPECT_FALSE(noQuery.getMSG_OUT().getFix());
}

TEST_F(EngineTest, CallsMadeAfterControlEndsAreUnreachedWithTheirNames) {
    // The statement after error is unreached, the call that wraps a name
    // in it included; one reached statement before it stays reached.
    analyze(u"x = pi;\nerror('stop');\ny = pi + numel(x);\n");
    auto const& reachability = *engine.getReachabilityAnalysis();
    std::vector<TreeNode const*> calls;
    // Each entry on the stack is the head of a sibling list. The inner loop follows the siblings
    // and pushes their children as new lists, so deep trees need no recursion.
    std::vector<TreeNode const*> lists{root()};
    while (!lists.empty()) {
        TreeNode const* n = lists.back();
        lists.pop_back();
        for (; !isNull(n); n = n->getNext()) {
            if (n->is(TKIND::CALL) && n->getLeft()->is(TKIND::ID)) calls.push_back(n);
            if (!isNull(n->getLeft())) lists.push_back(n->getLeft());
            if (!isNull(n->getRight())) lists.push_back(n->getRight());
        }
    }
    int reached = 0;
    int unreached = 0;
    for (TreeNode const* c : calls) {
        bool const after = c->getPosition().getLine() == 3;
        EXPECT_EQ(reachability.isUnreached(c), after) << ca::text::toUtf8(c->getLeft()->getText().view());
        (after ? unreached : reached) += 1;
    }
    EXPECT_EQ(reached, 2);    // pi, error
    EXPECT_EQ(unreached, 2);  // pi, numel
}

TEST_F(EngineTest, LongNameIsCutTo63Characters) {
    std::u16string const name = std::u16string(63, u'a') + u"b";
    lint(u"y = 2;\n" + name + u" = 1;");
    ASSERT_EQ(tags(), std::vector<std::u16string>{u"LNGNM"});
    auto const& m = messages().front();
    EXPECT_EQ(m.getHoleContents().at(0), u"63");
    // The third value is 63 although the name in the text has 64 characters.
    EXPECT_EQ(m.getPosition(), (ca::messages::Position{2, 1, 63}));
    // The identifier's text lost its last character.
    TreeNode* id = root()->getNext()->getLeft()->getLeft();
    // From the second statement, the first step left reaches the assignment and the second its
    // target.
    ASSERT_TRUE(id->is(TKIND::ID));
    EXPECT_EQ(id->getText().str(), std::u16string(63, u'a'));

    // Exactly 63 characters are still allowed.
    lint(std::u16string(63, u'a') + u" = 1;");
    EXPECT_FALSE(has(u"LNGNM"));
    // Only the last dotted component counts.
    lint(u"x." + std::u16string(70, u'f') + u" = 1;");
    EXPECT_TRUE(has(u"LNGNM"));
    lint(std::u16string(70, u'f') + u".x = 1;");
    EXPECT_TRUE(has(u"LNGNM"));
}

// Makes a switch with n clauses that have no bodies. For n = 2 the lines are switch x, case 1,
// case 1, end.
std::u16string switchWithCases(int n) {
    std::u16string text = u"switch x\n";
    for (int i = 0; i < n; ++i) text += u"case 1\n";
    return text + u"end\n";
}

TEST_F(EngineTest, AtMost8000ClausesInOneChain) {
    // Both walk limits are off, so the number of clauses alone decides between 8000 and 8001.
    lint(switchWithCases(8000), {u"-maxDecorateTree=0", u"-maxParentExpression=0"});
    EXPECT_FALSE(has(u"MXASET"));
    EXPECT_THROW(analyze(switchWithCases(8001), {u"-maxDecorateTree=0", u"-maxParentExpression=0"}),
                 ca::InvalidAnalysisException);
    EXPECT_TRUE(has(u"MXASET"));
}

TEST_F(EngineTest, TreeErrorsOfTheThreeLists) {
    struct Case {
        std::u16string text;
        bool treeError;
    };
    Case const cases[] = {
        {u"x = 1;", false},
        {u"x = 1 != 2;", true},     // a lexical error
        {u"x = (1", true},          // an inserted parenthesis
        {u"end", true},             // a syntax error
        {u"%#ohr\nx = 1;", false},  // the old pragma word: a message, no tree error
    };
    // None of these texts may throw: an error in the source is a result, not a failed run.
    for (Case const& c : cases) EXPECT_EQ(analyze(c.text), c.treeError) << ca::text::toUtf8(c.text);
}

TEST_F(EngineTest, CodeGenerationPragmaInstallsTheSupport) {
    lint(u"%#codegen\nx = 1;");
    EXPECT_TRUE(engine.getAnalysisOptions().isCodeGen());
    lint(u"x = 1;");
    EXPECT_FALSE(engine.getAnalysisOptions().isCodeGen());
}

// Second parse by indentation.

TEST_F(EngineTest, SecondParseIsKeptWhenItIsNoWorse) {
    // The first parse keeps z = 2 inside the unclosed if; the second closes
    // the if where the indentation ends.
    lint(u"if x\n  y = 1;\nz = 2;\n");
    ASSERT_TRUE(root()->is(TKIND::IF));
    ASSERT_FALSE(isNull(root()->getNext()));
    EXPECT_TRUE(root()->getNext()->is(TKIND::EXPR));
    EXPECT_FALSE(engine.hasBlockStructureError());
}

TEST_F(EngineTest, RejectedSecondParseKeepsTheFirstParseAndItsOutcome) {
    // The second parse finds a block-structure error, so the first stays,
    // with the input its recovery discarded still on record.
    lint(u"for i = 1:2\n  otherwise\n  x=1;\nelseif\n");
    ASSERT_NE(root(), nullptr);
    EXPECT_TRUE(root()->is(TKIND::FOR));
    EXPECT_TRUE(engine.hasDiscardedParse());
    EXPECT_FALSE(engine.hasBlockStructureError());
}

TEST_F(EngineTest, LegacyRoadEndsQuietly) {
    // The same kind of limit makes analyze throw; here the message is the only sign of the
    // failure.
    EXPECT_NO_THROW(lint(u"x = 1;", {u"-maxParentExpression=1"}));
    EXPECT_EQ(tags(), std::vector<std::u16string>{u"MXASET"});
}

TEST_F(EngineTest, ClientRoadAlwaysKeepsCommentsAndCellMarkers) {
    EXPECT_FALSE(analyze(u"%% cell\nx = 1; % note\n"));
    EXPECT_TRUE(engine.getKeepComments());
    EXPECT_TRUE(engine.getKeepCellMarkers());
    // Neither road takes over what the last run kept: without -com this run drops the comments
    // again, and -com below brings back comments but not cell markers.
    lint(u"%% cell\nx = 1; % note\n");
    EXPECT_FALSE(engine.getKeepComments());
    lint(u"%% cell\nx = 1; % note\n", {u"-com"});
    EXPECT_TRUE(engine.getKeepComments());
    EXPECT_FALSE(engine.getKeepCellMarkers());
}

TEST_F(EngineTest, EmptyFileRunsNoStage) {
    std::vector<std::string> names;
    // The sink is set on the Timer class, not on the engine, and it holds names by reference. It
    // must be taken out again before names goes out of scope.
    ca::astapi::Timer::setSink([&](std::string const& n) { names.push_back(n); });
    EXPECT_FALSE(analyze(u""));
    ca::astapi::Timer::setSink(nullptr);
    // Parsing is timed even for empty text, and no later stage may follow it.
    EXPECT_EQ(names, std::vector<std::string>{"Parsing"});
}

// Stage driver.

TEST_F(EngineTest, StagesRunInOrderEachUnderItsTimer) {
    std::vector<std::string> names;
    ca::astapi::Timer::setSink([&](std::string const& n) { names.push_back(n); });
    EXPECT_FALSE(analyze(u"function f\nx = 1;\nend\n"));
    ca::astapi::Timer::setSink(nullptr);
    // The whole list is compared, so an extra, missing or swapped stage fails. Reachability runs
    // on both sides of the use-def analysis.
    EXPECT_EQ(names, (std::vector<std::string>{"Parsing", "Id Use", "Name Resolution", "Context Analysis",
                                                "Reachability Before Usedef Analysis", "Usedef Analysis",
                                                "Reachability After Usedef Analysis", "Type Analysis",
                                                "VCOS Analysis", "Linting", "Usedef Messages",
                                                "TreeNode Rule System"}));
    EXPECT_TRUE(engine.getContextAnalysis());
    EXPECT_TRUE(engine.getVcosAnalysis());
    EXPECT_TRUE(engine.getIdUseAnalysis());
    // The engine hands out the later of the two reachability analyses once the run is over.
    EXPECT_TRUE(dynamic_cast<ca::reachability::ReachabilityAnalysisAfterUseDef*>(
        engine.getReachabilityAnalysis().get()));
}

TEST_F(EngineTest, NodeTableHoldsEveryNodeAtItsSerial) {
    lint(u"x = 1;\ny = x + 2;\n");
    std::vector<TreeNode*> const range = engine.getNodeRange();
    ASSERT_EQ(range.size(), engine.getOrdinaryNodeCount());
    // Guards against a tree so small that the loop below would show nothing.
    ASSERT_GT(range.size(), 4u);
    EXPECT_EQ(range[0], root());
    // The index equals the serial without gaps, so a node's serial can be used directly to find it
    // in the range.
    for (std::uint32_t i = 0; i < range.size(); ++i) EXPECT_EQ(range[i]->serial, i);
}

// The table of listed nodes has each function or class numbered as soon as
// it is linked: the numbers and the table are those of one walk afterwards.
TEST_F(EngineTest, ListedNodeTableHasTheNumbersOfOneWalkOverTheTree) {
    // Each text has an if whose two branches assign the same name, so that joins turn up; the last
    // check in the loop makes sure of it.
    std::u16string const files[] = {
        u"function y = f(x)\nif x\n  y = 1;\nelse\n  y = 2;\nend\ny = y + g(x);\nend\n"
        u"function z = g(w)\nz = w(:);\nz = h + z;\n  function r = h\n  r = 3;\n  end\nend\n",
        u"a = rand;\nif a\n  b = 2;\nelse\n  b = 3;\nend\nc = b;\nfunction q = k(p)\nq = p;\nend\n",
        u"classdef C\nproperties\nv = 1;\nend\nmethods\nfunction o = m(o)\nif o.v\n  t = 1;\nelse\n"
        u"  t = 2;\nend\no.v = t;\nend\nend\nend\n",
    };
    // With the full table off, the engine lists just the node kinds that listsKind accepts, and
    // that is what the filter below rebuilds.
    engine.setFullNodeTable(false);
    for (std::u16string const& text : files) {
        SCOPED_TRACE(ca::text::toUtf8(text));
        lint(text);
        std::vector<TreeNode*> const listed = engine.getNodeTable();
        std::uint32_t const count = engine.getNodeCount();
        std::uint32_t const ordinary = engine.getOrdinaryNodeCount();
        // The numbers as the run left them, of every node reachable.
        std::unordered_map<TreeNode const*, std::uint32_t> serials;
        std::vector<TreeNode*> pending{root()};
        while (!pending.empty()) {
            TreeNode* n = pending.back();
            pending.pop_back();
            // emplace fails for a node seen before, which ends the walk on links that lead back or
            // meet.
            if (isNull(n) || !serials.emplace(n, n->serial).second) continue;
            // Definition links are followed besides the tree links, because serials.at(n) below
            // throws for a numbered node that this walk did not reach.
            for (TreeNode* next : {n->getLeft(), n->getRight(), n->getNext(), n->getDefinition()})
                pending.push_back(next);
        }
        ca::driver::NodeNumbering whole;
        whole.number(root());
        EXPECT_EQ(whole.nodeCount, count);
        // Joins are part of nodeCount. With 40 nodes of which 3 are joins, the ordinary count is
        // 37.
        EXPECT_EQ(whole.nodeCount - whole.joinCount, ordinary);
        ASSERT_EQ(whole.table.size(), count);
        std::vector<TreeNode*> kept;
        for (std::uint32_t i = 0; i < count; ++i) {
            TreeNode* n = whole.table[i];
            EXPECT_EQ(serials.at(n), i);
            // Ordinary nodes take the serials from 0 up to ordinary - 1, so the index alone keeps
            // joins out of the list.
            if (i < ordinary && ca::rulesystem::CodeLookupImpl::listsKind(n->getKind())) kept.push_back(n);
        }
        EXPECT_EQ(listed, kept);
        EXPECT_GT(whole.joinCount, 0u);
    }
}

TEST_F(EngineTest, NodeListModes) {
    lint(u"x = 1;\ny = 2;\nz = 3;\n");
    // Mode 0 gives the node alone, mode 1 the node with the siblings after it, and mode 2 nothing
    // for this tree.
    EXPECT_EQ(engine.makeNodeList(root(), 0).size(), 1u);
    EXPECT_EQ(engine.makeNodeList(root(), 1).size(), 3u);
    EXPECT_TRUE(engine.makeNodeList(root(), 2).empty());
    EXPECT_THROW(engine.makeNodeList(ca::core::nullNode(), 1), ca::utils::FatalInternalException);
}

// Name-resolution passes.

TEST_F(EngineTest, ParentsAndBackLinks) {
    lint(u"x = 1;\ny = 2;\n");
    TreeNode* first = root();
    TreeNode* second = first->getNext();
    EXPECT_TRUE(isNull(first->getParent()));
    EXPECT_TRUE(isNull(first->getBackLink()));
    // A back link leads to the node that points here: the previous sibling, or the parent for a
    // first child. So the second statement has a back link but no parent.
    EXPECT_TRUE(isNull(second->getParent()));
    EXPECT_EQ(second->getBackLink(), first);
    TreeNode* child = first->getLeft();
    ASSERT_FALSE(isNull(child));
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(child->getBackLink(), first);
    for (TreeNode* n = child->getNext(); !isNull(n); n = n->getNext()) EXPECT_EQ(n->getParent(), first);
}

TEST_F(EngineTest, WrappingANameInACallKeepsEveryLink) {
    lint(u"x\nx = 1;\n");  // x is a variable: the classification leaves it alone
    TreeNode* stmt = root();
    TreeNode* id = stmt->getLeft();
    ASSERT_TRUE(id->is(TKIND::ID));
    // The old sibling is noted first, because the call takes the name's place in the list and the
    // name itself ends up without a next node.
    TreeNode* after = id->getNext();
    TreeNode* call = engine.wrapInCall(id);
    EXPECT_TRUE(call->is(TKIND::CALL));
    EXPECT_EQ(stmt->getLeft(), call);
    EXPECT_EQ(call->getLeft(), id);
    EXPECT_TRUE(isNull(call->getRight()));
    EXPECT_EQ(call->getParent(), stmt);
    EXPECT_EQ(call->getBackLink(), stmt);
    EXPECT_EQ(call->getNext(), after);
    EXPECT_EQ(id->getParent(), call);
    EXPECT_EQ(id->getBackLink(), call);
    EXPECT_TRUE(isNull(id->getNext()));
    EXPECT_EQ(call->getPos(), id->getPos());
    // A call without arguments counts 0, while -1 means that the node is no call at all.
    EXPECT_EQ(callArgumentCount(call), 0);
    EXPECT_EQ(callArgumentCount(id), -1);
    // A node whose back link does not point at it cannot be wrapped.
    id->backLink = root()->getNext();
    EXPECT_THROW(engine.wrapInCall(id), ca::utils::FatalInternalException);
}

TEST_F(EngineTest, BareColonMakesIndexing) {
    // y(:) and y(1, :) index y; y(a:b) of an unknown y calls it; an indexed
    // field is indexing at once.
    struct Case {
        std::u16string text;
        TKIND kind;
    };
    Case const cases[] = {
        {u"z = y(:);", TKIND::SUBSCR},
        {u"z = y(1, :);", TKIND::SUBSCR},
        {u"z = y(a:b);", TKIND::CALL},
        {u"z = s.f(1);", TKIND::SUBSCR},
    };
    for (Case const& c : cases) {
        lint(c.text);
        // The statement's left is the assignment, and the right of that is the indexed or called
        // expression.
        TreeNode* rhs = root()->getLeft()->getRight();
        EXPECT_EQ(rhs->getKind(), c.kind) << ca::text::toUtf8(c.text);
    }
}

TEST_F(EngineTest, BareColonMakesIndexingWhereCallsAreNotClassified) {
    // The body of an anonymous function is not classified, yet its y(:) is
    // indexing, alone and inside a call's arguments.
    for (std::u16string const text : {u"g = @() y(:);", u"g = f(@() y(1, :), q(:));"}) {
        lint(text);
        std::vector<TKIND> kinds;  // of y's parentheses, then q's
        // The range runs in serial order, and a node counts when its left child is the name y or
        // q.
        for (TreeNode* n : engine.getNodeRange()) {
            TreeNode const* base = n->getLeft();
            // Leaves come by here too: a missing left child can still be asked for its kind, so no
            // isNull test is needed.
            if (base->is(TKIND::ID) && (base->getText().str() == u"y" || base->getText().str() == u"q"))
                kinds.push_back(n->getKind());
        }
        // The text with q( must give two entries and the other one, so parentheses that were not
        // found fail as well as those of the wrong kind.
        std::vector<TKIND> const expected(text.find(u"q(") != std::u16string::npos ? 2 : 1, TKIND::SUBSCR);
        EXPECT_EQ(kinds, expected) << ca::text::toUtf8(text);
    }
}

// Debug dump.

TEST_F(EngineTest, DumpsGoIntoOneLineInAFixedOrder) {
    lint(u"x = 1;", {u"-tab", u"-tree"});
    ASSERT_EQ(io.getOutput().size(), 1u);
    std::u16string const both = io.getOutput().front();
    lint(u"x = 1;", {u"-db"});
    ASSERT_EQ(io.getOutput().size(), 1u);
    // -db stands for both dumps. Their order is fixed, and does not follow the words, as -tab was
    // given before -tree above.
    EXPECT_EQ(io.getOutput().front(), both);
    lint(u"x = 1;", {u"-tree"});
    std::u16string const tree = io.getOutput().front();
    // The tree dump alone must be an exact prefix of the combined one.
    EXPECT_EQ(both.substr(0, tree.size()), tree);  // the node list comes first
    lint(u"x = 1;", {u"-pf"});
    // -pf is accepted but adds nothing to the text output, the same as a run without option words.
    EXPECT_TRUE(io.getOutput().empty());
    lint(u"x = 1;");
    EXPECT_TRUE(io.getOutput().empty());
}

TEST_F(EngineTest, TokenDumpIsOneLinePerScan) {
    lint(u"x = 1;", {u"-lex"});
    ASSERT_EQ(io.getOutput().size(), 1u);
    EXPECT_FALSE(io.getOutput().front().empty());
}

}  // namespace
