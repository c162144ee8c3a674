// The fixes of the repmat, channel-count, textscan and solve rules, applied
// to the corpus and to the rule fixtures, give text that parses whenever
// the source did.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "clients/SingleFileAnalyzer.hpp"
#include "platform/analysis/Exceptions.hpp"
#include "platform/base/Text.hpp"
#include "support/LintRun.hpp"

namespace {

namespace fs = std::filesystem;

// Tags of the fixes under test. A message may also carry fixes of other rules, and those whose tag
// is not listed here are passed over.
const std::vector<std::u16string> kFixIds{u"RPMT0f", u"RPMT1f", u"RPMTTf", u"RPMTFf", u"RPMTNf",   u"RPMTIf",
                                          u"NUMCHf", u"BUFSIZEf", u"OPTMSLVf", u"OPTMOPTf", u"OPTMNVPf"};

// Only a syntax error counts as "does not parse". An exception of another type leaves this
// function and fails the test instead of being taken for a no.
bool parses(std::u16string const& text) {
    auto analyzer = ca::createSingleFileAnalyzer();
    try {
        analyzer->analyzeParsableCode(text);
        return true;
    } catch (ca::SyntaxErrorException const&) {
        return false;
    }
}

std::u16string readText(fs::path const& path) {
    // Binary mode keeps the line ends and bytes as they are on disk.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return ca::text::fromUtf8(s.str());
}

TEST(RuleFixReparse, FixedTextParsesWhereTheSourceDid) {
    fs::path const root = fs::path(VLINT_SOURCE_DIR) / "tests" / "fixtures";
    std::vector<fs::path> files;
    for (char const* folder : {"corpus", "rules"})
        for (auto const& e : fs::directory_iterator(root / folder))
            if (e.path().extension() == ".m") files.push_back(e.path());
    std::size_t applied = 0;
    for (fs::path const& path : files) {
        std::u16string const text = readText(path);
        // A source that does not parse promises nothing about its fixed text, so it is left out.
        if (!parses(text)) continue;
        vlint_test::LintRun const run = vlint_test::analyse(text, {u"-CFG:1NSTIMP"});
        for (auto const& message : run.messages)
            for (auto const& fix : message.getFixes()) {
                if (std::find(kFixIds.begin(), kFixIds.end(), fix.getMessageTag()) == kFixIds.end()) continue;
                // Each fix is applied alone to the source text, so two fixes of one message are
                // never combined.
                std::u16string const fixed = run.apply(fix);
                // ASSERT ends the whole test here, since the marker text is no program to parse,
                // while the EXPECT below lets the remaining fixes run.
                ASSERT_NE(fixed, u"<bad fix>") << path.filename() << " " << ca::text::toUtf8(fix.getMessageTag());
                EXPECT_TRUE(parses(fixed)) << path.filename() << " " << ca::text::toUtf8(fix.getMessageTag()) << "\n"
                                           << ca::text::toUtf8(fixed);
                ++applied;
            }
    }
    // Without this check the test would pass even if no listed fix had been offered.
    EXPECT_GT(applied, 0u);  // the rule fixtures hold fixes of these rules
}

}  // namespace
