// Character classification and upper-casing of 16-bit text in the
// process-wide locale (Unicode-aware for the basic plane).
#pragma once

#include <string>
#include <string_view>

namespace fl::i18n {

bool isUpper(char16_t c);
bool isLower(char16_t c);
// White space and control characters (the class a reserved-word hole may
// consist of and still be shown without quotes).
bool isSpaceOrControl(char16_t c);

// Upper-case form of s; surrogate pairs are kept as they are.
std::u16string toUpper(std::u16string_view s);

}  // namespace fl::i18n
