#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/Text.hpp"

using namespace ca::text;

struct FormatCase {
    std::u16string tmpl;
    std::vector<FormatArg> args;
    std::u16string expected;
};

TEST(Text, FormatTable) {
    const std::u16string_view name = u"x\u00e9y";
    const std::vector<FormatCase> cases = {
        {u"L %d (C %d): ", {std::int64_t{12}, std::int64_t{3}}, u"L 12 (C 3): "},
        {u"%5d|", {std::int64_t{42}}, u"   42|"},
        {u"%-5d|", {std::int64_t{42}}, u"42   |"},
        {u"%05d|", {std::int64_t{-42}}, u"-0042|"},
        {u"%d", {std::int64_t{INT64_MIN}}, u"-9223372036854775808"},
        {u"%u", {std::uint64_t{UINT64_MAX}}, u"18446744073709551615"},
        {u"%3u", {std::uint64_t{0}}, u"  0"},
        {u"[%s]", {name}, u"[x\u00e9y]"},
        {u"[%6s]", {std::u16string_view(u"ab")}, u"[    ab]"},
        {u"[%-6s]", {std::u16string_view(u"ab")}, u"[ab    ]"},
        {u"%c%c", {char16_t{u'\u4e2d'}, char16_t{u'!'}}, u"\u4e2d!"},
        {u"100%%", {}, u"100%"},
        {u"%d and %d", {std::int64_t{1}}, u"1 and %d"},
        {u"%s", {std::int64_t{5}}, u"%s"},
        {u"%", {}, u"%"},
    };
    for (const auto& c : cases) {
        std::u16string got;
        switch (c.args.size()) {
        case 0: got = format(c.tmpl, {}); break;
        case 1: got = format(c.tmpl, {c.args[0]}); break;
        default: got = format(c.tmpl, {c.args[0], c.args[1]}); break;
        }
        EXPECT_EQ(got, c.expected) << toUtf8(c.tmpl);
    }
}

TEST(Text, BuilderDecimalWidths) {
    TextBuilder b;
    b.appendDecimal(7, 3).append(u'|').appendDecimal(-7, 3, Align::Left).append(u'|').appendUnsigned(123456, 2);
    EXPECT_EQ(b.str(), u"  7|-7 |123456");
}

TEST(Text, DecimalDigitsAtEveryLength) {
    // Each power of ten and its neighbours, so every digit count and both
    // halves of a two-digit step are met.
    std::vector<std::uint64_t> values{0, UINT64_MAX};
    for (std::uint64_t p = 1; p <= 1000000000000000000ull; p *= 10) {
        values.push_back(p - 1);
        values.push_back(p);
        values.push_back(p + 1);
    }
    for (const std::uint64_t v : values) {
        const std::u16string expected = fromAscii(std::to_string(v));
        char16_t buf[kMaxDecimalDigits + 1];
        buf[kMaxDecimalDigits] = u'#';
        const char16_t* const end = writeDecimal(buf, v);
        EXPECT_EQ(std::u16string(static_cast<const char16_t*>(buf), end), expected) << v;
        EXPECT_EQ(buf[kMaxDecimalDigits], u'#');
        EXPECT_EQ(TextBuilder().appendUnsigned(v).str(), expected) << v;
        if (v <= static_cast<std::uint64_t>(INT64_MAX)) {
            const auto s = static_cast<std::int64_t>(v);
            EXPECT_EQ(TextBuilder().appendDecimal(-s).str(), fromAscii(std::to_string(-s))) << v;
            EXPECT_EQ(toDecimal(s), expected) << v;
        }
    }
}

TEST(Text, Utf8RoundTripAndInvalid) {
    const std::u16string s = u"a\u00e9\u4e2d\U0001F600";
    EXPECT_EQ(fromUtf8(toUtf8(s)), s);
    EXPECT_EQ(fromUtf8("a\xff"), u"a\uFFFD");
    EXPECT_FALSE(isValidUtf8("\xC0\x80"));  // overlong
    EXPECT_TRUE(isValidUtf8("\xE2\x82\xAC"));
    EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Text, ToUtf8WritesEachFormInPlace) {
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"", ""},
        {u"plain ascii", "plain ascii"},
        {u"\u007f\u0080\u07ff\u0800\uffff", "\x7f\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
        {u"x\U0001F600y", "x\xF0\x9F\x98\x80y"},
        {std::u16string{u'a', char16_t(0xDC00), u'b'}, "a\xEF\xBF\xBD" "b"},
        {std::u16string{char16_t(0xD83D), u'z'}, "\xEF\xBF\xBD" "z"},
        {std::u16string{char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {std::u16string{u'q', char16_t(0xDBFF)}, "q\xEF\xBF\xBD"},
    };
    for (auto const& c : cases) EXPECT_EQ(toUtf8(c.text), c.bytes) << fromUtf8(c.bytes).size();
}

TEST(Text, Utf8LongAsciiRunsAroundOtherSequences) {
    // ASCII runs of every length up to past two words, before, between and
    // after multi-byte, invalid and truncated sequences.
    for (std::size_t k = 0; k <= 19; ++k) {
        const std::string a(k, 'x');
        const std::u16string w(k, u'x');
        EXPECT_EQ(fromUtf8(a), w);
        EXPECT_TRUE(isValidUtf8(a));
        const std::string mixed = a + "\xE2\x82\xAC" + a + "\xF0\x9F\x98\x80" + a + "\xC3\xA9";
        EXPECT_EQ(fromUtf8(mixed), w + u"\u20AC" + w + u"\U0001F600" + w + u"\u00E9") << k;
        EXPECT_TRUE(isValidUtf8(mixed)) << k;
        const std::string bad = a + "\xff" + a + "\xE2\x82";
        EXPECT_EQ(fromUtf8(bad), w + u"\uFFFD" + w + u"\uFFFD\uFFFD") << k;
        EXPECT_FALSE(isValidUtf8(bad)) << k;
        EXPECT_FALSE(isValidUtf8(a + "\x80")) << k;
    }
}

TEST(Text, FileNameBytesRoundTrip) {
    for (const std::string& bytes : {std::string("caf\xe9.m"), std::string("a\xc3\xa9\xf0\x9f\x98\x80.m"),
                                    std::string("\xed\xa0\x80\xc0\xaf\x80"), std::string("x\ny\x1b.m")})
        EXPECT_EQ(toFileNameBytes(fromFileNameBytes(bytes)), bytes);
    EXPECT_EQ(fromFileNameBytes("caf\xe9.m"), std::u16string(u"caf") + char16_t(0xDCE9) + u".m");
    EXPECT_EQ(fromFileNameBytes("caf\xc3\xa9"), u"caf\u00e9");
    // A lone surrogate outside the escape range is written as UTF-8 would.
    EXPECT_EQ(toFileNameBytes(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Text, DecodeSourceBytes) {
    EXPECT_EQ(decodeSourceBytes("\xEF\xBB\xBFx=1;"), u"x=1;");
    EXPECT_EQ(decodeSourceBytes(std::string("\xFF\xFEx\0=\0", 6)), u"x=");
    EXPECT_EQ(decodeSourceBytes(std::string("\xFE\xFF\0x\0=", 6)), u"x=");
    EXPECT_EQ(decodeSourceBytes("caf\xC3\xA9"), u"caf\u00e9");
    // Not UTF-8: Windows-1252, one character per byte.
    EXPECT_EQ(decodeSourceBytes("caf\xE9 \x80"), u"caf\u00e9 \u20ac");
    EXPECT_EQ(decodeSourceBytes(""), u"");
}

namespace {

// The decoding rule stated plainly: a UTF-8 mark is dropped, a UTF-16 mark
// selects UTF-16, else valid UTF-8 is decoded as such and anything else as
// Windows-1252.
std::u16string plainDecode(const std::string& b) {
    if (b.rfind("\xEF\xBB\xBF", 0) == 0) return fromUtf8(std::string_view(b).substr(3));
    if (b.size() >= 2 && (b.rfind("\xFF\xFE", 0) == 0 || b.rfind("\xFE\xFF", 0) == 0)) {
        const bool le = b[0] == '\xFF';
        std::u16string out;
        for (std::size_t i = 2; i + 1 < b.size(); i += 2) {
            const auto x = static_cast<unsigned char>(b[i]);
            const auto y = static_cast<unsigned char>(b[i + 1]);
            out.push_back(static_cast<char16_t>(le ? (x | (y << 8)) : ((x << 8) | y)));
        }
        if (b.size() % 2 != 0) out.push_back(u'\xFFFD');
        return out;
    }
    return isValidUtf8(b) ? fromUtf8(b) : fromWindows1252(b);
}

// Decodes b from its own buffer and from the upper half of the output's
// storage, as a file is read; both must give the plain rule's text.
void expectDecodesPlainly(const std::string& b) {
    const std::u16string expected = plainDecode(b);
    EXPECT_EQ(decodeSourceBytes(b), expected) << b;
    std::u16string storage(b.size(), u'\0');
    char* const upper = reinterpret_cast<char*>(storage.data()) + b.size();
    std::copy(b.begin(), b.end(), upper);
    storage.resize(decodeSourceBytesInto(std::string_view(upper, b.size()), storage.data()));
    EXPECT_EQ(storage, expected) << b;
}

}  // namespace

TEST(Text, DecodeSourceBytesInPlace) {
    // Multi-byte sequences, invalid ones and the ends of the input fall on
    // every offset of the eight-byte blocks and on both sides of the
    // sixteen-byte steps.
    const std::string middles[] = {"",
                                   "\xC3\xA9",
                                   "\xE2\x82\xAC",
                                   "\xF0\x9F\x98\x80",
                                   "\xC3",
                                   "\x80",
                                   "\xED\xA0\x80",
                                   "\xE9\x80\x9F",
                                   "\x9F abc \x81"};
    const std::string heads[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    const std::size_t befores[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 48};
    for (const std::string& head : heads)
        for (const std::string& middle : middles)
            for (std::size_t before : befores)
                for (std::size_t after : {0u, 1u, 7u, 8u, 15u, 16u, 19u})
                    expectDecodesPlainly(head + std::string(before, 'a') + middle + std::string(after, 'z'));
}

TEST(Text, DecodeSourceBytesOfRandomTexts) {
    // Texts made of ASCII runs with every kind of line end, valid and
    // invalid sequences, marks in the middle and stray bytes, of lengths
    // across several sixteen-byte steps; some start with a mark.
    const std::string pieces[] = {"x = 1;",  "\n",         "\r\n",        "\r",       "\t",
                                  "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3",      "\x80\x81",
                                  "\xEF\xBB\xBF", "\xFF\xFE",    "\xED\xA0\x80", std::string(1, '\0'), "abcdefghijklmnop"};
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 4000; ++round) {
        std::string b;
        if (next() % 5 == 0) b = next() % 2 == 0 ? "\xEF\xBB\xBF" : (next() % 2 == 0 ? "\xFF\xFE" : "\xFE\xFF");
        const std::size_t length = next() % 100;
        while (b.size() < length) {
            if (next() % 4 == 0) {
                b.push_back(static_cast<char>(next() & 0xFF));
            } else {
                b += pieces[next() % std::size(pieces)];
            }
        }
        // Some texts stay ASCII but for their very last byte.
        if (round % 7 == 0 && !b.empty()) {
            for (char& c : b) c = static_cast<char>(static_cast<unsigned char>(c) & 0x7F);
            b.back() = '\xE9';
        }
        expectDecodesPlainly(b);
    }
}
