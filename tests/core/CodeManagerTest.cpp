/*
 * Tests how a CodeManager holds source text and how readSourceText fills it. The first group sets
 * text directly and checks positions, backward skipping, copying and the extension test. The
 * second group passes a name, a text or both, then looks at the stored text, the data pointer and
 * length that view it, and the name fields, or at the exception. Cases that need real files write
 * exact bytes into a temporary directory that goes away with the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/CodeManager.hpp"
#include "platform/analysis/CodeInput.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"
#include "platform/lfutil/ReadCode.hpp"

using ca::CodeInput;
using ca::utils::CodeManager;
using ca::utils::readSourceText;

namespace {

// A text carrying the encrypted-form signature, n characters long.
std::u16string signedText(std::size_t n) {
    std::u16string t(n, u'x');
    // Signature units at index n or beyond are left out, so a text shorter than the signature can
    // be built without writing past its end.
    for (const auto& s : ca::utils::kEncryptedSignature)
        if (s.index < n) t[s.index] = s.unit;
    return t;
}

// Owns a directory for the length of one test. The running test's name is part of the path, which
// keeps tests apart, so an object may only be created inside a running test: current_test_info()
// is null elsewhere.
class TempDir {
public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("vlint_core_cm_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code, remove_all reports file system failures instead of throwing them; an
        // exception leaving the destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::u16string write(const std::string& name, const std::string& bytes) const {
        const auto p = path_ / name;
        // Binary mode keeps line ends and UTF-16 bytes as given. The stream is a temporary, so it
        // is flushed and closed at the end of this statement, before a caller reads the file.
        std::ofstream(p, std::ios::binary) << bytes;
        return ca::text::fromUtf8(p.string());
    }
    std::filesystem::path path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

TEST(CodeManager, GetTextBounds) {
    CodeManager empty;
    // Positions start at 1 and the end is inclusive. The pair (0, 0) is accepted only while there
    // is no text; with "abcd" below, the same pair throws.
    EXPECT_EQ(empty.getText(0, 0), u"");
    EXPECT_THROW(empty.getText(1, 1), ca::utils::FatalInternalException);

    CodeManager code;
    code.setSourceText(u"abcd");
    EXPECT_EQ(code.getText(1, 4), u"abcd");
    EXPECT_EQ(code.getText(2, 2), u"b");
    for (auto [s, e] : {std::pair{3u, 2u}, {1u, 5u}, {0u, 1u}, {0u, 0u}, {5u, 5u}})
        EXPECT_THROW(code.getText(s, e), ca::utils::FatalInternalException) << s << "," << e;
    EXPECT_EQ(code.getCharacter(4), u'd');
    EXPECT_THROW(code.getCharacter(0), ca::utils::FatalInternalException);
    EXPECT_THROW(code.getCharacter(5), ca::utils::FatalInternalException);
    // The second argument is a length here but an end position in getText: (2, 2) gives "bc" from
    // this call and "b" from getText.
    EXPECT_EQ(code.makeStringReference(2, 2).view(), u"bc");
}

TEST(CodeManager, SkipWhitespaceBackward) {
    CodeManager code;
    code.setSourceText(u"a \r\n");
    // Starting at position 4, the walk passes the line feed, the carriage return and the blank,
    // and stops on the "a" at position 1. A start that is already on a visible character is
    // returned unchanged.
    EXPECT_EQ(code.skipWhitespaceBackward(4), 1u);
    EXPECT_EQ(code.skipWhitespaceBackward(1), 1u);
    EXPECT_THROW(code.skipWhitespaceBackward(0), ca::utils::FatalInternalException);
    EXPECT_THROW(code.skipWhitespaceBackward(5), ca::utils::FatalInternalException);
    CodeManager blank;
    blank.setSourceText(u" \t\r\n ");
    // With nothing but whitespace there is no position to return, so the call throws rather than
    // giving 0.
    EXPECT_THROW(blank.skipWhitespaceBackward(5), ca::utils::FatalInternalException);
}

TEST(CodeManager, CopyViewsItsOwnText) {
    auto original = std::make_unique<CodeManager>();
    readSourceText(*original, CodeInput::createFromSourceCodeAndFileName(u"x = 1;", u"dir/script1.vl"));
    CodeManager copy(*original);
    // The original is destroyed before any check, so a copy that had merely taken over the data
    // pointer would now view freed text. The copy constructor must aim data at the copy's own
    // sourceText.
    original.reset();
    EXPECT_EQ(copy.getText(1, 6), u"x = 1;");
    EXPECT_EQ(copy.data, copy.sourceText.data());
    EXPECT_EQ(copy.length, 6u);
    EXPECT_EQ(copy.fileStem, u"script1");
    EXPECT_TRUE(copy.fileNameValid);
}

TEST(CodeManager, IsVlxExtension) {
    struct Case {
        const char16_t* name;
        bool vlx;
    };
    // The match is case-sensitive and needs the dot, so "live.VLX" and a bare "vlx" fail. Only the
    // last suffix counts: "a.b.vlx" passes and "live.vlx1" does not.
    const Case cases[] = {
        {u"", false}, {u"live.VLX", false}, {u"live.vlx1", false}, {u"folder/sub/live.vlx", true},
        {u"live.vl", false}, {u"vlx", false}, {u"a.b.vlx", true},
    };
    for (const Case& c : cases) {
        CodeManager code;
        code.fileName = c.name;
        EXPECT_EQ(ca::utils::isVlxExtension(code), c.vlx) << ca::text::toUtf8(c.name);
    }
}

TEST(ReadSourceText, TextAndNameUsesTextAndStillValidatesName) {
    CodeManager code;
    // The directory does not exist, yet nothing throws: when a text is given, the name is only
    // stored and checked, not opened.
    readSourceText(code, CodeInput::createFromSourceCodeAndFileName(u"y = 2;", u"/no/such/dir/prog.vl"));
    EXPECT_EQ(code.sourceText, u"y = 2;");
    EXPECT_EQ(code.fileName, u"/no/such/dir/prog.vl");
    EXPECT_EQ(code.fileStem, u"prog");
    EXPECT_TRUE(code.fileNameValid);

    // The same object is read into again, so the old stem "prog" must be cleared when the new name
    // is not valid. The text is still taken.
    readSourceText(code, CodeInput::createFromSourceCodeAndFileName(u"z", u"/tmp/not-a-name.vl"));
    EXPECT_EQ(code.sourceText, u"z");
    EXPECT_FALSE(code.fileNameValid);
    EXPECT_EQ(code.fileStem, u"");
    EXPECT_EQ(code.length, 1u);

    // Only text: no name, name counted valid.
    readSourceText(code, CodeInput::createFromSourceCode(u"w"));
    EXPECT_TRUE(code.fileName.empty());
    EXPECT_TRUE(code.fileNameValid);
}

TEST(ReadSourceText, MissingOrUnreadableFile) {
    TempDir dir;
    CodeManager code;
    // The exception is caught by hand because its error code has to be checked too. FAIL() covers
    // the case where nothing is thrown.
    try {
        readSourceText(code, CodeInput::createFromFileName(ca::text::fromUtf8((dir.path() / "absent.vl").string())));
        FAIL() << "no error";
    } catch (const lf::util::UnableToReadCode& e) {
        EXPECT_EQ(e.getReadVelmorCodeError(), lf::util::FileNotFound);
    }
    // A directory with a source file's name exists but cannot be read as one, which must be
    // reported differently from a missing file.
    std::filesystem::create_directory(dir.path() / "folder.vl");
    try {
        readSourceText(code, CodeInput::createFromFileName(ca::text::fromUtf8((dir.path() / "folder.vl").string())));
        FAIL() << "no error";
    } catch (const lf::util::UnableToReadCode& e) {
        EXPECT_EQ(e.getReadVelmorCodeError(), lf::util::NotARegularFile);
    }
    EXPECT_EQ(code.data, nullptr);
    EXPECT_EQ(code.length, 0u);
}

TEST(ReadSourceText, FileInEachEncoding) {
    TempDir dir;
    struct Case {
        const char* file;
        std::string bytes;
        std::u16string text;
    };
    // Byte order marks are dropped from the result. In cp1252.vl, E9 followed by a blank is not
    // valid UTF-8, so the bytes are expected to be read as Windows-1252, where 80 is the euro
    // sign. The UTF-16 rows pass the length 8 (a 2-byte mark and three 2-byte units) because they
    // contain zero bytes, at which a plain C string would end.
    const Case cases[] = {
        {"plain.vl", "x = 1;\n", u"x = 1;\n"},
        {"utf8bom.vl", "\xEF\xBB\xBF" "s = 'caf\xC3\xA9';", u"s = 'caf\u00E9';"},
        {"utf8.vl", "s = '\xE2\x82\xAC';", u"s = '\u20AC';"},
        {"cp1252.vl", "s = 'caf\xE9 \x80';", u"s = 'caf\u00E9 \u20AC';"},
        {"utf16le.vl", std::string("\xFF\xFEx\0=\0\xAC\x20", 8), u"x=\u20AC"},
        {"utf16be.vl", std::string("\xFE\xFF\0x\0=\x20\xAC", 8), u"x=\u20AC"},
        {"empty.vl", "", u""},
    };
    for (const Case& c : cases) {
        CodeManager code;
        readSourceText(code, CodeInput::createFromFileName(dir.write(c.file, c.bytes)));
        EXPECT_EQ(code.sourceText, c.text) << c.file;
        EXPECT_EQ(code.length, c.text.size()) << c.file;
        EXPECT_EQ(code.data, code.sourceText.data()) << c.file;
        EXPECT_TRUE(code.fileNameValid) << c.file;
    }
}

TEST(ReadSourceText, NeitherNameNorTextIsInternalError) {
    CodeManager code;
    // This overload takes a pointer to the name and one to the text, null meaning absent; at least
    // one has to be given.
    EXPECT_THROW(readSourceText(code, nullptr, nullptr), ca::utils::FatalInternalException);
}

TEST(ReadSourceText, EncryptedSignatureNeedsTwentyThreeCharacters) {
    CodeManager code;
    const std::u16string short22 = signedText(22);
    readSourceText(code, nullptr, &short22);
    EXPECT_EQ(code.length, 22u);

    // The 22 characters of the previous read are still attached at this point, so the null data
    // and zero length below show that a refused text also detaches the old one.
    const std::u16string full = signedText(23);
    EXPECT_THROW(readSourceText(code, nullptr, &full), ca::utils::ZeltEncryptedFile);
    EXPECT_EQ(code.sourceText, full);  // kept, but not attached
    EXPECT_EQ(code.data, nullptr);
    EXPECT_EQ(code.length, 0u);

    // Only the signature indexes count; one wrong character is plain text.
    std::u16string almost = signedText(40);
    // Index 18 belongs to the signature, so this single change makes the text readable. Indexes 1
    // and 19, changed further down, do not, and that text is still refused.
    almost[18] = u'l';
    readSourceText(code, nullptr, &almost);
    EXPECT_EQ(code.length, 40u);
    std::u16string otherFill = signedText(23);
    otherFill[1] = u'#';
    otherFill[19] = u'#';
    EXPECT_THROW(readSourceText(code, nullptr, &otherFill), ca::utils::ZeltEncryptedFile);
}

TEST(ReadSourceText, HugeFileIsRefusedBeforeReading) {
    TempDir dir;
    const std::u16string name = dir.write("huge.vl", "x");
    // A sparse file: no data is written or read.
    std::filesystem::resize_file(dir.path() / "huge.vl", 13'000'000'000ull);
    CodeManager code;
    // The size is above 4,294,967,295, the largest that isSourceTooLarge accepts, and would be so
    // even at three bytes to a character (4,333,333,333).
    EXPECT_THROW(readSourceText(code, CodeInput::createFromFileName(name)), ca::utils::FileIsTooLargeException);
    EXPECT_EQ(code.length, 0u);
}

TEST(ReadSourceText, SizeLimit) {
    // The limit is inclusive: the largest unsigned 32-bit value passes and the next one is
    // refused.
    EXPECT_FALSE(ca::utils::isSourceTooLarge(0xFFFFFFFFull));
    EXPECT_TRUE(ca::utils::isSourceTooLarge(0x100000000ull));
    EXPECT_FALSE(ca::utils::isSourceTooLarge(0));
}
