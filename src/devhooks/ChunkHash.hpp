// The hash of a code chunk's text.
#pragma once

#include <cstdint>
#include <string_view>

namespace ca::devhooks {

// Combines the 16-bit code units in order from the seed 0, each step adding
// 0x9e3779b9 and the unit and mixing the sum in 64 bits (the range hash of
// Boost 1.81; older Boost releases mix differently). The empty text hashes
// to 0.
std::uint64_t hashChunkText(std::u16string_view text);

}  // namespace ca::devhooks
