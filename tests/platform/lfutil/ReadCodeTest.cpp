#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"
#include "platform/lfutil/ReadCode.hpp"

using namespace lf::util;

TEST(ValidateFileName, StemRule) {
    struct Case {
        const char16_t* name;
        bool valid;
    };
    const Case cases[] = {
        {u"prog.vl", true},
        {u"/a/b-c/prog_2.vl", true},
        {u"C:\\work\\prog.vl", true},
        {u"prog", true},
        {u"2prog.vl", false},
        {u"my-prog.vl", false},
        {u"_prog.vl", false},
        {u"", false},
        {u"/dir/", false},
        {u"caf\u00E9.vl", false},
        {u"a23456789012345678901234567890123456789012345678901234567890123.vl", true},   // 63
        {u"a234567890123456789012345678901234567890123456789012345678901234.vl", false}, // 64
    };
    for (const Case& c : cases) {
        bool ok = true;
        try {
            validateFileName(c.name, 47, DontValidateFileStem);
        } catch (const UnableToReadCode& e) {
            ok = false;
            EXPECT_EQ(e.getReadVelmorCodeError(), InvalidFileName);
        }
        EXPECT_EQ(ok, c.valid) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)).size();
    }
    EXPECT_THROW(validateFileName(std::u16string(u"a\0b.vl", 6), 47, DontValidateFileStem), UnableToReadCode);
}

TEST(ReadVelmorCode, Errors) {
    struct Case {
        std::u16string name;
        int error;
    };
    const Case cases[] = {
        {u"", EmptyFileName},
        {u"/definitely/not/here.vl", FileNotFound},
        {u"/", NotARegularFile},
        {std::u16string(u"/tmp\0x", 6), FileNotFound},
    };
    for (const Case& c : cases) {
        try {
            readVelmorCode(c.name, 47, DoValidateFileStem);
            ADD_FAILURE() << "no error";
        } catch (const UnableToReadCode& e) {
            EXPECT_EQ(e.getReadVelmorCodeError(), c.error);
        }
    }
}

// Pipes and links: a pipe is turned away at once when names are checked,
// and otherwise read once its writer comes; a dangling link cannot be read.
TEST(ReadVelmorCode, PipesAndLinks) {
    char dir[] = "/tmp/vlintPipeXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string pipe = std::string(dir) + "/p.vl";
    const std::string link = std::string(dir) + "/l.vl";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(symlink((std::string(dir) + "/none.vl").c_str(), link.c_str()), 0);
    const auto errorOf = [](const std::string& path, ValidateFileStem validate) {
        try {
            readVelmorCode(ca::text::fromUtf8(path), 47, validate);
        } catch (const UnableToReadCode& e) {
            return e.getReadVelmorCodeError();
        }
        return -1;
    };
    EXPECT_EQ(errorOf(pipe, DoValidateFileStem), NotARegularFile);
    EXPECT_EQ(errorOf(link, DoValidateFileStem), ReadFailed);
    // The writer end stays open until the reader has taken the bytes, then
    // its close ends the reader's file.
    const int fd = open(pipe.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    const std::string text = "x = 1;\n";
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    std::u16string got;
    std::thread reader([&] { got = readVelmorCode(ca::text::fromUtf8(pipe), 47, DontValidateFileStem); });
    for (int left = 1; left > 0;) {
        ASSERT_EQ(ioctl(fd, FIONREAD, &left), 0);
        if (left > 0) usleep(1000);
    }
    close(fd);
    reader.join();
    EXPECT_EQ(got, u"x = 1;\n");
    unlink(pipe.c_str());
    unlink(link.c_str());
    rmdir(dir);
}

TEST(ReadVelmorCode, SizeLimitIsCheckedBeforeAndWhileReading) {
    char path[] = "/tmp/vlintReadXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string bytes = "x = 1;\n" + std::string(70000, 'a') + "\n";
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    const std::u16string name = ca::text::fromUtf8(path);
    EXPECT_EQ(readVelmorCode(name, 47, DoValidateFileStem).size(), bytes.size());
    EXPECT_EQ(readVelmorCode(name, 47, DoValidateFileStem, bytes.size()), ca::text::fromUtf8(bytes));
    EXPECT_THROW(readVelmorCode(name, 47, DoValidateFileStem, bytes.size() - 1), ca::utils::FileIsTooLargeException);
    unlink(path);
    // A device of endless bytes stops at the limit instead of filling memory.
    EXPECT_THROW(readVelmorCode(u"/dev/zero", 47, DontValidateFileStem, 100000), ca::utils::FileIsTooLargeException);
}

TEST(ReadVelmorCode, EveryEncodingReadsAsItsBytesDecode) {
    // Files of a known size are decoded where they are read; each gives the
    // text its bytes give, whatever its encoding and length.
    char path[] = "/tmp/vlintEncXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::u16string name = ca::text::fromUtf8(path);
    const std::string body = "x = 'caf\xC3\xA9';\r\n% \xF0\x9F\x98\x80 done\n" + std::string(100, 'y');
    // Large files too, whose text's pages are taken at once, with their
    // first byte above 0x7F far from the start.
    std::string lines;
    for (int k = 0; lines.size() < 300000; ++k) lines += k % 3 == 0 ? "y = y + 1;\r\n" : "z = 2;\n";
    // And files whose text spans several large pages.
    std::string big;
    while (big.size() < (std::size_t{5} << 20) / 2) big += lines;
    std::string wide("\xFF\xFE", 2);
    for (std::size_t i = 0; wide.size() < (std::size_t{5} << 20); ++i) wide += std::string{big[i], '\0'};
    const std::string cases[] = {
        "x",
        lines,
        lines + "% caf\xC3\xA9\n",
        lines + "% caf\xE9\n",  // not UTF-8
        "\xEF\xBB\xBF" + lines + "\xC3",
        body,
        "\xEF\xBB\xBF" + body,
        "caf\xE9 \x80 " + body,  // not UTF-8
        std::string("\xFF\xFEx\0=\0""1\0", 8),
        std::string("\xFE\xFF\0x\0=\0", 7),  // odd length
        "\xEF\xBB\xBF\xC3",
        big,
        big + "% caf\xE9\n",
        wide,
        // Marks after the start are no byte-order marks.
        "x\xEF\xBB\xBFy",
        lines + std::string("\xFF\xFEz\0", 4),
        // The first other byte at the end of a piece read, and just past it.
        std::string(65535, 'a') + "\xC3\xA9" "b",
        std::string(65536, 'a') + "\xC3\xA9" "b",
        std::string(65535, 'a') + "\xE9" "b",
    };
    for (const std::string& bytes : cases) {
        const int w = open(path, O_WRONLY | O_TRUNC);
        ASSERT_GE(w, 0);
        ASSERT_EQ(write(w, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(w);
        EXPECT_EQ(readVelmorCode(name, 47, DontValidateFileStem), ca::text::decodeSourceBytes(bytes))
            << bytes.substr(0, 64);
    }
    unlink(path);
}
