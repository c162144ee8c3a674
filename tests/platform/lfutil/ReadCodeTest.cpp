#include <gtest/gtest.h>

#include <string>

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
