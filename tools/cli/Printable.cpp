// Escaping of control characters and raw file-name bytes in output lines.
#include "Printable.hpp"

#include "platform/base/Text.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vlint::cli {

namespace {

void appendEscape(std::string& out, unsigned value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out.push_back(kDigits[(value >> 4) & 0xF]);
    out.push_back(kDigits[value & 0xF]);
}

}  // namespace

std::string printable(std::u16string_view text, bool keepLineFeeds) {
    std::string out;
    appendPrintable(out, text, keepLineFeeds);
    return out;
}

void appendPrintable(std::string& out, std::u16string_view text, bool keepLineFeeds) {
    // The printable ASCII start, the whole of most lines, is copied as it is.
    std::size_t const size = text.size();
    std::size_t const base = out.size();
    out.resize(base + size);
    char* const o = out.data() + base;
    char16_t const* const t = text.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen units per step while all are printable ASCII (0x20 to 0x7E:
    // a signed compare also turns away units of 0x8000 and above).
    __m128i const below = _mm_set1_epi16(0x1F);
    __m128i const above = _mm_set1_epi16(0x7F);
    auto copied16 = [&](std::size_t at) {
        __m128i const a = _mm_loadu_si128(reinterpret_cast<__m128i const*>(t + at));
        __m128i const b = _mm_loadu_si128(reinterpret_cast<__m128i const*>(t + at + 8));
        __m128i const okA = _mm_and_si128(_mm_cmpgt_epi16(a, below), _mm_cmplt_epi16(a, above));
        __m128i const okB = _mm_and_si128(_mm_cmpgt_epi16(b, below), _mm_cmplt_epi16(b, above));
        if (_mm_movemask_epi8(_mm_and_si128(okA, okB)) != 0xFFFF) return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + at), _mm_packus_epi16(a, b));
        return true;
    };
    while (size - i >= 16 && copied16(i)) i += 16;
    // The last units as one more step ending at the end, over some already copied.
    if (i < size && size >= 16 && size - i < 16 && copied16(size - 16)) i = size;
#endif
    while (i < size && t[i] >= 0x20 && t[i] < 0x7F) {
        o[i] = static_cast<char>(t[i]);
        ++i;
    }
    out.resize(base + i);
    if (i == size) return;
    std::size_t done = i;  // start of the text not written yet
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0x20 && c < 0x7F) continue;  // printable ASCII, the usual case
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;  // a pair
            continue;
        }
        const bool control = (c < 0x20 && c != u'\t' && !(keepLineFeeds && c == u'\n')) || (c >= 0x7F && c <= 0x9F);
        const bool rawByte = c >= 0xDC80 && c <= 0xDCFF;
        if (!control && !rawByte) continue;
        out += ca::text::toUtf8(text.substr(done, i - done));
        appendEscape(out, rawByte ? c - 0xDC00u : c);
        done = i + 1;
    }
    out += ca::text::toUtf8(text.substr(done));
}

std::string printableFileName(std::string_view bytes) {
    // Printable ASCII, the usual name, stays as it is.
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes per step (a signed compare also turns away bytes of
    // 0x80 and above).
    __m128i const below = _mm_set1_epi8(0x1F);
    __m128i const above = _mm_set1_epi8(0x7F);
    for (; bytes.size() - i >= 16; i += 16) {
        __m128i const b = _mm_loadu_si128(reinterpret_cast<__m128i const*>(bytes.data() + i));
        if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(b, below), _mm_cmplt_epi8(b, above))) != 0xFFFF) break;
    }
#endif
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] < 0x7F) ++i;
    if (i == bytes.size()) return std::string(bytes);
    return printable(ca::text::fromFileNameBytes(bytes));
}

}  // namespace vlint::cli
