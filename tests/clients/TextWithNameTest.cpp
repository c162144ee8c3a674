// A file's decoded text handed over with its name, as the command line does
// for small files, gives what the engine gives when it reads the file by
// that name: the same messages, fixes, output lines and file type.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "clients/BasicAnalyzer.hpp"
#include "platform/base/Text.hpp"
#include "support/PrintedMessages.hpp"

namespace {

using ca::clients::velmorUse::Default;

std::vector<std::u16string> const kWords{u"-id", u"-fix", u"-severity", u"-tree"};

std::vector<std::string> lint(zizudavirudo::BasicAnalyzer& a, std::u16string const& text, std::u16string const& name) {
    auto const& messages = a.getMessages(text, name, Default);
    return vlint_test::printedLines(a, messages);
}

std::string bytesOf(std::filesystem::path const& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Both ways on one reused analyzer, the text first.
void expectSame(zizudavirudo::BasicAnalyzer& a, std::filesystem::path const& p) {
    std::u16string const name = ca::text::fromFileNameBytes(p.string());
    std::u16string const text = ca::text::decodeSourceBytes(bytesOf(p));
    std::vector<std::string> const given = lint(a, text, name);
    std::vector<std::string> const read = lint(a, u"", name);
    EXPECT_EQ(given, read) << p;
}

TEST(TextWithName, FixtureFilesGiveTheMessagesOfTheFileRead) {
    std::vector<std::filesystem::path> files;
    for (auto const& e : std::filesystem::recursive_directory_iterator(VLINT_SOURCE_DIR "/tests/fixtures"))
        if (e.path().extension() == ".m") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    zizudavirudo::BasicAnalyzer a;
    a.setArguments(kWords);
    for (auto const& p : files) expectSame(a, p);
}

TEST(TextWithName, EncodingsNamesAndKindsOfFile) {
    // Names whose stem is refused, the live-script extension, byte-order
    // marks, UTF-16 both ways, bytes that are not UTF-8, a text that only
    // decodes to nothing, and the header of the encrypted form.
    struct Case {
        char const* name;
        std::string bytes;
    };
    std::string const code = "function r = f(x)\nr = x != 1;\nend\n";
    auto utf16 = [&](bool le) {
        std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : code) out += le ? std::string{c, '\0'} : std::string{'\0', c};
        return out;
    };
    std::vector<Case> const cases{
        {"f.m", code},
        {"g.m", code},
        {"1bad.m", code},
        {"a-b.m", code},
        {"live.vlx", "x = 1\ny = 2;\n"},
        {"bom.m", "\xEF\xBB\xBF" + code},
        {"bomonly.m", "\xEF\xBB\xBF"},
        {"le.m", utf16(true)},
        {"be.m", utf16(false)},
        {"odd.m", utf16(true) + "x"},
        {"cp.m", "s = '\xE9\x80\x93';\n"},
        {"zelt.m", "V?DCC????MEC????ZEL????\nx = 1;\n"},
    };
    std::filesystem::path const dir = std::filesystem::path(testing::TempDir()) / ("text_with_name_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    zizudavirudo::BasicAnalyzer a;
    a.setArguments(kWords);
    for (Case const& c : cases) {
        std::filesystem::path const p = dir / c.name;
        std::ofstream(p, std::ios::binary) << c.bytes;
        expectSame(a, p);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
