/*
 * Classifies and upper-cases text one UTF-16 unit at a time: ASCII is decided by plain range
 * checks, other units by the wide-character functions of one shared UTF-8 locale. That locale is
 * passed in each call, so the locale set for the program does not matter.
 */
#include "platform/i18n/CharClass.hpp"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace fl::i18n {

namespace {

// A UTF-8 C locale for the wide-character tables; null when unavailable,
// in which case only ASCII is classified.
locale_t unicodeLocale() {
    // Created on first use and never freed; callers only borrow it.
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        return l;
    }();
    return loc;
}

// Half of a surrogate pair is no character by itself, so the callers keep it away from the locale
// functions.
bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

bool isUpper(char16_t c) {
    if (c < 0x80) return c >= u'A' && c <= u'Z';
    if (isSurrogate(c)) return false;
    locale_t l = unicodeLocale();
    return l && iswupper_l(static_cast<wint_t>(c), l);
}

bool isLower(char16_t c) {
    if (c < 0x80) return c >= u'a' && c <= u'z';
    if (isSurrogate(c)) return false;
    locale_t l = unicodeLocale();
    return l && iswlower_l(static_cast<wint_t>(c), l);
}

bool isSpaceOrControl(char16_t c) {
    if (c < 0x80) return c == u' ' || c < 0x20 || c == 0x7F;
    if (isSurrogate(c)) return false;
    locale_t l = unicodeLocale();
    return l && (iswspace_l(static_cast<wint_t>(c), l) || iswcntrl_l(static_cast<wint_t>(c), l));
}

std::u16string toUpper(std::u16string_view s) {
    std::u16string out(s);
    locale_t l = unicodeLocale();
    for (auto& c : out) {
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        } else if (!isSurrogate(c) && l) {
            wint_t u = towupper_l(static_cast<wint_t>(c), l);
            // An upper-case form that does not fit one unit is dropped, so the text keeps its
            // length.
            if (u <= 0xFFFF && !isSurrogate(static_cast<char16_t>(u))) c = static_cast<char16_t>(u);
        }
    }
    return out;
}

}  // namespace fl::i18n
