// The fuzz target's pipeline on every source fixture and example (the fuzz
// target's seeds, and the inputs it once broke on among the fixtures), each
// on fresh analyzers and all in turn on one shared set, as the fuzzer runs
// them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/Pipeline.hpp"

namespace {

std::vector<std::filesystem::path> sources() {
    std::filesystem::path const root(VLINT_SOURCE_DIR);
    std::vector<std::filesystem::path> files;
    for (char const* dir : {"tests/fixtures", "examples"}) {
        for (auto const& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
            if (entry.is_regular_file() && entry.path().extension() == ".m") files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytesOf(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(FuzzRegression, EverySourceRunsThroughThePipeline) {
    std::vector<std::filesystem::path> const files = sources();
    ASSERT_FALSE(files.empty());
    vlint_fuzz::Pipeline shared;
    for (auto const& file : files) {
        SCOPED_TRACE(file.string());
        std::string const bytes = bytesOf(file);
        vlint_fuzz::Pipeline fresh;
        std::uint64_t const once = fresh.run(bytes);
        // The same input gives the same results on analyzers that served
        // other files before.
        EXPECT_EQ(shared.run(bytes), once);
    }
}

}  // namespace
