// Hexadecimal and binary integer literals ("0x1F", "0b1010u8"), and the
// invalid white-space test.
//
// Form: "0x" or "0X" and hexadecimal digits, or "0b" or "0B" and binary
// digits, then an optional width suffix u8, u16, u32, u64, s8, s16, s32 or
// s64 (the letter in either case). The value needs as many bits as its
// digits after leading zeros give. With a suffix it must fit the suffix's
// width (a signed suffix reads the bits as two's complement, so 0xFFs8 is
// -1); without one it must fit 64 bits and takes the smallest unsigned type
// that holds it.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace lf::astapi::internal {

enum LiteralValidationResult : int {
    Valid = 0,
    Malformed = 1,        // wrong prefix, no digits, a bad digit or a bad suffix
    TooLargeForType = 2,  // more bits than the suffix's width
    TooManyDigits = 3,    // no suffix and more than 64 bits
};

// Alternatives in this order: unsigned 8, 16, 32, 64 bits, signed 8, 16, 32,
// 64 bits.
using IntegerLiteralValue = std::variant<std::uint8_t, std::uint16_t, std::uint32_t, std::uint64_t, std::int8_t,
                                         std::int16_t, std::int32_t, std::int64_t>;

// The value of a literal. Throws std::invalid_argument for a malformed text
// and std::out_of_range for one too large (validation results 2 and 3).
IntegerLiteralValue parseHexLiteral(std::u16string_view text);
IntegerLiteralValue parseHexLiteral(std::string_view text);
IntegerLiteralValue parseBinaryLiteral(std::u16string_view text);
IntegerLiteralValue parseBinaryLiteral(std::string_view text);

}  // namespace lf::astapi::internal

namespace lf::util {

lf::astapi::internal::LiteralValidationResult validateHexLiteral(std::u16string_view text);
lf::astapi::internal::LiteralValidationResult validateHexLiteral(std::string_view text);
lf::astapi::internal::LiteralValidationResult validateBinaryLiteral(std::u16string_view text);
lf::astapi::internal::LiteralValidationResult validateBinaryLiteral(std::string_view text);

// White space that is not a blank (space, tab, form feed) nor a line end:
// vertical tab, next line, no-break space, ogham space, the spaces
// U+2000..U+200A, zero-width space, line and paragraph separators, narrow
// no-break space, medium mathematical space, ideographic space, the
// Mongolian vowel separator and the byte-order mark.
bool isInvalidWhitespace(char16_t c);
// True when the text is not empty and starts with such a character.
bool startsWithInvalidWhitespace(std::u16string_view text);

}  // namespace lf::util
