/*
 * Converts text between bytes and UTF-16 and builds formatted UTF-16 output. The UTF-8 readers
 * share one strict decoder, which only reports an invalid sequence; each caller chooses what
 * becomes of the bytes. Source bytes are read by their byte order mark if they have one, otherwise
 * as UTF-8 when wholly valid and as Windows-1252 when not. Numbers are written backwards into
 * small buffers, then padded by TextBuilder, which format() drives from a template. The functions
 * share only constant tables.
 */
#include "platform/base/Text.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ca::text {

namespace {

void appendCodePoint(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // Above 0xFFFF the code point is split into a surrogate pair: U+1F600 less 0x10000 is
        // 0xF600, which gives 0xD83D and 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

// Decodes one UTF-8 sequence at s[i]; returns its length or 0 when invalid.
std::size_t decodeUtf8(std::string_view s, std::size_t i, char32_t& cp) {
    // Needs i below s.size(). When 0 is returned, cp may be unset or hold a partial value, so
    // callers must not use it.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) { cp = b0; return 1; }
    std::size_t len;
    // The smallest code point that needs this length. It serves to refuse overlong forms: C0 80
    // decodes to 0, which is below 0x80.
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; min = 0x10000; }
    else return 0;
    // A sequence cut off by the end of the text is invalid; this also keeps the loop below inside
    // s.
    if (i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Encoded surrogates are refused too, so decoded text never holds an unpaired one.
    // fromFileNameBytes relies on this.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// The number of bytes below 0x80 from s[i] on, sixteen or eight at a time
// where it can.
std::size_t asciiRun(std::string_view s, std::size_t i) {
    const std::size_t start = i;
#if defined(__SSE2__)
    while (s.size() - i >= 16 &&
           _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i))) == 0)
        i += 16;
#endif
    while (s.size() - i >= 8) {
        // Copied rather than read through a cast pointer, since the bytes may not be aligned.
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        // The mask picks the top bit of each byte, so byte order does not matter. The loop below
        // then finds the exact byte.
        if ((w & 0x8080808080808080u) != 0) break;
        i += 8;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i - start;
}

// Indexed by byte less 0x80, for bytes 0x80 to 0x9F; the others equal their unit. Bytes without a
// character there, such as 0x81, keep their value, so decoding cannot fail.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The decimal digits of v, written backwards from end; gives their count.
// Two digits per division: numbers are formatted once per output line.
std::size_t digits(std::uint64_t v, char16_t* end) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char16_t* p = end;
    // 12345 writes 45, then 23, and leaves 1 for the code below, which gives a count of 5.
    while (v >= 100) {
        const auto pair = static_cast<std::size_t>(v % 100) * 2;
        v /= 100;
        *--p = static_cast<char16_t>(kPairs[pair + 1]);
        *--p = static_cast<char16_t>(kPairs[pair]);
    }
    // One or two digits are left. Zero comes straight here and is written as a single 0.
    if (v >= 10) {
        *--p = static_cast<char16_t>(kPairs[v * 2 + 1]);
        *--p = static_cast<char16_t>(kPairs[v * 2]);
    } else {
        *--p = static_cast<char16_t>(u'0' + v);
    }
    return static_cast<std::size_t>(end - p);
}

}  // namespace

// Takes UTF-8; each byte of an invalid sequence becomes U+FFFD.
TextBuilder& TextBuilder::appendNarrow(std::string_view s) {
    text_.append(fromUtf8(s));
    return *this;
}

TextBuilder& TextBuilder::appendPadded(std::u16string_view s, unsigned width, Align a) {
    // Width is a minimum counted in UTF-16 units: longer text is not cut, and a surrogate pair
    // counts as two.
    const std::size_t pad = s.size() < width ? width - s.size() : 0;
    if (a == Align::Right) text_.append(pad, u' ');
    text_.append(s);
    if (a == Align::Left) text_.append(pad, u' ');
    return *this;
}

TextBuilder& TextBuilder::appendUnsigned(std::uint64_t v, unsigned width, Align a, char16_t fill) {
    char16_t buf[kMaxDecimalDigits];
    const std::size_t n = digits(v, buf + kMaxDecimalDigits);
    const std::size_t pad = n < width ? width - n : 0;
    if (a == Align::Right) text_.append(pad, fill);
    text_.append(buf + kMaxDecimalDigits - n, n);
    // Padding after the number is spaces whatever the fill, since zeros there would change its
    // value.
    if (a == Align::Left) text_.append(pad, u' ');
    return *this;
}

TextBuilder& TextBuilder::appendDecimal(std::int64_t v, unsigned width, Align a, char16_t fill) {
    const bool neg = v < 0;
    // Negated as unsigned, because the smallest std::int64_t has no positive counterpart: it gives
    // 2^63 here without overflow.
    const std::uint64_t mag = neg ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
    // One unit more than the digits need, for the sign.
    char16_t buf[kMaxDecimalDigits + 1];
    std::size_t n = digits(mag, buf + kMaxDecimalDigits + 1);
    const std::size_t len = n + (neg ? 1 : 0);
    const std::size_t pad = len < width ? width - len : 0;
    if (pad == 0 && a == Align::Right) {
        // The usual case: the sign and the digits in one append.
        if (neg) buf[kMaxDecimalDigits - n++] = u'-';
        // The sign went into the unit just before the first digit, and n now counts it as well.
        text_.append(buf + kMaxDecimalDigits + 1 - n, n);
        return *this;
    }
    // Zeros go between the sign and the digits, any other fill before the sign: -42 in width 6 is
    // "-00042" or "   -42".
    if (a == Align::Right && fill != u'0') text_.append(pad, fill);
    if (neg) text_.push_back(u'-');
    if (a == Align::Right && fill == u'0') text_.append(pad, u'0');
    text_.append(buf + kMaxDecimalDigits + 1 - n, n);
    if (a == Align::Left) text_.append(pad, u' ');
    return *this;
}

std::u16string format(std::u16string_view t, std::initializer_list<FormatArg> args) {
    TextBuilder b;
    auto arg = args.begin();
    std::size_t i = 0;
    while (i < t.size()) {
        const char16_t c = t[i];
        if (c != u'%') { b.append(c); ++i; continue; }
        if (i + 1 < t.size() && t[i + 1] == u'%') { b.append(u'%'); i += 2; continue; }
        std::size_t j = i + 1;
        Align align = Align::Right;
        char16_t fill = u' ';
        // Flags are read before the width, so the first 0 of "%05d" is the fill and 5 the width.
        while (j < t.size() && (t[j] == u'-' || t[j] == u'0')) {
            if (t[j] == u'-') align = Align::Left; else fill = u'0';
            ++j;
        }
        unsigned width = 0;
        // Stops once the width has reached 1000, which bounds it to four digits. In "%12345d" the
        // 5 is then taken as the conversion, matches none, and the whole text comes out as
        // written.
        while (j < t.size() && t[j] >= u'0' && t[j] <= u'9' && width < 1000) {
            width = width * 10 + static_cast<unsigned>(t[j] - u'0');
            ++j;
        }
        // With the template at its end or no arguments left, what was read is copied as text and
        // the loop goes on at t[j]: "%5d" without arguments comes out as "%5d".
        if (j >= t.size() || arg == args.end()) {
            b.append(t.substr(i, j - i));
            i = j;
            continue;
        }
        const char16_t conv = t[j];
        bool done = true;
        switch (conv) {
        // Either integer type is accepted and printed by its own signedness, so a large unsigned
        // value does not turn negative.
        case u'd':
            if (auto p = std::get_if<std::int64_t>(&*arg)) b.appendDecimal(*p, width, align, fill);
            else if (auto q = std::get_if<std::uint64_t>(&*arg)) b.appendUnsigned(*q, width, align, fill);
            else done = false;
            break;
        // A signed argument is converted to unsigned: -1 prints as 18446744073709551615.
        case u'u':
            if (auto p = std::get_if<std::uint64_t>(&*arg)) b.appendUnsigned(*p, width, align, fill);
            else if (auto q = std::get_if<std::int64_t>(&*arg)) b.appendUnsigned(static_cast<std::uint64_t>(*q), width, align, fill);
            else done = false;
            break;
        // The 0 flag has no effect on text or single characters, which are padded with spaces.
        case u's':
            if (auto p = std::get_if<std::u16string_view>(&*arg)) b.appendPadded(*p, width, align);
            else done = false;
            break;
        case u'c':
            if (auto p = std::get_if<char16_t>(&*arg)) b.appendPadded(std::u16string_view(p, 1), width, align);
            else done = false;
            break;
        default:
            done = false;
        }
        // An argument is used up only when it fits its conversion. Otherwise the specification is
        // copied as it stands, and the next one is tried with the same argument.
        if (done) {
            ++arg;
            i = j + 1;
        } else {
            b.append(t.substr(i, j + 1 - i));
            i = j + 1;
        }
    }
    return std::move(b).str();
}

std::u16string fromUtf8(std::string_view s) {
    // No sequence gives more code units than it has bytes.
    std::u16string out(s.size(), u'\0');
    char16_t* o = out.data();
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t run = asciiRun(s, i);
        for (const char* p = s.data() + i, *end = p + run; p != end; ++p) *o++ = static_cast<unsigned char>(*p);
        i += run;
        // The run may have reached the end, where decodeUtf8 would have no byte to read.
        if (i == s.size()) break;
        char32_t cp;
        const std::size_t n = decodeUtf8(s, i, cp);
        // Only one byte is skipped, so decoding picks up at the next valid start: E2 82 41 gives
        // U+FFFD twice, then "A".
        if (n == 0) { *o++ = u'\xFFFD'; ++i; continue; }
        if (cp < 0x10000) {
            *o++ = static_cast<char16_t>(cp);
        } else {
            cp -= 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        i += n;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

// Stops at the first invalid sequence; empty text is valid.
bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        i += asciiRun(s, i);
        if (i == s.size()) break;
        char32_t cp;
        const std::size_t n = decodeUtf8(s, i, cp);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string toUtf8(std::u16string_view s) {
    // Sized in advance: a surrogate is counted as 3 bytes, at least what it
    // becomes, so the buffer never grows.
    std::size_t size = 0;
    // A surrogate pair is counted as 6 bytes but takes 4, so the buffer is cut to the bytes
    // written at the end.
    for (const char16_t c : s) size += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    std::string out(size, '\0');
    char* o = out.data();
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        if (cp < 0x80) {
            *o++ = static_cast<char>(cp);
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // Joins the pair and skips its second half: 0xD83D 0xDE00 gives 0x10000 + 0xF400 +
            // 0x200, which is U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // An unpaired surrogate has no valid UTF-8 form. Its replacement takes three bytes, as
            // many as were counted for it.
            cp = 0xFFFD;
        }
        if (cp < 0x800) {
            *o++ = static_cast<char>(0xC0 | (cp >> 6));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (cp >> 12));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (cp >> 18));
            *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

std::u16string fromFileNameBytes(std::string_view s) {
    // The bytes are ORed together, so the result stays below 0x80 exactly when each of them is.
    unsigned char any = 0;
    for (const char c : s) any |= static_cast<unsigned char>(c);
    if (any < 0x80) return fromAscii(s);
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        const std::size_t n = decodeUtf8(s, i, cp);
        if (n == 0) {
            // A byte that does not decode is kept as an unpaired low surrogate, which
            // toFileNameBytes turns back into the byte: 0xE9 becomes 0xDCE9. Such a byte is at
            // least 0x80, so the units run from 0xDC80 to 0xDCFF.
            out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(s[i])));
            ++i;
            continue;
        }
        appendCodePoint(out, cp);
        i += n;
    }
    return out;
}

std::string toFileNameBytes(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    char16_t any = 0;
    for (const char16_t c : s) any |= c;
    if (any < 0x80) {
        out.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char>(s[i]);
        return out;
    }
    // The start of the text not yet written. It is converted in whole stretches, each ended by a
    // kept byte or the end of the name.
    std::size_t done = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        // A pair is passed over whole; otherwise the second half of 0xD800 0xDC80, a real
        // character, would be taken for a kept byte.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            // Unpaired surrogates outside the kept range stay in the stretch and become U+FFFD in
            // toUtf8.
            out += toUtf8(s.substr(done, i - done));
            out.push_back(static_cast<char>(c - 0xDC00));
            done = i + 1;
        }
    }
    out += toUtf8(s.substr(done));
    return out;
}

// The bytes are not checked: one of 0x80 or above becomes the unit of the same value. The cast
// keeps a signed char from turning 0xE9 into 0xFFE9.
std::u16string fromAscii(std::string_view s) {
    std::u16string out(s.size(), u'\0');
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<unsigned char>(s[i]);
    return out;
}

// Gives one unit per byte: 0x80 becomes 0x20AC, while 0xE9 stays as it is.
std::u16string fromWindows1252(std::string_view s) {
    std::u16string out(s.size(), u'\0');
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
    }
    return out;
}

namespace {

// Sixteen bytes below 0x80 as sixteen units; false, with nothing written,
// when one is not below 0x80. The bytes are read before the units are
// written, so the units may cover bytes of the block itself.
constexpr std::size_t kAsciiBlock = 16;
#if defined(__SSE2__)
inline bool widenAsciiBlock(const char* in, char16_t* out) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    if (_mm_movemask_epi8(b) != 0) return false;
    const __m128i zero = _mm_setzero_si128();
    // Interleaving with zeros makes each byte the low half of a unit, as x86 stores the low half
    // first.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(b, zero));
    return true;
}
#else
// Without SSE2 each block is declined, and the callers go on byte by byte.
inline bool widenAsciiBlock(const char*, char16_t*) { return false; }
#endif

// UTF-8 with U+FFFD for each byte of an invalid sequence, as fromUtf8.
std::size_t decodeUtf8Into(std::string_view s, char16_t* out) {
    char16_t* o = out;
    std::size_t i = 0;
    while (i < s.size()) {
        // A block takes 16 bytes and gives 16 units, and no sequence gives more units than bytes,
        // so out needs room for at most s.size() units.
        if (s.size() - i >= kAsciiBlock && widenAsciiBlock(s.data() + i, o)) {
            o += kAsciiBlock;
            i += kAsciiBlock;
            continue;
        }
        // After a declined block one sequence is decoded, then a block is tried again from the new
        // position.
        char32_t cp;
        const std::size_t n = decodeUtf8(s, i, cp);
        if (n == 0) {
            *o++ = u'\xFFFD';
            ++i;
            continue;
        }
        if (cp < 0x10000) {
            *o++ = static_cast<char16_t>(cp);
        } else {
            cp -= 0x10000;
            *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        i += n;
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t decodeWindows1252Into(std::string_view s, char16_t* out) {
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        if (s.size() - i >= kAsciiBlock && widenAsciiBlock(s.data() + i, out + i)) {
            // One short of the block, as the loop's own ++i adds the last.
            i += kAsciiBlock - 1;
            continue;
        }
        const auto b = static_cast<unsigned char>(s[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : b;
    }
    return s.size();
}

}  // namespace

std::size_t widenAsciiPrefix(std::string_view s, char16_t* out) {
    std::size_t i = 0;
    while (s.size() - i >= kAsciiBlock && widenAsciiBlock(s.data() + i, out + i)) i += kAsciiBlock;
    // Handles the last bytes, too few for a block, and a declined block up to its first byte of
    // 0x80 or above, so the count returned is exact.
    for (; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0x80) break;
        out[i] = b;
    }
    return i;
}

std::u16string decodeSourceBytes(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    // The units are written into the full-size buffer first; the count returned then cuts it to
    // length.
    out.resize(decodeSourceBytesInto(bytes, out.data()));
    // UTF-16 needs half the room.
    if (out.size() < bytes.size() / 2) out.shrink_to_fit();
    return out;
}

// The room at out must be bytes.size() units, the most that any of the branches writes.
std::size_t decodeSourceBytesInto(std::string_view bytes, char16_t* out) {
    // The mark itself is dropped. It also settles the encoding: invalid bytes after it become
    // U+FFFD instead of leading to Windows-1252.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return decodeUtf8Into(bytes.substr(3), out);
    const bool le = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
    const bool be = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
    if (le || be) {
        std::size_t n = 0;
        // Starts behind the two-byte mark: FF FE 41 00 gives 0x0041, and so does FE FF 00 41.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            out[n++] = static_cast<char16_t>(le ? (a | (b << 8)) : ((a << 8) | b));
        }
        // An odd size leaves one byte without its other half, which is marked by U+FFFD.
        if (bytes.size() % 2 != 0) out[n++] = u'\xFFFD';
        return n;
    }
    // Bytes below 0x80 read the same in both encodings, so those before the
    // first other byte are widened at once and only the rest is checked.
    const std::size_t ascii = widenAsciiPrefix(bytes, out);
    const std::string_view rest = bytes.substr(ascii);
    if (rest.empty()) return ascii;
    // The rest is judged as a whole, so a single invalid sequence makes all of it Windows-1252: E9
    // alone gives 0x00E9, as C3 A9 does when the rest is valid UTF-8.
    return ascii + (isValidUtf8(rest) ? decodeUtf8Into(rest, out + ascii) : decodeWindows1252Into(rest, out + ascii));
}

char16_t* writeDecimal(char16_t* at, std::uint64_t v) {
    // digits() writes backwards from an end, so the digits are counted first to make the number
    // start at at. The result points just past the last digit, and no terminator is written.
    std::size_t n = 1;
    for (std::uint64_t rest = v; rest >= 10; rest /= 10) ++n;
    digits(v, at + n);
    return at + n;
}

std::u16string toDecimal(std::int64_t v) {
    TextBuilder b;
    b.appendDecimal(v);
    return std::move(b).str();
}

}  // namespace ca::text
