// The three tree-error tests: their kind sets, and what the analysis object
// reports for files whose names conflict.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "analyses/flow/TreeErrors.hpp"
#include "analyses/flow/FlowRun.hpp"

namespace {

// The three checks are called with vectors of this type, so the code is the one thing they can
// read from an element.
struct Record {
    std::uint32_t code;
};
using List = std::vector<Record>;

// The kinds from 0 to 60 that each test takes for a tree error.
template <class Test>
std::vector<std::uint32_t> treeErrorKinds(Test test) {
    std::vector<std::uint32_t> kinds;
    // The probed kind stands second, behind 99, so a check that read just the first record would
    // find nothing. If 99 itself counted, all 61 kinds would be listed.
    for (std::uint32_t k = 0; k <= 60; ++k)
        if (test(List{{99}, {k}})) kinds.push_back(k);
    return kinds;
}

// Both ends are included: range(0, 4) gives 0, 1, 2, 3, 4. A first above last gives an empty list,
// and last must stay below the largest 32-bit value or the loop never ends.
std::vector<std::uint32_t> range(std::uint32_t first, std::uint32_t last) {
    std::vector<std::uint32_t> r;
    for (std::uint32_t k = first; k <= last; ++k) r.push_back(k);
    return r;
}

TEST(TreeErrors, KindSets) {
    auto scanner = [](List const& l) { return hasTreeErrorDiagnostic(l); };
    auto parser = [](List const& l) { return hasTreeErrorMessage(l); };
    auto links = [](List const& l) { return hasTreeErrorLinkDiagnostic(l); };

    // Vector equality compares order too, so expected kinds are listed ascending, as the probe
    // loop finds them. Here 5 is the gap, and 22 to 60 must not count.
    std::vector<std::uint32_t> expectedScanner = range(0, 4);
    for (std::uint32_t k : range(6, 21)) expectedScanner.push_back(k);
    EXPECT_EQ(treeErrorKinds(scanner), expectedScanner);

    std::vector<std::uint32_t> expectedParser{3, 7, 8, 9};
    for (std::uint32_t k : range(12, 24)) expectedParser.push_back(k);
    for (std::uint32_t k : range(26, 33)) expectedParser.push_back(k);
    for (std::uint32_t k : {35, 36, 38, 40, 41, 42, 43, 45, 47, 49, 50}) expectedParser.push_back(k);
    EXPECT_EQ(treeErrorKinds(parser), expectedParser);

    EXPECT_EQ(treeErrorKinds(links), (std::vector<std::uint32_t>{1, 6, 8}));

    // Empty lists, and kinds that read as negative numbers, are no errors.
    for (auto const& test : {+[](List const& l) { return hasTreeErrorDiagnostic(l); },
                             +[](List const& l) { return hasTreeErrorMessage(l); },
                             +[](List const& l) { return hasTreeErrorLinkDiagnostic(l); }}) {
        EXPECT_FALSE(test(List{}));
        // Read as signed these are -1 and -2147483647, which would pass a check with just an upper
        // bound.
        EXPECT_FALSE(test(List{{0xFFFFFFFFu}, {0x80000001u}}));
    }
}

TEST(TreeErrors, ThroughTheAnalysisObject) {
    struct Case {
        char const* source;
        bool treeError;
    };
    // Declaring a name twice is a tree error for persistent but not for global.
    Case const cases[] = {
        {"x = 1;\n", false},
        {"x = (1;\n", true},  // a syntax error
        {"function f\npersistent x\npersistent x\nend\n", true},             // REDEF
        {"function f\nfunction g(a)\narguments\na\nend\nend\nend\n", true},  // FVNST
        {"function f\nend\nclassdef C\nend\n", true},                        // CLTWO
        {"function f\nglobal x\nglobal x\nend\n", false},                    // REDEFGG
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.source);
        vlint_test::FlowRun r(c.source);
        EXPECT_EQ(r.analysis->hasTreeError(), c.treeError);
    }
}

}  // namespace
