// The print options: which option words switch which printer field on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/analysis/AnalysisOptions.hpp"
#include "printoptions/PrintOptions.hpp"

namespace {

// Words go straight into an AnalysisOptions, so each row below controls exactly what the printer
// options are built from.
ca::AnalysisOptions withWords(std::vector<std::u16string> words) { return ca::AnalysisOptions(std::move(words)); }

// Matching is exact, including case and the leading dash: "-FIX", "-fixes", "-fi" and "fix" all
// leave every field false.
TEST(PrintOptions, WholeWordsSetTheirFieldsOnly) {
    struct Case {
        std::vector<std::u16string> words;
        bool fixes, ids, severity, suppression;
    };
    const Case cases[] = {
        {{}, false, false, false, false},
        {{u"-fix", u"-severity"}, true, false, true, false},
        {{u"-id", u"-includeSuppression"}, false, true, false, true},
        {{u"-FIX", u"-fixes", u"-fi", u"fix", u"-Id"}, false, false, false, false},
        {{u"-m2", u"-CFG:1X", u"-escapeHtml"}, false, false, false, false},
    };
    for (const Case& c : cases) {
        ca::clients::Options o(withWords(c.words));
        EXPECT_EQ(o.getPrintFixes(), c.fixes);
        EXPECT_EQ(o.getPrintIds(), c.ids);
        EXPECT_EQ(o.getPrintSeverity(), c.severity);
        EXPECT_EQ(o.getPrintSuppression(), c.suppression);
        // This holds for every row, including the last, which passes "-escapeHtml": that word does
        // not switch the field on.
        EXPECT_FALSE(o.getEscapeHtml());
    }
}

TEST(PrintOptions, SettersAndCopy) {
    ca::clients::Options o;
    o.setEscapeHtml(true);
    o.setPrintIds(true);
    ca::clients::Options copy;
    // The target already exists, so this exercises assignment, not copy construction. Fields left
    // unset in the source must stay false.
    copy = o;
    EXPECT_TRUE(copy.getEscapeHtml());
    EXPECT_TRUE(copy.getPrintIds());
    EXPECT_FALSE(copy.getPrintFixes());
}

}  // namespace
