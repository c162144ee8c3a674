#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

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
