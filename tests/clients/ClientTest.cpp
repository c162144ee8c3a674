/*
 * Runs the analyzer on small sources given as text or as files and checks what comes back: the
 * analysis object, the collected messages, the exceptions and the printed tree. An analyzer can
 * serve several requests, and each resulting analysis must stay usable after later requests and
 * after the analyzer is gone. Messages belong to the analyzer instead, so what they hold depends
 * on the order of the calls. Several tests cast the result to its implementation class to look at
 * the partial analyses. Positions in the text count from 1, and the later tests use them to ask
 * for the enclosing scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "clients/AnalysisImpl.hpp"
#include "clients/SingleFileAnalyzer.hpp"
#include "platform/analysis/Exceptions.hpp"
#include "platform/base/Features.hpp"
#include "platform/base/Timer.hpp"

namespace {

// Keeps the order of the messages, so comparing the result also checks the order in which they
// were reported.
std::vector<std::u16string> tagsOf(std::vector<ca::messages::Message> const& messages) {
    std::vector<std::u16string> t;
    for (auto const& m : messages) t.push_back(m.getMessageTag());
    return t;
}

std::u16string writeTemp(std::string const& name, std::string const& text) {
    std::filesystem::path const p = std::filesystem::temp_directory_path() / name;
    // Binary mode keeps each line break as one character on every platform, so positions match the
    // string passed in. The unnamed stream is destroyed at the end of this statement, which writes
    // and closes the file before its path is returned.
    std::ofstream(p, std::ios::binary) << text;
    return ca::text::fromUtf8(p.string());
}

TEST(Client, EmptyTextGivesAnEmptyProgram) {
    auto analyzer = ca::createSingleFileAnalyzer();
    auto analysis = analyzer->analyzeCode(u"");
    ASSERT_TRUE(analysis);
    EXPECT_TRUE(analysis->isEmpty());
    // Even an empty text has a tree root, with an empty body, so the root can be asked for without
    // checking isEmpty() first.
    EXPECT_TRUE(analysis->getTreeRoot().getBody().empty());
    EXPECT_FALSE(analysis->hasTreeError());
    EXPECT_FALSE(analysis->getMainFunction());
    EXPECT_FALSE(analysis->getMainClassdef());
    EXPECT_EQ(analysis->getMainFunctionName(), u"");
    EXPECT_TRUE(analysis->getLocalFunctions().empty());
    EXPECT_TRUE(analysis->getScript().empty());
    EXPECT_EQ(analysis->getInputSourceCode(), u"");
    auto const& impl = dynamic_cast<ca::clients::AnalysisImpl const&>(*analysis);
    // These partial analyses are null for an empty text, so code that asks for them has to check
    // before using them.
    EXPECT_FALSE(impl.getContextAnalysis());
    EXPECT_FALSE(impl.getReachabilityAnalysis());
    EXPECT_FALSE(impl.getVcosAnalysis());
    // An empty text parses.
    EXPECT_TRUE(analyzer->analyzeParsableCode(u""));
}

TEST(Client, AnalysisOutlivesItsAnalyzer) {
    std::u16string const file = writeTemp("vlint_client_outlive.m", "function r = f(a)\nr = a + 1;\nend\nfunction g\nend\n");
    // The caller never sees an analyzer here, so the returned analysis has to keep what it needs
    // by itself.
    std::shared_ptr<ca::Analysis> analysis = ca::createAnalysis(file);
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->getFileType(), ca::FileType::FunctionFile);
    EXPECT_EQ(analysis->getMainFunctionName(), u"f");
    EXPECT_EQ(analysis->getLocalFunctionNames(), std::vector<std::u16string>{u"g"});
    EXPECT_EQ(analysis->getLineColumn(20), (std::pair<std::uint32_t, std::uint32_t>{2, 2}));
    EXPECT_EQ(analysis->getSourcePosition({2, 2}), 20u);
    // Both ends are included: positions 1 to 8 are the eight letters of the word.
    EXPECT_EQ(analysis->printSourceCode(1, 8), u"function");
    EXPECT_EQ(analysis->printSourceCode(analysis->getMainFunction()->get().getIdentifier()), u"f");
    auto const& impl = dynamic_cast<ca::clients::AnalysisImpl const&>(*analysis);
    EXPECT_TRUE(impl.getContextAnalysis());
    EXPECT_TRUE(impl.getVcosAnalysis()->hasASTSupport());
    EXPECT_TRUE(impl.getIdUseAnalysis()->hasASTSupport());
    EXPECT_TRUE(impl.getSymbolTableImpl()->hasASTSupport());
    std::filesystem::remove(std::filesystem::path(ca::text::toUtf8(file)));
}

TEST(Client, LaterRequestsLeaveEarlierAnalysesAlone) {
    auto analyzer = ca::createSingleFileAnalyzer();
    auto first = analyzer->analyzeCode(u"x = 1;\ny = 2;\n");
    auto second = analyzer->analyzeCode(u"function f\nend\n");
    EXPECT_EQ(first->getScript().size(), 2u);
    EXPECT_EQ(first->getInputSourceCode(), u"x = 1;\ny = 2;\n");
    EXPECT_EQ(second->getFileType(), ca::FileType::FunctionFile);
    analyzer.reset();
    // The first statement takes positions 1 to 6 and the line break 7, so the second runs from 8
    // to 13. The text is still available although the analyzer was destroyed just above.
    EXPECT_EQ(first->printSourceCode(8, 13), u"y = 2;");
}

TEST(Client, ScriptWithLocalFunctions) {
    auto analyzer = ca::createSingleFileAnalyzer();
    auto a = analyzer->analyzeCode(u"x = 1;\nfunction f\nend\nfunction g\nend\n");
    EXPECT_EQ(a->getScript().size(), 1u);
    // In a script every function is local, so f is listed too and there is no main function. In
    // the function file tested above, the first function was the main one and only g was local.
    EXPECT_EQ(a->getLocalFunctionNames(), (std::vector<std::u16string>{u"f", u"g"}));
    EXPECT_FALSE(a->getMainFunction());
    auto c = analyzer->analyzeCode(u"classdef K\nend\n");
    EXPECT_EQ(c->getMainClassdefName(), u"K");
}

TEST(Client, InputSourceStopsAtAZeroCharacter) {
    auto analyzer = ca::createSingleFileAnalyzer();
    std::u16string text = u"x = 1; % a";
    // The zero character is added separately, because a string built from a literal would end at a
    // zero written inside it. The text becomes 10 + 1 + 2 = 13 characters long, and the first 10
    // are returned.
    text += u'\0';
    text += u"b\n";
    auto a = analyzer->analyzeCode(text);
    EXPECT_EQ(a->getInputSourceCode(), u"x = 1; % a");
}

TEST(Client, MessagesOfEachAnalysisReplaceTheLastAndAreGivenOnce) {
    ca::clients::SingleFileAnalyzer analyzer(nullptr);
    analyzer.analyzeCode(u"x = 1 != 2;");
    EXPECT_EQ(tagsOf(analyzer.getMessages()), std::vector<std::u16string>{u"BADNE"});
    // Asks a second time: reading the messages does not empty the list.
    EXPECT_EQ(analyzer.getMessages().size(), 1u);
    analyzer.analyzeCode(u"x = 1;");
    // A new analysis drops the messages of the one before, even when it reports none itself.
    EXPECT_TRUE(analyzer.getMessages().empty());
    // Messages of a message-only run are added.
    analyzer.analyzeCode(u"x = 1 != 2;");
    analyzer.analyzeForMessages(ca::CodeInput::createFromSourceCode(u"\ny = 3 != 4;"), ca::AnalysisOptions());
    EXPECT_EQ(analyzer.getMessages().size(), 2u);
}

TEST(Client, FailedRunThrowsAndKeepsItsMessages) {
    ca::clients::SingleFileAnalyzer analyzer(nullptr);
    EXPECT_THROW(analyzer.analyzeFile(u"/nonexistent/dir/none.m"), ca::InvalidAnalysisException);
    // The exception does not clear the list, so the reason for the failure can still be read from
    // the analyzer afterwards.
    EXPECT_EQ(tagsOf(analyzer.getMessages()), std::vector<std::u16string>{u"NOFIL"});
}

TEST(Client, ParsableCodeReportsOnlySyntaxAndInternalMessages) {
    auto analyzer = ca::createSingleFileAnalyzer();
    // A long name draws a message outside the two groups.
    EXPECT_TRUE(analyzer->analyzeParsableCode(std::u16string(70, u'a') + u" = 1;"));
    try {
        analyzer->analyzeParsableCode(u"x = 1 != 2; %#ok\ny = 'open\n");
        FAIL() << "no exception";
    } catch (ca::SyntaxErrorException const& e) {
        // The size is asserted first because the lines below index both entries.
        ASSERT_EQ(e.getErrors().size(), 2u);  // the pragma does not hide the first
        EXPECT_EQ(e.getErrors()[0].getMessageTag(), u"BADNE");
        EXPECT_EQ(e.getErrors()[0].getPosition(), (ca::messages::Position{1, 7, 8}));
        EXPECT_EQ(e.getErrors()[1].getMessageTag(), u"STRIN");
        EXPECT_FALSE(e.getErrors()[0].getMessage().empty());
    }
    // A missing file is reported here as a syntax error exception, whereas analyzeFile throws
    // InvalidAnalysisException for the same path.
    EXPECT_THROW(analyzer->analyzeParsableFile(u"/nonexistent/dir/none.m"), ca::SyntaxErrorException);
}

TEST(Client, OptionsAfterTheRunCarryAnInstalledCodeGenerationSupport) {
    auto analyzer = ca::createSingleFileAnalyzer();
    auto a = analyzer->analyze(ca::CodeInput::createFromSourceCode(u"x = 1;"),
                               ca::AnalysisOptions(std::vector<std::u16string>{u"-codegen"}));
    EXPECT_TRUE(dynamic_cast<ca::clients::AnalysisImpl const&>(*a).getAnalysisOptions().isCodeGen());
    auto b = analyzer->analyzeCode(u"%#codegen\nx = 1;");
    EXPECT_TRUE(dynamic_cast<ca::clients::AnalysisImpl const&>(*b).getAnalysisOptions().isCodeGen());
}

TEST(Client, ConstantValueAnalysisOnFirstRequestOrAtOnce) {
    std::vector<std::string> timers;
    // The sink collects the name of each timer that reports, which makes the building of an
    // analysis visible from outside. It refers to a local vector, so it must be removed before the
    // test ends.
    ca::astapi::Timer::setSink([&timers](std::string const& name) { timers.push_back(name); });
    auto const built = [&timers] { return std::count(timers.begin(), timers.end(), "Type Value Analysis"); };
    auto analyzer = ca::createSingleFileAnalyzer();
    // Tells whether the value of the first statement's right side has been worked out, which is
    // separate from whether the analysis object was built.
    auto const rhsComputed = [](ca::Analysis const& a) {
        auto const& s = static_cast<ca::astapi::Assignment const&>(*a.getScript().front());
        return ca::ast::valueCacheOf(s.getRhs())->valuesComputed;
    };

    auto a = analyzer->analyzeCode(u"x = 1;\n");
    auto const& impl = dynamic_cast<ca::clients::AnalysisImpl const&>(*a);
    EXPECT_EQ(built(), 0);
    // The first request builds the analysis and the second returns the same object, so the count
    // goes from 0 to 1 and stays there.
    auto const values = impl.getTypeValueAnalysis();
    ASSERT_TRUE(values);
    EXPECT_EQ(impl.getTypeValueAnalysis(), values);
    EXPECT_EQ(built(), 1);
    // Building the analysis does not compute values by itself.
    EXPECT_FALSE(rhsComputed(*a));

    // The options' flag: built with the analysis object, every value computed.
    timers.clear();
    auto b = analyzer->analyze(ca::CodeInput::createFromSourceCode(u"x = 1;\n"),
                               ca::AnalysisOptions(std::make_shared<ca::CodeGenerationSupport>(), nullptr, false, true,
                                                   std::make_shared<ca::Config>()));
    EXPECT_EQ(built(), 1);
    EXPECT_TRUE(rhsComputed(*b));

    // The feature switch: built at once, values on request.
    {
        // The switch is on only within this block, so it does not reach the tests that follow.
        foundation::feature::ScopedFeature const profile("CAProfileMode", true);
        timers.clear();
        auto c = analyzer->analyzeCode(u"x = 1;\n");
        EXPECT_EQ(built(), 1);
        EXPECT_FALSE(rhsComputed(*c));
        // Asking for an analysis that was built at once must not build it again; the count stays
        // at 1.
        dynamic_cast<ca::clients::AnalysisImpl const&>(*c).getTypeValueAnalysis();
        EXPECT_EQ(built(), 1);
    }
    // Removes the sink, which would otherwise refer to the destroyed vector when a later test runs
    // a timer.
    ca::astapi::Timer::setSink({});
}

TEST(Client, DebugOutputAndLanguageOptions) {
    ca::clients::SingleFileAnalyzer analyzer(nullptr);
    analyzer.analyze(ca::CodeInput::createFromSourceCode(u"x = 1;"),
                     ca::AnalysisOptions(std::vector<std::u16string>{u"-tree"}));
    EXPECT_EQ(analyzer.getDebugOutput().size(), 1u);
    // Despite its name, this clears the debug output as well as the messages.
    analyzer.resetMessages();
    EXPECT_TRUE(analyzer.getDebugOutput().empty());
    analyzer.setLanguageOptionsForUnitTest(lf::util::LanguageOptions{true});
    // The text has a statement after a local function. The check asks only that an analysis is
    // returned under the changed language options.
    EXPECT_TRUE(analyzer.analyzeCode(u"x = 1;\nfunction f\nend\ny = 2;\n"));
}

}  // namespace

namespace {

// The alternative index and the start position of the scope found.
std::pair<int, std::uint32_t> scopeAt(ca::Analysis const& a, std::uint32_t position) {
    // The scope is a variant. Its index tells the kind of scope: in the tests below, 0 is an
    // anonymous function, 1 a function and 5 the whole program.
    ca::Scope const s = a.getEnclosingScope(position);
    std::uint32_t start = 0;
    // The generic lambda accepts whichever alternative is held, since each offers getPosition().
    boost::apply_visitor([&start](auto const& node) { start = node.getPosition(); }, s);
    return {s.which(), start};
}

TEST(EnclosingScope, FunctionsWithoutEndRunToTheNextFunction) {
    auto analyzer = ca::createSingleFileAnalyzer();
    std::u16string const text = u"function f\nx = 1;\nfunction g\ny = 2;\n";
    auto a = analyzer->analyzeCode(text);
    // find counts from 0 and positions from 1, hence the added 1. Here g starts at 19, so g + 12 =
    // 31 falls inside its statement on the last line.
    std::uint32_t const g = static_cast<std::uint32_t>(text.find(u"function g")) + 1;
    EXPECT_EQ(scopeAt(*a, g + 12), (std::pair<int, std::uint32_t>{1, g}));
    // Position 13 is within the first function's statement, so the scope found starts at 1.
    EXPECT_EQ(scopeAt(*a, 13), (std::pair<int, std::uint32_t>{1, 1}));
    EXPECT_EQ(scopeAt(*a, 1).first, 5);  // a function's own start is outside it
}

TEST(EnclosingScope, ClosedFunctionsLeaveTheGapToTheProgram) {
    auto analyzer = ca::createSingleFileAnalyzer();
    std::u16string const text = u"function f\nend\n\nfunction g\nend\n";
    auto a = analyzer->analyzeCode(text);
    // Position 16 is the blank line: the first function's end takes 12 to 14 and the second
    // function starts at 17. With closing ends, the gap belongs to neither function.
    EXPECT_EQ(scopeAt(*a, 16).first, 5);
    EXPECT_EQ(scopeAt(*a, 5).first, 1);
    EXPECT_EQ(a->getEnclosingScope(2, 1).which(), 1);
}

TEST(EnclosingScope, AnonymousFunctionsAndClasses) {
    auto analyzer = ca::createSingleFileAnalyzer();
    std::u16string const text = u"function f\nh = @(x) x + 1;\nend\n";
    auto a = analyzer->analyzeCode(text);
    // The @ is at position 16, so at + 5 = 21 is the x of the body, at + 10 = 26 the semicolon and
    // at + 11 = 27 the line break, where the outer function takes over.
    std::uint32_t const at = static_cast<std::uint32_t>(text.find(u"@")) + 1;
    EXPECT_EQ(scopeAt(*a, at + 5).first, 0);
    EXPECT_EQ(scopeAt(*a, at + 10).first, 0);  // just after its closing position
    EXPECT_EQ(scopeAt(*a, at + 11).first, 1);
    auto c = analyzer->analyzeCode(u"classdef K\nproperties\np\nend\nend\n");
    // Position 20 lies within the word properties, which takes 12 to 21.
    EXPECT_EQ(scopeAt(*c, 20).first, 4);
    auto empty = analyzer->analyzeCode(u"");
    EXPECT_EQ(scopeAt(*empty, 1).first, 5);
}

TEST(PrintTree, CommentsOnlyWhenAsked) {
    auto analyzer = ca::createSingleFileAnalyzer();
    auto a = analyzer->analyzeCode(u"% note\nx = 1;\n");
    std::u16string const with = a->printTree(ca::IncludeComments::WithComments);
    std::u16string const without = a->printTree(ca::IncludeComments::WithoutComments);
    EXPECT_NE(with.find(u"note"), std::u16string::npos);
    EXPECT_EQ(without.find(u"note"), std::u16string::npos);
    // Makes sure the code itself is still printed; an empty result would pass the check above.
    EXPECT_NE(without.find(u"x = 1"), std::u16string::npos);
}

}  // namespace

namespace {

TEST(AnalysisCopies, CopiesShareWhatTheirSourceShares) {
    auto analyzer = ca::createSingleFileAnalyzer();
    auto a = analyzer->analyzeCode(u"classdef K < handle\nend\n");
    auto const& impl = dynamic_cast<ca::clients::AnalysisImpl const&>(*a);
    ca::vcos::VcosAnalysis copy = *impl.getVcosAnalysis();
    EXPECT_TRUE(copy.hasASTSupport());
    // Compares addresses: the copy uses the same analyzer as its source and does not make another.
    EXPECT_EQ(copy.getAnalyzer(), impl.getVcosAnalysis()->getAnalyzer());
    ca::vcos::VcosAnalysis moved = std::move(copy);
    EXPECT_TRUE(moved.hasASTSupport());
    ASSERT_TRUE(impl.getVcosAnalyzer());
    // Only the superclass is listed; the class being defined is not.
    EXPECT_EQ(impl.getVcosAnalyzer()->getClassNames(), std::set<std::u16string>{u"handle"});

    // Starts without any tree, so the support and the program seen after the assignment can only
    // have come from the source.
    ca::nameresolution::IdUseAnalysis uses(nullptr);
    EXPECT_FALSE(uses.hasASTSupport());
    uses = *impl.getIdUseAnalysis();
    EXPECT_TRUE(uses.hasASTSupport());
    EXPECT_EQ(uses.getProgram(), &a->getTreeRoot());
}

}  // namespace
