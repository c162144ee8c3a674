// Small text tests shared by the accessors, literal tests and checks.
// Indexes are 0-based here.
#pragma once

#include <cstdint>
#include <string>

#include "core/StringReference.hpp"

namespace ca::utils {

// Character classes of the platform classification: mask 64 is white space
// (blanks, tabs, line ends and the Unicode spaces), mask 128 an upper-case
// ASCII letter.
constexpr std::uint32_t kCharClassSpace = 64;
constexpr std::uint32_t kCharClassUpper = 128;
bool isOfCharClass(std::uint32_t mask, char16_t c);

std::uint32_t countFormatConversions(StringReference text);
bool formatConversionsMatch(StringReference text, std::uint32_t plainCount, std::uint32_t weightedCount);

constexpr std::uint64_t kToEnd = ~std::uint64_t{0};
bool isAllOfClass(std::uint32_t mask, const std::u16string& s, std::uint64_t start, std::uint64_t count);
bool isAnyOfClass(std::uint32_t mask, const std::u16string& s, std::uint64_t start, std::uint64_t count);

bool hasCharClass64(StringReference v);
bool hasCharClass128(StringReference v);
bool hasNoCharClass64(StringReference v);
bool hasNoCharClass128(StringReference v);

bool isDoubleQuoted(StringReference v);
bool isSingleQuoted(StringReference v);
bool isValidIdentifier(StringReference v);
bool isMessageIdentifier(StringReference v);

std::u16string replaceAll(std::u16string s, std::u16string_view search, std::u16string_view replacement);

bool equalsUnquotedIgnoreCase(StringReference a, StringReference b);
bool equalsUnquoted(StringReference a, StringReference b);

// The platform's identifier rule: an ASCII letter, then ASCII letters,
// digits and underscores.
bool isValidVelmorIdentifier(std::u16string_view s);

}  // namespace ca::utils
