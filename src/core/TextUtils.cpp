/*
 * Answers yes-or-no questions about UTF-16 text, such as character class, quoting, identifier form
 * and whether a printf text fits two given counts, and replaces literal text. The functions keep
 * no state between calls. The ranged class tests go through checkBounds, which throws on a bad
 * range, while the whole-text tests take empty text as an ordinary case.
 */
#include "core/TextUtils.hpp"

#include "platform/base/Exception.hpp"

namespace ca::utils {

namespace {

bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Maps one unit to one unit, so folding never changes a length and equalsUnquotedIgnoreCase can
// compare sizes first.
char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

// Walks the conversions of a printf text; counts stars and notes '$'.
struct ConversionScan {
    std::uint32_t conversions = 0;
    std::uint32_t stars = 0;
    bool dollar = false;
};

ConversionScan scanConversions(std::u16string_view t) {
    ConversionScan r;
    const std::size_t n = t.size();
    // n is unsigned, so for empty text the n - 1 below would wrap.
    if (n < 2) return r;
    std::size_t i = 0;
    while (i < n - 1) {
        if (t[i] == u'%') {
            if (t[i + 1] == u'%') {
                ++i;  // the pair counts nothing
            } else {
                ++r.conversions;
                // Runs over flags, width and precision up to the conversion letter, which the
                // outer increment then skips. "%-*d" adds one conversion and one star.
                while (i < n - 1 && !isLetter(t[i])) {
                    if (t[i] == u'*') ++r.stars;
                    if (t[i] == u'$') r.dollar = true;
                    ++i;
                }
            }
        }
        ++i;
    }
    return r;
}

// Replaces kToEnd in the caller's count with the real length, so the loops can use it. A start
// equal to the size throws, so an empty string throws even with count 0.
void checkBounds(const std::u16string& s, std::uint64_t start, std::uint64_t& count) {
    if (start >= s.size()) throw FatalInternalException();
    if (count == kToEnd) count = s.size() - start;
    // The second test catches a sum that wraps round 64 bits and would look small.
    if (start + count > s.size() || start + count < start) throw FatalInternalException();
}

StringReference stripSingleQuotes(StringReference v) {
    // The size test keeps a lone quote from serving as both ends; '' becomes an empty view. The
    // result still points into the caller's buffer.
    if (v.size() >= 2 && v[0] == u'\'' && v[v.size() - 1] == u'\'') return {v.data() + 1, v.size() - 2};
    return v;
}

}  // namespace

// One matching class is enough when the mask holds several, and other mask bits match nothing.
bool isOfCharClass(std::uint32_t mask, char16_t c) {
    if (mask & kCharClassSpace) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == 0xA0 ||
            c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
            c == 0x205F || c == 0x3000)
            return true;
    }
    if ((mask & kCharClassUpper) && c >= u'A' && c <= u'Z') return true;
    return false;
}

std::uint32_t countFormatConversions(StringReference text) { return scanConversions(text.view()).conversions; }

bool formatConversionsMatch(StringReference text, std::uint32_t p, std::uint32_t w) {
    const ConversionScan s = scanConversions(text.view());
    // Each star takes an argument of its own, so "%d %*f" needs 2 + 1 = 3.
    const std::uint32_t t = text.size() < 2 ? 0 : s.conversions + s.stars;
    if (w == 0) return t == 0;
    if (t == 0) return false;
    // t is not zero here, so the remainder is defined. With t = 3 and p = w, 6 passes as two full
    // rounds of the format, 2 passes below as a partial round, and 4 fails.
    if (p != w || s.dollar || p % t == 0) return true;
    return p <= t;
}

bool isAllOfClass(std::uint32_t mask, const std::u16string& s, std::uint64_t start, std::uint64_t count) {
    checkBounds(s, start, count);
    // An empty range is not "all of the class", although the loop alone would say so.
    if (count == 0) return false;
    for (std::uint64_t i = start; i < start + count; ++i)
        if (!isOfCharClass(mask, s[i])) return false;
    return true;
}

bool isAnyOfClass(std::uint32_t mask, const std::u16string& s, std::uint64_t start, std::uint64_t count) {
    checkBounds(s, start, count);
    for (std::uint64_t i = start; i < start + count; ++i)
        if (isOfCharClass(mask, s[i])) return true;
    return false;
}

bool hasCharClass64(StringReference v) {
    for (char16_t c : v.view()) if (isOfCharClass(64, c)) return true;
    return false;
}
bool hasCharClass128(StringReference v) {
    for (char16_t c : v.view()) if (isOfCharClass(128, c)) return true;
    return false;
}
// True for empty text, unlike isAllOfClass with a count of 0.
bool hasNoCharClass64(StringReference v) { return !hasCharClass64(v); }
bool hasNoCharClass128(StringReference v) { return !hasCharClass128(v); }

bool isDoubleQuoted(StringReference v) { return v.size() >= 2 && v[0] == u'"' && v[v.size() - 1] == u'"'; }
bool isSingleQuoted(StringReference v) { return v.size() >= 2 && v[0] == u'\'' && v[v.size() - 1] == u'\''; }

bool isValidVelmorIdentifier(std::u16string_view s) {
    if (s.empty() || !isLetter(s[0])) return false;
    for (char16_t c : s)
        if (!isLetter(c) && !isDigit(c) && c != u'_') return false;
    return true;
}

bool isValidIdentifier(StringReference v) { return isValidVelmorIdentifier(v.view()); }

// Accepts two or more identifiers joined by single colons, with or without quotes: a:b_1 passes,
// while abc has one part and fails.
bool isMessageIdentifier(StringReference v) {
    std::u16string_view t = v.view();
    if (t.empty()) return false;
    if (t[0] == u'\'' || t[0] == u'"') t = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::u16string_view();
    std::size_t parts = 0;
    std::size_t i = 0;
    while (true) {
        // Each part must start with a letter, which also rejects a leading, doubled or trailing
        // colon: after "a:" the index is at the end.
        if (i >= t.size() || !isLetter(t[i])) return false;
        ++i;
        while (i < t.size() && (isLetter(t[i]) || isDigit(t[i]) || t[i] == u'_')) ++i;
        ++parts;
        if (i == t.size()) break;
        if (t[i] != u':') return false;
        ++i;
    }
    return parts >= 2;
}

std::u16string replaceAll(std::u16string s, std::u16string_view search, std::u16string_view replacement) {
    // An empty search text would match at every position, so the loop could not advance properly.
    if (search.empty()) throw FatalInternalException();
    std::size_t pos = 0;
    while ((pos = s.find(search, pos)) != std::u16string::npos) {
        s.replace(pos, search.size(), replacement);
        // Steps over the inserted text so it is not searched again: replacing "a" by "ab" in "aa"
        // gives "abab" and ends.
        pos += replacement.size();
    }
    return s;
}

// Only a loses its quotes; b is compared as it stands, so 'Abc' equals abc, but abc does not equal
// 'abc'.
bool equalsUnquotedIgnoreCase(StringReference a, StringReference b) {
    const StringReference u = stripSingleQuotes(a);
    if (u.size() != b.size()) return false;
    for (std::size_t i = 0; i < u.size(); ++i)
        if (foldCase(u[i]) != foldCase(b[i])) return false;
    return true;
}

bool equalsUnquoted(StringReference a, StringReference b) { return stripSingleQuotes(a).view() == b.view(); }

}  // namespace ca::utils
