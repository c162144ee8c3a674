// Whole analyses through the client interface on generated hostile sources:
// each must end normally or with the interface's own exception, keep the
// file-level message where a limit applies, and leave a usable analysis.
// Sizes are chosen so that each case stays fast under the sanitizers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "clients/AnalysisImpl.hpp"
#include "clients/SingleFileAnalyzer.hpp"
#include "platform/analysis/Exceptions.hpp"
#include "platform/base/Exception.hpp"

namespace {

std::u16string repeat(std::u16string const& s, std::size_t n) {
    std::u16string r;
    r.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i) r += s;
    return r;
}

// a OP a OP ... OP a with n operands.
std::u16string chain(std::u16string const& op, std::size_t n) {
    return u"x = " + repeat(u"a" + op, n - 1) + u"a;\n";
}

std::u16string nested(std::u16string const& open, std::u16string const& close, std::size_t n) {
    return u"x = " + repeat(open, n) + u"a" + repeat(close, n) + u";\n";
}

std::u16string numbered(std::u16string const& before, std::u16string const& after, std::size_t n) {
    std::u16string r;
    for (std::size_t i = 0; i < n; ++i) r += before + ca::text::fromUtf8(std::to_string(i)) + after;
    return r;
}

// The engine's own limits switched off, so that only its fixed cap remains.
ca::AnalysisOptions noLimits() {
    return ca::AnalysisOptions(std::vector<std::u16string>{u"-maxDepthExpression=0", u"-maxParentExpression=0",
                                                           u"-maxDecorateTree=0"});
}

struct Outcome {
    bool threw = false;                  // ca::InvalidAnalysisException
    std::shared_ptr<ca::Analysis> analysis;
    std::vector<std::u16string> tags;
};

// Runs one analysis; any exception other than the documented one fails.
Outcome run(ca::clients::SingleFileAnalyzer& analyzer, std::u16string const& text, ca::AnalysisOptions const& options) {
    Outcome o;
    try {
        o.analysis = analyzer.analyze(ca::CodeInput::createFromSourceCode(text), options);
    } catch (ca::InvalidAnalysisException const&) {
        o.threw = true;
    }
    for (auto const& m : analyzer.getMessages()) o.tags.push_back(m.getMessageTag());
    return o;
}

// Touches everything a host reads from a finished analysis.
void useWhole(ca::Analysis& a) {
    (void)a.hasTreeError();
    (void)a.getFileType();
    (void)a.getMainFunctionName();
    (void)a.getLocalFunctionNames();
    (void)a.getScript();
    (void)a.getInputSourceCode();
    std::u16string const printed = a.printTree(ca::WithoutComments);
    (void)printed;
    auto const& root = a.getTreeRoot();
    (void)a.printSourceCode(root);
    (void)a.getEnclosingScope(1, 1);
}

struct Case {
    char const* name;
    std::function<std::u16string()> text;
    bool withoutLimits;
    char const* first;     // the message that must come first, or ""
    char const* present;   // a message that must be among them, or ""
    std::size_t atMost;    // most messages the analysis may give
};

class Hostile : public testing::TestWithParam<Case> {};

TEST_P(Hostile, EndsWithItsMessage) {
    Case const& c = GetParam();
    ca::clients::SingleFileAnalyzer analyzer(nullptr);
    Outcome const o = run(analyzer, c.text(), c.withoutLimits ? noLimits() : ca::AnalysisOptions());
    std::u16string const first = ca::text::fromUtf8(c.first);
    // A limit ends the run: the one message says why, and the analysis is
    // refused with the interface's exception.
    bool const limit = first == u"MXASET" || first == u"NOSPC" || first == u"DEEPN" || first == u"MDEEP" ||
                       first == u"DEEPS" || first == u"DEEPC";
    EXPECT_EQ(o.threw, limit);
    ASSERT_TRUE(o.threw || o.analysis);
    std::u16string const present = ca::text::fromUtf8(c.present);
    if (!first.empty()) {
        ASSERT_FALSE(o.tags.empty());
        EXPECT_EQ(o.tags.front(), first);
    }
    if (!present.empty()) {
        EXPECT_NE(std::find(o.tags.begin(), o.tags.end(), present), o.tags.end());
    }
    EXPECT_LE(o.tags.size(), c.atMost);
    if (o.analysis) useWhole(*o.analysis);
    // The analyzer serves the next file as usual.
    auto again = analyzer.analyzeCode(u"x = 1 != 2;\n");
    ASSERT_TRUE(again);
    ASSERT_EQ(analyzer.getMessages().size(), 1u);
    EXPECT_EQ(analyzer.getMessages()[0].getMessageTag(), u"BADNE");
}

std::size_t const kAny = 20000;

Case const kCases[] = {
    // Operator chains: the engine's limits, then its fixed cap.
    {"plus20k", [] { return chain(u"+", 20000); }, false, "MXASET", "", 1},
    {"plus200k", [] { return chain(u"+", 200000); }, false, "MXASET", "", 1},
    {"plus9990NoLimits", [] { return chain(u"+", 9990); }, true, "", "", 0},
    {"plus20kNoLimits", [] { return chain(u"+", 20000); }, true, "MXASET", "", 1},
    {"power9990NoLimits", [] { return chain(u"^", 9990); }, true, "", "", 0},
    {"andand9990NoLimits", [] { return chain(u"&&", 9990); }, true, "", "", 0},
    {"colon9990NoLimits", [] { return chain(u":", 9990); }, true, "", "", 0},
    {"fields9990NoLimits", [] { return u"x = a" + repeat(u".a", 9990) + u";\n"; }, true, "", "", 0},
    {"transposes9990NoLimits", [] { return u"x = a" + repeat(u"'", 9990) + u";\n"; }, true, "", "", 0},
    {"transposes20k", [] { return u"x = a" + repeat(u"'", 20000) + u";\n"; }, false, "MXASET", "", 1},
    {"unary20k", [] { return u"x = " + repeat(u"- ", 20000) + u"a;\n"; }, false, "NOSPC", "", 1},
    {"not20k", [] { return u"x = " + repeat(u"~", 20000) + u"a;\n"; }, false, "NOSPC", "", 1},
    {"anonymous5000", [] { return u"f = " + repeat(u"@() ", 5000) + u"1;\n"; }, false, "NOSPC", "", 1},
    // Bracket nesting around the tokenizer's limit of 256.
    {"paren255", [] { return nested(u"(", u")", 255); }, true, "", "", 0},
    {"paren257", [] { return nested(u"(", u")", 257); }, false, "DEEPN", "", 1},
    {"paren5000", [] { return nested(u"(", u")", 5000); }, false, "DEEPN", "", 1},
    {"brackets255", [] { return nested(u"[", u"]", 255); }, true, "", "", 0},
    {"brackets257", [] { return nested(u"[", u"]", 257); }, false, "MDEEP", "", 1},
    {"cells255", [] { return nested(u"{", u"}", 255); }, true, "", "", 0},
    {"cells5000", [] { return nested(u"{", u"}", 5000); }, false, "MDEEP", "", 1},
    {"cellIndex257", [] { return u"x = " + repeat(u"a{", 257) + u"1" + repeat(u"}", 257) + u";\n"; }, false, "DEEPN", "", 1},
    // Blocks and block comments.
    // The parser's stack gives out a little before the tokenizer's block limit.
    {"ifs245", [] { return repeat(u"if a\n", 245) + u"x = 1;\n" + repeat(u"end\n", 245); }, false, "", "", 0},
    {"ifs255", [] { return repeat(u"if a\n", 255) + u"x = 1;\n" + repeat(u"end\n", 255); }, false, "NOSPC", "", 1},
    {"ifs300", [] { return repeat(u"if a\n", 300) + u"x = 1;\n" + repeat(u"end\n", 300); }, false, "DEEPS", "", 1},
    {"whiles300", [] { return repeat(u"while a\n", 300) + repeat(u"end\n", 300); }, false, "DEEPS", "", 1},
    {"functions300", [] { return numbered(u"function f", u"\n", 300) + repeat(u"end\n", 300); }, false, "DEEPN", "", 1},
    {"elseifs7999", [] { return u"if a\n" + repeat(u"elseif b\nx = 1;\n", 7999) + u"end\n"; }, false, "", "", 0},
    {"elseifs10k", [] { return u"if a\n" + repeat(u"elseif b\n", 10000) + u"end\n"; }, false, "MXASET", "", 1},
    {"cases10k", [] { return u"switch a\n" + repeat(u"case 1\n", 10000) + u"end\n"; }, false, "MXASET", "", 1},
    {"comments64", [] { return repeat(u"%{\n", 64) + u"x\n" + repeat(u"%}\n", 64) + u"y = 1;\n"; }, false, "", "", 0},
    {"comments65", [] { return repeat(u"%{\n", 65) + u"x\n" + repeat(u"%}\n", 65) + u"y = 1;\n"; }, false, "DEEPC", "", 1},
    // Size: one long line, a long name, a large file (2 MB here; the command
    // line takes 5 MB).
    {"line1MB", [] { return u"x = '" + std::u16string(1 << 20, u'a') + u"';\n"; }, false, "", "", 0},
    {"comment1MB", [] { return u"% " + std::u16string(1 << 20, u'b') + u"\ny = 1;\n"; }, false, "", "", 0},
    {"name1MB", [] { return std::u16string(1 << 20, u'a') + u" = 1;\n"; }, false, "LNGNM", "", 1},
    {"file2MB", [] { return repeat(u"x = 1; % padding text\n", 2 * (1 << 20) / 23); }, false, "", "", 0},
    // Characters: NUL, halves of surrogate pairs, lone CRs, continuations.
    {"nul", [] { return std::u16string(u"x = 1;\0y = 2;\n\0\0z = 3;\n", 21); }, false, "", "", kAny},
    {"surrogateHalves", [] { return std::u16string(u"x = '\xD800';\n\xDC00 = 1;\ny\xD83D = 2; % \xDFFF\n"); }, false, "", "", kAny},
    // The unterminated last statement shows its value (NOPTS) before its
    // unclosed parenthesis.
    {"loneCRs", [] { return std::u16string(u"x = 1;\ry = 2;\r\r% c\rz = (1\r"); }, false, "NOPTS", "EOLPAR", 2},
    {"continuations", [] { return repeat(u"...\n", 20000); }, false, "", "", 0},
    {"continuedStatement", [] { return u"x = 1 ...\n" + repeat(u"...\n", 20000) + u"+ 2;\n"; }, false, "", "", 0},
    // Many messages: the caps keep their closing message.
    {"syntaxErrors20k", [] { return repeat(u")\n", 20000); }, false, "SYNER", "TMSMS", kAny},
    {"openParens20k", [] { return repeat(u"x = (1\n", 20000); }, false, "NOPTS", "TMMSG", 10001},
    {"pragmas20k", [] { return repeat(u"x = 1 != 2; %#ok\n", 20000); }, false, "", "", 0},
    {"unneededPragmas20k", [] { return repeat(u"%#ok\n", 20000); }, false, "MSNU", "TMMSG", 10001},
    // A class with thousands of members (each method leaves its object
    // unused); "end" everywhere.
    {"classdef", [] {
         return u"classdef C\nproperties\n" + numbered(u"p", u" = 1;\n", 5000) + u"end\nmethods\n" +
                numbered(u"function m", u"(o)\nend\n", 2000) + u"end\nevents\n" + numbered(u"e", u"\n", 2000) +
                u"end\nend\n";
     }, false, "MANU", "MANU", 2000},
    {"ends5000", [] { return repeat(u"end\n", 5000); }, false, "SYNER", "TMSMS", kAny},
    {"endEverywhere", [] {
         return std::u16string(u"end = end;\nx(end, end) = end(end);\nend.end = 1;\n[end] = end;\nif end, end\n"
                               u"for end = 1:end, end\nfunction end\nend\nfunction x = f(end)\nend\n");
     }, false, "", "", kAny},
    {"endIndex9000", [] { return u"x(" + repeat(u"end,", 9000) + u"end) = 1;\n"; }, false, "", "", kAny},
};

INSTANTIATE_TEST_SUITE_P(Cases, Hostile, testing::ValuesIn(kCases),
                         [](testing::TestParamInfo<Case> const& i) { return std::string(i.param.name); });

// Positions and ranges a host may pass that lie outside the file: the
// queries answer, and a bad range of source text gets the documented
// internal exception.
TEST(HostileQueries, PositionsOutsideTheFile) {
    auto analyzer = ca::createSingleFileAnalyzer();
    auto a = analyzer->analyzeCode(u"function f\nx = 1;\nend\n");
    std::uint32_t const huge = 0xFFFFFFFFu;
    EXPECT_NO_THROW((void)a->getLineColumn(huge));
    EXPECT_NO_THROW((void)a->getLineColumn(0));
    EXPECT_EQ(a->getSourcePosition({huge, huge}), 23u);  // after the text
    EXPECT_EQ(a->getSourcePosition({0, 0}), 0u);
    EXPECT_NO_THROW((void)a->getEnclosingScope(huge));
    EXPECT_NO_THROW((void)a->getEnclosingScope(huge, huge));
    EXPECT_NO_THROW((void)a->getEnclosingScope(0, 0));
    EXPECT_THROW((void)a->printSourceCode(huge, huge), ca::utils::FatalInternalException);
    EXPECT_THROW((void)a->printSourceCode(10, 2), ca::utils::FatalInternalException);
    EXPECT_THROW((void)a->printSourceCode(0, huge), ca::utils::FatalInternalException);
    EXPECT_EQ(a->printSourceCode(12, 17), u"x = 1;");
}

// Paths that name no readable text file: the analysis is refused with the
// interface's exception and one message that says why, without waiting on a
// pipe.
TEST(HostileFiles, PathsThatAreNoTextFiles) {
    std::filesystem::path const dir = std::filesystem::temp_directory_path() / "vlint_hostile_paths";
    std::filesystem::create_directories(dir);
    std::filesystem::path const fifo = dir / "pipe.m";
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::pair<std::string, std::u16string> const cases[] = {
        {dir.string(), u"MDOTM"}, {"/dev/null", u"MDOTM"}, {fifo.string(), u"MDOTM"}, {(dir / "none.m").string(), u"NOFIL"}};
    for (auto const& [path, tag] : cases) {
        SCOPED_TRACE(path);
        ca::clients::SingleFileAnalyzer analyzer(nullptr);
        EXPECT_THROW(analyzer.analyzeFile(ca::text::fromUtf8(path)), ca::InvalidAnalysisException);
        ASSERT_EQ(analyzer.getMessages().size(), 1u);
        EXPECT_FALSE(analyzer.getMessages()[0].getMessage().empty());
        EXPECT_EQ(analyzer.getMessages()[0].getMessageTag(), tag);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
