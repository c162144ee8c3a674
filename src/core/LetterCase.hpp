// How a text is compared with a name.
#pragma once

#include <cstdint>

namespace ca::core {

// Any value but CaseSensitive ignores letter case.
enum class LetterCase : std::uint32_t { CaseSensitive = 0, CaseInsensitive = 1 };

}  // namespace ca::core
