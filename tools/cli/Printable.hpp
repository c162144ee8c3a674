// Output text of the command line that no source or file name can break.
#pragma once

#include <string>
#include <string_view>

namespace vlint::cli {

// UTF-8 for one output line: control characters but tab (U+0000 to U+001F,
// U+007F to U+009F) and the raw bytes of a file name that is not UTF-8
// (U+DC80 to U+DCFF, see ca::text::fromFileNameBytes) become \xNN. With
// keepLineFeeds a line feed stays, for listings made of several lines.
std::string printable(std::u16string_view text, bool keepLineFeeds = false);
// The same, appended to out.
void appendPrintable(std::string& out, std::u16string_view text, bool keepLineFeeds = false);

// A file name given on the command line, as bytes.
std::string printableFileName(std::string_view bytes);

}  // namespace vlint::cli
