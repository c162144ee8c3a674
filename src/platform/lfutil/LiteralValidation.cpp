/*
 * Reads prefixed hexadecimal and binary literals in one pass that validation and parsing share,
 * for 8-bit and 16-bit text alike. scanLiteral fills a Scan with the verdict, the value, its bit
 * count and the suffix. The validate functions return just the verdict, while the parse functions
 * hand the Scan to toValue, which throws or picks the result type, so both always agree on what is
 * valid. The white-space tests at the end stand apart from this.
 */
#include "platform/lfutil/LiteralValidation.hpp"

#include <stdexcept>

namespace {

using lf::astapi::internal::IntegerLiteralValue;
using lf::astapi::internal::LiteralValidationResult;

struct Scan {
    // Starts as malformed, so each early return of scanLiteral reports that without setting it.
    LiteralValidationResult result = lf::astapi::internal::Malformed;
    // Complete only while bits is at most 64; later digits are counted but no longer stored.
    std::uint64_t value = 0;
    unsigned bits = 0;   // significant bits of the value
    unsigned width = 0;  // suffix width, 0 without a suffix
    bool isSigned = false;
};

int digitValue(unsigned c, unsigned radix) {
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = static_cast<int>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
        v = static_cast<int>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
        v = static_cast<int>(c - 'A' + 10);
    }
    // The radix check comes last, so a letter such as 'b' is 11 in hexadecimal but no digit in
    // binary.
    return v >= 0 && static_cast<unsigned>(v) < radix ? v : -1;
}

unsigned bitLength(unsigned v) {
    unsigned n = 0;
    while (v != 0) {
        ++n;
        v >>= 1;
    }
    return n;
}

// Reads a width suffix from text[i, end); returns false when it is not one.
template <class CharT>
bool readSuffix(std::basic_string_view<CharT> text, std::size_t i, Scan& s) {
    const std::size_t n = text.size() - i;
    // No suffix is fine: width stays 0, which later selects the type by size.
    if (n == 0) return true;
    const unsigned letter = static_cast<unsigned>(text[i]);
    if (letter == 'u' || letter == 'U') {
        s.isSigned = false;
    } else if (letter == 's' || letter == 'S') {
        s.isSigned = true;
    } else {
        return false;
    }
    auto rest = text.substr(i + 1);
    auto is = [&](const char* w) {
        std::size_t k = 0;
        for (; w[k] != 0; ++k) {
            if (k >= rest.size() || static_cast<unsigned>(rest[k]) != static_cast<unsigned char>(w[k])) return false;
        }
        // The whole rest must match, so "u8x" is refused and "u16" is not taken for a shorter
        // width.
        return k == rest.size();
    };
    if (is("8")) {
        s.width = 8;
    } else if (is("16")) {
        s.width = 16;
    } else if (is("32")) {
        s.width = 32;
    } else if (is("64")) {
        s.width = 64;
    } else {
        return false;
    }
    return true;
}

template <class CharT>
Scan scanLiteral(std::basic_string_view<CharT> text, unsigned radix) {
    Scan s;
    const unsigned prefix = radix == 16 ? 'x' : 'b';
    // Setting bit 0x20 folds an upper-case prefix letter to lower case; no other character folds
    // to 'x' or 'b'.
    if (text.size() < 2 || static_cast<unsigned>(text[0]) != '0' || (static_cast<unsigned>(text[1]) | 0x20u) != prefix) {
        return s;
    }
    const unsigned bitsPerDigit = radix == 16 ? 4 : 1;
    std::size_t i = 2;
    bool significant = false;
    for (; i < text.size(); ++i) {
        // A negative char becomes a huge unsigned number here and so matches no digit.
        const int d = digitValue(static_cast<unsigned>(text[i]), radix);
        if (d < 0) break;
        if (!significant) {
            if (d == 0) continue;
            significant = true;
            // The first non-zero digit counts only the bits it needs, each later one its full
            // share: 0x1F gives 1 + 4 = 5 bits, and 0x001F the same.
            s.bits = bitLength(static_cast<unsigned>(d));
        } else {
            s.bits += bitsPerDigit;
        }
        if (s.bits <= 64) s.value = (s.value << bitsPerDigit) | static_cast<unsigned>(d);
    }
    if (i == 2) return s;  // no digits
    if (!readSuffix(text, i, s)) return s;
    if (s.width != 0) {
        // A signed suffix gets the full width as well: 0x80s8 has 8 bits and is valid, while
        // 0x1FFu8 has 1 + 4 + 4 = 9 and is too large.
        s.result = s.bits > s.width ? lf::astapi::internal::TooLargeForType : lf::astapi::internal::Valid;
    } else {
        s.result = s.bits > 64 ? lf::astapi::internal::TooManyDigits : lf::astapi::internal::Valid;
    }
    return s;
}

IntegerLiteralValue toValue(const Scan& s) {
    if (s.result == lf::astapi::internal::Malformed) throw std::invalid_argument("malformed integer literal");
    if (s.result != lf::astapi::internal::Valid) throw std::out_of_range("integer literal too large");
    const std::uint64_t v = s.value;
    if (s.width == 0) {
        // The casts decide which alternative of the variant is filled. The bits count, not the
        // digits written: 0x0001 becomes 8 bits wide, 0x100 with its 9 bits becomes 16, and zero
        // with 0 bits takes the smallest type.
        if (s.bits <= 8) return static_cast<std::uint8_t>(v);
        if (s.bits <= 16) return static_cast<std::uint16_t>(v);
        if (s.bits <= 32) return static_cast<std::uint32_t>(v);
        return v;
    }
    // Two's complement within the width: the conversions below are modular.
    switch (s.width) {
        case 8:
            // Going through the unsigned type of the same width keeps the bit pattern: 0x80s8
            // gives -128.
            if (s.isSigned) return static_cast<std::int8_t>(static_cast<std::uint8_t>(v));
            return static_cast<std::uint8_t>(v);
        case 16:
            if (s.isSigned) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
            return static_cast<std::uint16_t>(v);
        case 32:
            if (s.isSigned) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
            return static_cast<std::uint32_t>(v);
        // Width 64, the one value left that readSuffix can set.
        default:
            if (s.isSigned) return static_cast<std::int64_t>(v);
            return v;
    }
}

}  // namespace

namespace lf::astapi::internal {

IntegerLiteralValue parseHexLiteral(std::u16string_view text) { return toValue(scanLiteral(text, 16)); }
IntegerLiteralValue parseHexLiteral(std::string_view text) { return toValue(scanLiteral(text, 16)); }
IntegerLiteralValue parseBinaryLiteral(std::u16string_view text) { return toValue(scanLiteral(text, 2)); }
IntegerLiteralValue parseBinaryLiteral(std::string_view text) { return toValue(scanLiteral(text, 2)); }

}  // namespace lf::astapi::internal

namespace lf::util {

using lf::astapi::internal::LiteralValidationResult;

// A bad literal is reported through the result here, never by an exception.
LiteralValidationResult validateHexLiteral(std::u16string_view text) { return scanLiteral(text, 16).result; }
LiteralValidationResult validateHexLiteral(std::string_view text) { return scanLiteral(text, 16).result; }
LiteralValidationResult validateBinaryLiteral(std::u16string_view text) { return scanLiteral(text, 2).result; }
LiteralValidationResult validateBinaryLiteral(std::string_view text) { return scanLiteral(text, 2).result; }

bool isInvalidWhitespace(char16_t c) {
    switch (c) {
        case 0x000B:
        case 0x0085:
        case 0x00A0:
        case 0x1680:
        case 0x180E:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            // The range takes in the zero-width space U+200B but ends before the joiners U+200C
            // and U+200D.
            return c >= 0x2000 && c <= 0x200B;
    }
}

// The empty test must come first, as text[0] needs at least one unit.
bool startsWithInvalidWhitespace(std::u16string_view text) { return !text.empty() && isInvalidWhitespace(text[0]); }

}  // namespace lf::util
