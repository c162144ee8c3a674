// The eager analyses of "CAProfileMode" change no message of any fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "clients/SingleFileAnalyzer.hpp"
#include "platform/analysis/Exceptions.hpp"
#include "platform/base/Features.hpp"
#include "platform/base/Text.hpp"
#include "platform/base/Timer.hpp"

namespace {

// One line per message, or the failure of the run.
std::vector<std::string> messagesOf(std::filesystem::path const& file, bool profile) {
    // Declared before the analyzer, so the switch is already set when the analyzer is built and,
    // as locals are destroyed in reverse order, outlasts it. Two calls on one file therefore
    // differ in nothing but the value of profile.
    foundation::feature::ScopedFeature const mode("CAProfileMode", profile);
    ca::clients::SingleFileAnalyzer analyzer(nullptr);
    std::vector<std::string> lines;
    try {
        (void)analyzer.analyzeFile(ca::text::fromUtf8(file.string()));
    } catch (ca::InvalidAnalysisException const&) {
        // The failure is stored as an ordinary line, so a file that fails in one mode only shows
        // up as a difference between the two lists. Messages gathered before the failure are still
        // appended below.
        lines.push_back("invalid analysis");
    }
    for (auto const& m : analyzer.getMessages())
        lines.push_back(ca::text::toUtf8(m.getMessageTag()) + " " + std::to_string(m.getPosition().line) + ":" +
                        std::to_string(m.getPosition().startColumn) + "-" +
                        std::to_string(m.getPosition().endColumn) + " " + ca::text::toUtf8(m.getMessage()));
    return lines;
}

TEST(ProfileMode, EveryFixtureGivesTheSameMessages) {
    std::filesystem::path const root = std::filesystem::path(VLINT_SOURCE_DIR) / "tests" / "fixtures";
    std::size_t files = 0;
    for (auto const& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".m") continue;
        ++files;
        EXPECT_EQ(messagesOf(e.path(), true), messagesOf(e.path(), false)) << e.path();
    }
    // Without this check an empty fixture directory would let the loop above pass without
    // comparing anything.
    EXPECT_GT(files, 0u);
}

TEST(ProfileMode, BuildsTheAnalysesDuringConstruction) {
    foundation::feature::ScopedFeature const mode("CAProfileMode", true);
    std::vector<std::string> started;
    // The sink has to be in place before the code is analyzed. The test requests none of the
    // analyses itself, so the names must be reported while analyzeCode runs.
    ca::astapi::Timer::setSink([&](std::string const& name) { started.push_back(name); });
    ca::clients::SingleFileAnalyzer analyzer(nullptr);
    auto const analysis = analyzer.analyzeCode(u"x = f(1);\n");
    // The sink holds a reference to the local vector and is removed before ASSERT_TRUE, which
    // returns from the test when it fails.
    ca::astapi::Timer::setSink({});
    ASSERT_TRUE(analysis);
    for (char const* name : {"Call Resolution", "Code Generation Analysis", "Type Value Analysis"})
        EXPECT_NE(std::find(started.begin(), started.end(), name), started.end()) << name;
}

}  // namespace
