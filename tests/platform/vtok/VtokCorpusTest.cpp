// The fixture corpus tokenizes without a flagged token, and mutated copies of
// it still tile exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TokenDump.hpp"

namespace {

struct SourceFile {
    std::string name;
    std::u16string text;
};

// The bytes are read in binary mode, so CR LF pairs reach the tokenizer as they are on disk. The
// sort matters because directory_iterator gives no fixed order, and MutatedSourcesStillTile picks
// files by index from a seeded generator: another order would mean other mutations.
std::vector<SourceFile> loadCorpus() {
    std::vector<SourceFile> files;
    const std::filesystem::path dir = std::filesystem::path(VLINT_SOURCE_DIR) / "tests" / "fixtures" / "corpus";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".m") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        files.push_back({entry.path().filename().string(), ca::text::decodeSourceBytes(ss.str())});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return files;
}

// Codes that stand for a problem in the source.
bool isFlagged(std::uint8_t code) {
    // kReservedWordMarker counts as a problem although it takes no characters. A new code for bad
    // input has to be added here, or the corpus test passes over it.
    switch (code) {
        case vtok::kInvalidControl:
        case vtok::kInvalidSpace:
        case vtok::kInvalidBang:
        case vtok::kInvalidNonAscii:
        case vtok::kInvalidOther:
        case vtok::kFlaggedNotEqual:
        case vtok::kDoubleDot:
        case vtok::kParensTooDeep:
        case vtok::kBlocksTooDeep:
        case vtok::kUnterminatedCharVector:
        case vtok::kMatrixTooDeep:
        case vtok::kMalformedNumber:
        case vtok::kReservedWordMarker:
        case vtok::kCommentsTooDeep:
        case vtok::kUnterminatedString:
        case vtok::kMalformedHexBinary:
        case vtok::kHexTooLong:
        case vtok::kBinaryTooLong:
        case vtok::kTokenTooLong:
            return true;
        default:
            return false;
    }
}

TEST(VtokCorpus, TokenizesWithoutFlaggedCodes) {
    const auto files = loadCorpus();
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        // Tokens follow each other without gaps, so the sum of the lengths so far is the offset of
        // the current token. After the loop it has to equal the text's size; a smaller sum means
        // the scan stopped early.
        std::uint64_t sum = 0;
        VTOK tok;
        tok.initialize(f.text.data(), static_cast<std::uint32_t>(f.text.size()), true);
        for (std::uint32_t w = tok.next_token(); w != 0; w = tok.next_token()) {
            const std::uint8_t code = vtok::wordCode(w);
            EXPECT_FALSE(isFlagged(code)) << f.name << ": " << vtok::codeName(code) << " at offset " << sum << ": "
                                          << ca::text::toUtf8(f.text.substr(sum, vtok::wordLength(w)));
            sum += vtok::wordLength(w);
        }
        EXPECT_EQ(sum, f.text.size()) << f.name;
        // A block comment left open would turn the rest of the file into comment lines that carry
        // no flagged code, so it is checked apart.
        EXPECT_FALSE(tok.in_block_comment(nullptr)) << f.name;
    }
}

TEST(VtokCorpus, FeaturesTheCorpusCovers) {
    // Each rule the corpus is meant to exercise shows up in some file.
    const auto files = loadCorpus();
    // Indexed by token code, so kCodeCount has to be above each code that scan returns.
    std::vector<unsigned> seen(vtok::kCodeCount, 0);
    for (const auto& f : files) {
        for (const auto& t : vtoktest::scan(f.text)) ++seen[t.code];
    }
    for (std::uint8_t code : {vtok::kCommandWord, vtok::kShellEscape, vtok::kCellMarker, vtok::kBlockCommentOpen,
                              vtok::kBlockCommentLine, vtok::kBlockCommentClose, vtok::kPragmaComment,
                              vtok::kContinuation, vtok::kContinuationLineEnd, vtok::kIndexEnd, vtok::kString,
                              vtok::kCharVector, vtok::kHex, vtok::kBinary, vtok::kClassdef, vtok::kProperties,
                              vtok::kMethods, vtok::kEvents, vtok::kEnumeration, vtok::kArguments, vtok::kParfor,
                              vtok::kSpmd, vtok::kQuestion, vtok::kTranspose, vtok::kDotTranspose,
                              vtok::kLineEndInBrackets, vtok::kGlobal, vtok::kPersistent}) {
        EXPECT_GT(seen[code], 0u) << vtok::codeName(code);
    }
    // A written comma and the one standing for a blank between elements share kComma. Only length
    // 0 tells them apart, so the counts above can't show it.
    bool zeroLengthComma = false;
    for (const auto& f : files) {
        for (const auto& t : vtoktest::scan(f.text)) zeroLengthComma |= t.code == vtok::kComma && t.length == 0;
    }
    EXPECT_TRUE(zeroLengthComma);
}

TEST(VtokCorpus, MutatedSourcesStillTile) {
    const auto files = loadCorpus();
    ASSERT_FALSE(files.empty());
    // The fixed seed repeats the same edits on each run, as the standard sets the sequence of
    // mt19937.
    std::mt19937 rng(777);
    const char16_t inserts[] = {u'\'', u'"', u'%', u'{', u'}', u'[', u']', u'(', u')', u'.', u'\n', u'\r',
                                u' ', u'!', u'=', u'~', u'@', u'0', u'x', u'e', u'\u00a0', u'\u202e', u'\xd800'};
    for (int round = 0; round < 400; ++round) {
        std::u16string text = files[rng() % files.size()].text;
        const int edits = 1 + static_cast<int>(rng() % 6);
        // An erase can empty a short text, and rng() % 0 would be undefined, so the edits stop
        // there.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0:
                    // erase cuts its count of 1 to 5 at the end of the text, so only the start has
                    // to be in range.
                    text.erase(at, 1 + rng() % 5);
                    break;
                case 1:
                    text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), inserts[rng() % std::size(inserts)]);
                    break;
                default:
                    text[at] = inserts[rng() % std::size(inserts)];
                    break;
            }
        }
        std::uint64_t sum = 0;
        // A scan that gives up with kTokenTooLong need not cover the text, so this case alone is
        // let off the sum check.
        bool abandoned = false;
        for (const auto& t : vtoktest::scan(text)) {
            ASSERT_TRUE(vtok::isProducedCode(t.code));
            sum += t.length;
            abandoned |= t.code == vtok::kTokenTooLong;
        }
        ASSERT_TRUE(abandoned || sum == text.size());
    }
}

}  // namespace
