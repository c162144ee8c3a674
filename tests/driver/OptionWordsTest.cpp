/*
 * Checks the option words of the engine: which are accepted, what each one sets, and how long a
 * setting lasts. Words go in by three ways. A single word is handed straight to the engine, a list
 * is applied to a reset engine without linting, or a whole lint run takes the words along with a
 * source. The results are read from the engine's getters, from the messages, where BDOPT names a
 * word that was refused, and from the output lines. Settings last until the engine is reset, so
 * the order of resets and words matters in each test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EngineTestSupport.hpp"

namespace {

using vlint_test::EngineFixture;

class OptionWordsTest : public ::testing::Test, public EngineFixture {
protected:
    // Returns whether the word was accepted. Nothing is reset here, so the effects of several
    // calls add up.
    bool apply(std::u16string const& word) { return engine.processOption(word, true); }
    // The BDOPT messages of applying the words to a reset engine.
    std::vector<std::u16string> badWords(std::vector<std::u16string> words) {
        // All three are cleared first, so that the words returned, in the order reported, come
        // from this call alone.
        io.reset();
        engine.resetMessages();
        engine.reset();
        engine.applyConfigOptions(options(std::move(words)));
        std::vector<std::u16string> holes;
        for (auto const& m : messages())
            if (m.getMessageTag() == u"BDOPT") holes.push_back(m.getHoleContents().at(0));
        return holes;
    }
};

// Every word of the table: whether it is accepted, and its effect.
TEST_F(OptionWordsTest, EveryWordHasItsEffect) {
    // The effect is a predicate over the engine's getters, so one loop can test it both before and
    // after the word is applied.
    struct Row {
        std::u16string word;
        std::function<bool(VLNT const&)> effect;
    };
    // The -tab and -tree rows also require the other dump to stay off, while -db must turn on
    // both.
    std::vector<Row> const rows = {
        {u"-tab", [](VLNT const& e) { return e.getSymbolTable().getDumpFlag() && !e.getDumpTree(); }},
        {u"-tree", [](VLNT const& e) { return e.getDumpTree() && !e.getSymbolTable().getDumpFlag(); }},
        {u"-db", [](VLNT const& e) { return e.getDumpTree() && e.getSymbolTable().getDumpFlag(); }},
        {u"-lex", [](VLNT const& e) { return e.getDumpTokens(); }},
        {u"-ty", [](VLNT const& e) { return e.getDumpTypes(); }},
        {u"-edit", [](VLNT const& e) { return e.getDumpEdit(); }},
        {u"-fix", [](VLNT const& e) { return e.getPrintOptions().getPrintFixes(); }},
        {u"-id", [](VLNT const& e) { return e.getPrintOptions().getPrintIds(); }},
        {u"-calls", [](VLNT const& e) { return e.getListCalls(); }},
        {u"-callops", [](VLNT const& e) { return e.getListCalls(); }},
        {u"-pf", [](VLNT const& e) { return e.getDumpPf(); }},
        {u"-com", [](VLNT const& e) { return e.getKeepComments(); }},
        {u"-cell", [](VLNT const& e) { return e.getKeepCellMarkers(); }},
        {u"-ohr", [](VLNT const& e) { return e.getAnalysisOptions().isCodeGen(); }},
        {u"-codegen", [](VLNT const& e) { return e.getAnalysisOptions().isCodeGen(); }},
        {u"-qfid", [](VLNT const& e) { return e.getParams().allNames; }},
        {u"-param=a", [](VLNT const& e) { return e.getParams().contains(u"a"); }},
        {u"-maxDepthExpression=7", [](VLNT const& e) { return e.getMaxDepthExpression() == 7; }},
        {u"-maxParentExpression=-5", [](VLNT const& e) { return e.getMaxParentExpression() == -5; }},
        {u"-maxDecorateTree=+12", [](VLNT const& e) { return e.getMaxDecorateTree() == 12; }},
        {u"-embeddedOutputs", [](VLNT const& e) { return e.getEmbeddedOutputsMode() == 1; }},
        {u"-severity", [](VLNT const& e) { return e.getPrintOptions().getPrintSeverity(); }},
        {u"-includeSuppression", [](VLNT const& e) { return e.getPrintOptions().getPrintSuppression(); }},
    };
    for (Row const& row : rows) {
        engine.resetMessages();
        engine.reset();
        // The effect must be absent first, or the check after the word would prove nothing.
        EXPECT_FALSE(row.effect(engine)) << "already set before " << ca::text::toUtf8(row.word);
        EXPECT_TRUE(apply(row.word)) << ca::text::toUtf8(row.word);
        EXPECT_TRUE(row.effect(engine)) << ca::text::toUtf8(row.word);
    }
    // Accepted words without an effect of their own.
    for (std::u16string w : {u"-all", u"-m0", u"-m1", u"-m2", u"-m3", u"-notok", u"-struct", u"-string", u"-text",
                             u"-CFG:", u"-param="})
        EXPECT_TRUE(apply(w)) << ca::text::toUtf8(w);
}

TEST_F(OptionWordsTest, WholeWordsMustMatchExactlyAndPrefixesTakeTheRest) {
    // Case counts, a longer or shorter word is no match, and a prefix word without its '=' or ':'
    // is refused too.
    EXPECT_EQ(badWords({u"-Tree", u"-tree2", u"-fi", u"-param", u"-CFG", u"-maxDecorateTree"}),
              (std::vector<std::u16string>{u"-Tree", u"-tree2", u"-fi", u"-param", u"-CFG", u"-maxDecorateTree"}));
    // Words that do not begin with '-' and empty words are skipped silently.
    EXPECT_TRUE(badWords({u"tree", u"", u"x.m"}).empty());
    EXPECT_TRUE(badWords({u"-tree", u"-param=x,y", u"-CFG:", u"-m2"}).empty());
}

TEST_F(OptionWordsTest, MalformedNumbersAreReportedAndLeaveTheLimit) {
    // In turn: no digits, a trailing letter, one more than a 32-bit int holds, two signs, and a
    // leading blank.
    for (std::u16string w : {u"-maxDecorateTree=", u"-maxDecorateTree=12a", u"-maxDecorateTree=2147483648",
                             u"-maxDecorateTree=--1", u"-maxDecorateTree= 1"}) {
        EXPECT_EQ(badWords({w}), std::vector<std::u16string>{w});
        EXPECT_EQ(engine.getMaxDecorateTree(), VLNT::kDefaultMaxDecorateTree);
    }
    EXPECT_TRUE(badWords({u"-maxDecorateTree=-2147483648"}).empty());
    // Written as a difference because 2147483648 does not fit an int, so the literal could not be
    // negated as one.
    EXPECT_EQ(engine.getMaxDecorateTree(), -2147483647 - 1);
    EXPECT_TRUE(badWords({u"-maxDepthExpression=2147483647"}).empty());
    EXPECT_EQ(engine.getMaxDepthExpression(), 2147483647);
}

TEST_F(OptionWordsTest, ParamSplitsAtEveryCommaAndKeepsEachNameOnce) {
    engine.reset();
    // Gives a, an empty name and b; the trailing comma yields the empty name again, which is not
    // added twice. The second word brings only known names and does not move them to the front.
    EXPECT_TRUE(apply(u"-param=a,,b,"));
    EXPECT_TRUE(apply(u"-param=b,a"));
    auto const& names = engine.getParams().names();
    std::vector<std::u16string> got(names.begin(), names.end());
    EXPECT_EQ(got, (std::vector<std::u16string>{u"b", u"", u"a"}));  // newest first, each once

    engine.reset();
    EXPECT_TRUE(apply(u"-param="));
    // With nothing after the '=' not even an empty name is added, unlike between two commas.
    EXPECT_TRUE(engine.getParams().empty());
    // Names after "-qfid" leave the list empty: every name then counts.
    EXPECT_TRUE(apply(u"-qfid"));
    EXPECT_TRUE(apply(u"-param=x"));
    EXPECT_TRUE(engine.getParams().contains(u"anything"));
}

TEST_F(OptionWordsTest, MessageListingIsOneOutputLine) {
    lint(u"", {u"-msg"});
    ASSERT_EQ(io.getOutput().size(), 1u);
    // A copy, since the next lint run replaces the output.
    std::u16string const publicListing = io.getOutput().front();
    EXPECT_FALSE(publicListing.empty());
    lint(u"", {u"-allmsg"});
    ASSERT_EQ(io.getOutput().size(), 1u);
    EXPECT_GT(io.getOutput().front().size(), publicListing.size());
}

TEST_F(OptionWordsTest, IncludeSuppressionStaysForTheEnginesLife) {
    lint(u"x = 1;", {u"-includeSuppression", u"-id", u"-severity", u"-fix"});
    EXPECT_TRUE(engine.getPrintOptions().getPrintSuppression());
    // A run without words clears the other three settings but not this one.
    lint(u"x = 1;");
    EXPECT_TRUE(engine.getPrintOptions().getPrintSuppression());
    EXPECT_FALSE(engine.getPrintOptions().getPrintIds());
    EXPECT_FALSE(engine.getPrintOptions().getPrintSeverity());
    EXPECT_FALSE(engine.getPrintOptions().getPrintFixes());
}

TEST_F(OptionWordsTest, CodegenKeepsASupportThatAlreadySaysYes) {
    auto yes = std::make_shared<forgeapp::screener::BasicCodeGenerationSupport>();
    ca::AnalysisOptions given(yes, nullptr, false, false,
                              std::make_shared<ca::Config>(std::vector<std::u16string>{u"-ohr"}));
    engine.reset();
    engine.applyConfigOptions(given);
    // Compares the pointers: -ohr asks for code generation, but the support given already says
    // yes, so that very object stays.
    EXPECT_EQ(engine.getAnalysisOptions().getCodeGenerationSupport(), yes);
    // A plain support is replaced.
    engine.reset();
    engine.applyConfigOptions(options({u"-codegen"}));
    EXPECT_TRUE(engine.getAnalysisOptions().isCodeGen());
    // Reset brings the plain default back.
    engine.reset();
    EXPECT_FALSE(engine.getAnalysisOptions().isCodeGen());
}

// A name of 64 characters draws a level-1 message; an unknown word a
// level-2 one.
std::u16string const kLongName = std::u16string(64, u'a') + u" = 1;";

TEST_F(OptionWordsTest, SeverityFiltersAreNeverUndoneByALaterWord) {
    // The wrong case makes -Tree an unknown word, so no tree is written either.
    lint(kLongName, {u"-Tree"});  // reported, and the run goes on
    EXPECT_TRUE(has(u"LNGNM"));
    EXPECT_TRUE(has(u"BDOPT"));
    EXPECT_TRUE(io.getOutput().empty());
    // The weaker -m1 after -m2 does not bring level 1 back, while the level-2 BDOPT still passes.
    lint(kLongName, {u"-m2", u"-m1", u"-nosuch"});
    EXPECT_FALSE(has(u"LNGNM"));
    EXPECT_TRUE(has(u"BDOPT"));
    // Now level 2 is silenced as well, so even the unknown word goes unreported.
    lint(kLongName, {u"-m3", u"-nosuch"});
    EXPECT_TRUE(tags().empty());
    // The next run starts from the defaults again.
    lint(kLongName);
    EXPECT_TRUE(has(u"LNGNM"));
}

TEST_F(OptionWordsTest, CallListingSilencesOrdinaryMessagesAndWritesOnlyTheOutline) {
    lint(kLongName, {u"-calls", u"-tree", u"-tab"});
    EXPECT_FALSE(has(u"LNGNM"));
    // One line in spite of -tree and -tab: the call listing takes the place of both dumps.
    ASSERT_EQ(io.getOutput().size(), 1u);
    lint(kLongName, {u"-tree"});
    ASSERT_EQ(io.getOutput().size(), 1u);
    // The tree dump shows the literal 1 as an INT node.
    EXPECT_NE(io.getOutput().front().find(u"<INT>"), std::u16string::npos);
}

TEST_F(OptionWordsTest, SettingsTextAppliesAndReportsItsBadLine) {
    // The settings text holds two lines. The first turns BDOPT off, so the unknown word after it
    // draws no message; the second cannot be read and is reported with its own text.
    lint(u"x = 1;", {u"-CFG:0BDOPT\n?bad line", u"-nosuch"});
    EXPECT_FALSE(has(u"BDOPT"));
    bool sawBadLine = false;
    for (auto const& m : messages())
        if (m.getMessageTag() == u"BDCFGW") sawBadLine = m.getHoleContents().at(0) == u"?bad line";
    EXPECT_TRUE(sawBadLine);
}

}  // namespace
