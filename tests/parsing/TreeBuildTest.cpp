// The reduce actions: tree shapes of files, functions, classes, statements,
// names, declarations, expressions and matrices, on parsed source.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ParserTestSupport.hpp"
#include "platform/base/Features.hpp"

using namespace parsertest;
using ca::core::Parser;
namespace code = ca::core::syntaxCode;

namespace {

std::vector<std::pair<std::string, std::u16string>> loadCorpus() {
    std::vector<std::pair<std::string, std::u16string>> files;
    const auto dir = std::filesystem::path(VLINT_SOURCE_DIR) / "tests" / "fixtures" / "corpus";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".m") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        files.emplace_back(entry.path().filename().string(), ca::text::decodeSourceBytes(ss.str()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(TreeBuild, CorpusParsesWithoutSyntaxDiagnostics) {
    auto files = loadCorpus();
    ASSERT_FALSE(files.empty());
    for (const auto& [name, text] : files) {
        Parse p(text, true, true);
        EXPECT_EQ(p.result, 1) << name;
        EXPECT_TRUE(p.codes().empty()) << name << ": " << ::testing::PrintToString(p.codes());
        EXPECT_FALSE(p.parser->reparseWanted) << name;
        EXPECT_NE(p.parser->getFileType(), Parser::kUndetermined) << name;
    }
}
