/*
 * Checks hexadecimal and binary integer literals with an optional type suffix, and the test for
 * disallowed whitespace. Validation sorts a text into valid, malformed or one of two size errors.
 * Parsing turns a valid text into a typed value and reports the other results as exceptions. Both
 * accept narrow and UTF-16 text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/lfutil/LiteralValidation.hpp"

namespace {

using namespace lf::astapi::internal;
using lf::util::validateBinaryLiteral;
using lf::util::validateHexLiteral;

TEST(LiteralValidation, Results) {
    // The hex flag picks the validator, not the kind of text: "0b101" with the flag set must come
    // out malformed.
    struct Row {
        const char* text;
        bool hex;
        LiteralValidationResult result;
    };
    // The suffix decides which size error is given. A one followed by sixteen hex zeros needs 65
    // bits: without a suffix that is too many digits, with u64 it is too large for the type. A
    // signed suffix limits the bits, not the signed range, so 0xFFs8 is valid.
    const Row rows[] = {
        {"0x1F", true, Valid},
        {"0XfF", true, Valid},
        {"0x0", true, Valid},
        {"0xFFu8", true, Valid},
        {"0xFFU8", true, Valid},
        {"0xFFs8", true, Valid},
        {"0xFFFFFFFFFFFFFFFF", true, Valid},
        {"0x00000000000000000000FF", true, Valid},  // leading zeros are free
        {"0x10000000000000000", true, TooManyDigits},
        {"0x10000000000000000u64", true, TooLargeForType},
        {"0x100u8", true, TooLargeForType},
        {"0x1FFFFs16", true, TooLargeForType},
        {"0x", true, Malformed},
        {"0xu8", true, Malformed},
        {"0xG", true, Malformed},
        {"0x1Fu7", true, Malformed},
        {"0x1Fu", true, Malformed},
        {"0x1Fu88", true, Malformed},
        {"0x1F_", true, Malformed},
        {"0b101", true, Malformed},
        {"1x1", true, Malformed},
        {"", true, Malformed},
        {"0b101", false, Valid},
        {"0B0", false, Valid},
        {"0b11111111u8", false, Valid},
        {"0b111111111u8", false, TooLargeForType},
        {"0b1111111111111111111111111111111111111111111111111111111111111111", false, Valid},
        {"0b11111111111111111111111111111111111111111111111111111111111111111", false, TooManyDigits},
        {"0b", false, Malformed},
        {"0b2", false, Malformed},
        {"0b1s12", false, Malformed},
        {"0x1", false, Malformed},
    };
    for (const Row& r : rows) {
        const std::string_view narrow(r.text);
        // Widening char by char is correct because the texts in the table are plain ASCII.
        const std::u16string wide(narrow.begin(), narrow.end());
        // Each row runs through both character widths, so the two cannot drift apart unnoticed.
        const auto wideResult = r.hex ? validateHexLiteral(std::u16string_view(wide)) : validateBinaryLiteral(std::u16string_view(wide));
        const auto narrowResult = r.hex ? validateHexLiteral(narrow) : validateBinaryLiteral(narrow);
        EXPECT_EQ(wideResult, r.result) << r.text;
        EXPECT_EQ(narrowResult, r.result) << r.text;
    }
}

TEST(LiteralValidation, ValuesAndTypes) {
    // Without a suffix the smallest unsigned type that holds the value is chosen: 255 fits 8 bits,
    // 256 takes 16, 65536 takes 32. Variants compare equal when both type and value match, so a
    // right number in the wrong type fails here.
    EXPECT_EQ(parseHexLiteral(std::string_view("0x1")), IntegerLiteralValue(std::uint8_t{1}));
    EXPECT_EQ(parseHexLiteral(std::string_view("0xFF")), IntegerLiteralValue(std::uint8_t{255}));
    EXPECT_EQ(parseHexLiteral(std::string_view("0x100")), IntegerLiteralValue(std::uint16_t{256}));
    EXPECT_EQ(parseHexLiteral(std::string_view("0x10000")), IntegerLiteralValue(std::uint32_t{65536}));
    EXPECT_EQ(parseHexLiteral(std::string_view("0x100000000")), IntegerLiteralValue(std::uint64_t{0x100000000}));
    EXPECT_EQ(parseHexLiteral(std::string_view("0xFFFFFFFFFFFFFFFF")), IntegerLiteralValue(~std::uint64_t{0}));
    EXPECT_EQ(parseHexLiteral(std::string_view("0x1u32")), IntegerLiteralValue(std::uint32_t{1}));
    // With a signed suffix the digits are the bit pattern in two's complement: 0xFF in 8 bits is
    // -1, 0x7F is 127, and 0x8000 in 16 bits is -32768.
    EXPECT_EQ(parseHexLiteral(std::string_view("0xFFs8")), IntegerLiteralValue(std::int8_t{-1}));
    EXPECT_EQ(parseHexLiteral(std::string_view("0x7Fs8")), IntegerLiteralValue(std::int8_t{127}));
    EXPECT_EQ(parseHexLiteral(std::string_view("0x8000s16")), IntegerLiteralValue(std::int16_t{-32768}));
    EXPECT_EQ(parseHexLiteral(std::string_view("0xFFFFFFFFFFFFFFFFs64")), IntegerLiteralValue(std::int64_t{-1}));
    EXPECT_EQ(parseHexLiteral(std::u16string_view(u"0x2As32")), IntegerLiteralValue(std::int32_t{42}));
    EXPECT_EQ(parseBinaryLiteral(std::string_view("0b101")), IntegerLiteralValue(std::uint8_t{5}));
    // Nine ones are 511, one bit too many for 8 bits, so the type becomes 16 bits wide.
    EXPECT_EQ(parseBinaryLiteral(std::string_view("0b111111111")), IntegerLiteralValue(std::uint16_t{511}));
    EXPECT_EQ(parseBinaryLiteral(std::string_view("0b11111111s8")), IntegerLiteralValue(std::int8_t{-1}));
    EXPECT_EQ(parseBinaryLiteral(std::u16string_view(u"0b1u64")), IntegerLiteralValue(std::uint64_t{1}));
    // The variant's alternatives keep the documented order.
    EXPECT_EQ(parseHexLiteral(std::string_view("0x1s8")).index(), 4u);
    // Reordering the alternatives would change these indices while the comparisons above still
    // passed.
    EXPECT_EQ(parseHexLiteral(std::string_view("0x1u64")).index(), 3u);
}

TEST(LiteralValidation, ParsersRejectWhatValidationRejects) {
    // Bad form throws invalid_argument. Both size errors throw out_of_range, so a caller cannot
    // tell them apart by the exception's type.
    EXPECT_THROW(parseHexLiteral(std::string_view("0xZ")), std::invalid_argument);
    EXPECT_THROW(parseHexLiteral(std::string_view("0x1FFu8")), std::out_of_range);
    EXPECT_THROW(parseHexLiteral(std::string_view("0x10000000000000000")), std::out_of_range);
    EXPECT_THROW(parseBinaryLiteral(std::u16string_view(u"0b")), std::invalid_argument);
    // Nine binary digits make 256 here, one past the largest u8.
    EXPECT_THROW(parseBinaryLiteral(std::u16string_view(u"0b100000000u8")), std::out_of_range);
}

TEST(LiteralValidation, InvalidWhitespace) {
    for (char16_t c : {u'\u000b', u'\u0085', u'\u00a0', u'\u1680', u'\u2000', u'\u2007', u'\u200a', u'\u200b',
                       u'\u2028', u'\u2029', u'\u202f', u'\u205f', u'\u3000', u'\ufeff'}) {
        // The code is printed as a number because the character itself would be invisible in a
        // failure message.
        EXPECT_TRUE(lf::util::isInvalidWhitespace(c)) << unsigned(c);
        EXPECT_TRUE(lf::util::startsWithInvalidWhitespace(std::u16string(1, c) + u"x"));
    }
    // Ordinary blanks and line ends are allowed. U+200C and U+202E sit right beside listed
    // characters, so they catch a range drawn one too wide.
    for (char16_t c : {u' ', u'\t', u'\f', u'\n', u'\r', u'a', u'$', u'\u00e9', u'\u200c', u'\u202e'}) {
        EXPECT_FALSE(lf::util::isInvalidWhitespace(c)) << unsigned(c);
    }
    // An empty text has no first character to test, and the answer is false.
    EXPECT_FALSE(lf::util::startsWithInvalidWhitespace(u""));
    // Just the first character counts; a disallowed space further on is not looked at.
    EXPECT_FALSE(lf::util::startsWithInvalidWhitespace(u"$\u00a0"));
}

}  // namespace
