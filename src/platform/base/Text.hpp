// 16-bit text: the one builder for formatted UTF-16 text, and conversions
// between UTF-8, UTF-16 and Windows-1252.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace ca::text {

enum class Align { Right, Left };

// Appends text and numbers to a UTF-16 string. Never goes through a
// char16_t stream (libstdc++ has no facets for it).
class TextBuilder {
public:
    TextBuilder() = default;
    explicit TextBuilder(std::u16string initial) : text_(std::move(initial)) {}

    TextBuilder& append(std::u16string_view s) { text_.append(s); return *this; }
    TextBuilder& append(char16_t c) { text_.push_back(c); return *this; }
    // ASCII or UTF-8 narrow text.
    TextBuilder& appendNarrow(std::string_view s);
    TextBuilder& appendDecimal(std::int64_t v, unsigned width = 0, Align a = Align::Right, char16_t fill = u' ');
    TextBuilder& appendUnsigned(std::uint64_t v, unsigned width = 0, Align a = Align::Right, char16_t fill = u' ');
    TextBuilder& appendPadded(std::u16string_view s, unsigned width, Align a = Align::Right);

    const std::u16string& str() const& { return text_; }
    std::u16string str() && { return std::move(text_); }
    std::size_t size() const { return text_.size(); }
    void clear() { text_.clear(); }

private:
    std::u16string text_;
};

// One argument of a format template.
using FormatArg = std::variant<std::int64_t, std::uint64_t, std::u16string_view, char16_t>;

// Fills a printf-style template: %d %u %s %c with optional '-' (left align),
// '0' (zero fill) and a width; "%%" is one percent sign. A conversion without
// a matching argument, or of the wrong type, is written as it stands.
std::u16string format(std::u16string_view tmpl, std::initializer_list<FormatArg> args);

// Conversions.
std::u16string fromUtf8(std::string_view s);           // invalid sequences become U+FFFD
std::string toUtf8(std::u16string_view s);             // lone surrogates become U+FFFD
std::u16string fromAscii(std::string_view s);          // byte by byte
std::u16string fromWindows1252(std::string_view s);    // every byte maps to one character
bool isValidUtf8(std::string_view s);

// File names as the system gives them, as bytes: valid UTF-8 is decoded, and
// each byte of an invalid sequence becomes U+DC80 to U+DCFF, which
// toFileNameBytes turns back into that byte, so every name reaches its file.
std::u16string fromFileNameBytes(std::string_view bytes);
std::string toFileNameBytes(std::u16string_view name);

// Decodes the bytes of a source file: a UTF-8 byte-order mark is dropped, a
// UTF-16 LE/BE mark selects UTF-16, otherwise valid UTF-8 is decoded as such
// and anything else as Windows-1252.
std::u16string decodeSourceBytes(std::string_view bytes);
// The same into out, which has room for bytes.size() units; returns the
// number of units written. The bytes may lie in out's own storage from
// bytes.size() bytes past its start on, as a file read into the upper half
// of its text's storage does: no unit overwrites a byte not yet read.
std::size_t decodeSourceBytesInto(std::string_view bytes, char16_t* out);
// Widens the bytes below 0x80 from the start up to the first other byte
// into out; gives their count. Each byte is read before its unit is
// written.
std::size_t widenAsciiPrefix(std::string_view s, char16_t* out);

std::u16string toDecimal(std::int64_t v);
// Writes v's decimal digits from at on (room for kMaxDecimalDigits units
// needed); returns the end of what it wrote.
constexpr std::size_t kMaxDecimalDigits = 20;
char16_t* writeDecimal(char16_t* at, std::uint64_t v);
inline std::u16string operator""_u16(const char* s, std::size_t n) { return fromUtf8({s, n}); }

}  // namespace ca::text
