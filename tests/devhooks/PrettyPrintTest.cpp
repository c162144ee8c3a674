// The pretty-print bridge on real files.
#include <gtest/gtest.h>

#include "SourceFiles.hpp"
#include "devhooks/Bridges.hpp"
#include "platform/analysis/Exceptions.hpp"

using namespace ca::devhooks;

namespace {

// Runs the pretty-print bridge on files written for each test and compares the whole printed text,
// or expects an exception when the file is missing. The last test compares addresses to show that
// each accessor returns the same object on repeated calls.
class PrettyPrint : public devhooks_test::SourceFiles {};

TEST_F(PrettyPrint, KeepsTheComments) {
    EXPECT_EQ(prettyPrintBridge().prettyPrint(write(u"% head\nx = 1; % tail\n")), u"% head\nx = 1; % tail\n");
}

TEST_F(PrettyPrint, PrintsInTheFixedLayout) {
    EXPECT_EQ(prettyPrintBridge().prettyPrint(write(u"if a, b = 1; end\n")), u"if a\n    b = 1;\nend\n");
}

TEST_F(PrettyPrint, AMissingFileThrowsTheAnalysisException) {
    // The path's parent directory does not exist either.
    EXPECT_THROW(prettyPrintBridge().prettyPrint(missing()), ca::InvalidAnalysisException);
}

TEST_F(PrettyPrint, OneObjectServesEveryCaller) {
    EXPECT_EQ(&prettyPrintBridge(), &prettyPrintBridge());
    EXPECT_EQ(&duplicateFinderBridge(), &duplicateFinderBridge());
    EXPECT_EQ(&dataCollector(), &dataCollector());
}

}  // namespace
