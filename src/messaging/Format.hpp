// Formatting of hole texts and the default hole texts of each format.
#pragma once

#include <string>

#include "platform/analysis/MessageTypes.hpp"

namespace ca::messaging {

// Cuts the text to 200 code units (appending "..."), then quotes or
// upper-cases it as the format says.
std::u16string format(FormatSpecifier f, std::u16string text);

}  // namespace ca::messaging

// The placeholder shown for a hole of format f without a real text; the
// empty text for values above 7. Fetched once per process.
const std::u16string& getDefaultHoleText(ca::messaging::FormatSpecifier f);
