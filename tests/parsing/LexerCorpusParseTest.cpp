// The fixture corpus scans into token lists the parser accepts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ParserTestSupport.hpp"

namespace {

TEST(LexerCorpusParse, EveryFileParsesWithoutSyntaxDiagnostics) {
    const std::filesystem::path dir = std::filesystem::path(VLINT_SOURCE_DIR) / "tests" / "fixtures" / "corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".m") continue;
        // Binary mode passes line ends and other bytes unchanged to decodeSourceBytes.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        parsertest::Parse p(ca::text::decodeSourceBytes(ss.str()), true, true);
        EXPECT_EQ(p.result, 1) << entry.path().filename();
        EXPECT_TRUE(p.codes().empty()) << entry.path().filename() << ": " << ::testing::PrintToString(p.codes());
        EXPECT_TRUE(p.lexer->diagnostics.empty()) << entry.path().filename();
        ++files;
    }
    // A directory without .m files would skip every check in the loop and still pass, so at least
    // one file is required.
    EXPECT_GT(files, 0);
    // The check itself sees a broken file.
    parsertest::Parse broken(u"function f(x\n  y = [1 2;\nend\n", true, true);
    // The text leaves a parameter list and a matrix open; an empty code list here would mean the
    // loop's checks cannot notice such errors.
    EXPECT_FALSE(broken.codes().empty());
}

}  // namespace
