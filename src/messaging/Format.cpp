/*
 * Prepares the texts that fill message holes: format cuts, quotes or upper-cases a real text by
 * its format number, and getDefaultHoleText supplies a localized placeholder from the message
 * catalogue. The two do not call each other, so a placeholder comes back without quotes added
 * here.
 */
#include "messaging/Format.hpp"

#include <algorithm>

#include "messaging/MsgIdFactory.hpp"
#include "platform/i18n/CharClass.hpp"
#include "platform/i18n/MessageCatalog.hpp"

namespace ca::messaging {

namespace {

constexpr std::size_t kMaxHoleText = 200;

bool hasUpper(const std::u16string& t) { return std::any_of(t.begin(), t.end(), fl::i18n::isUpper); }
bool hasDot(const std::u16string& t) { return t.find(u'.') != std::u16string::npos; }

// Decides on the text after cutting. Formats 0 and 3 skip a text that already starts with a quote,
// but an empty one becomes two quotes; 5 and 6 quote without looking.
bool quotes(std::int32_t f, const std::u16string& t) {
    switch (f) {
        case 0:
        case 3: return t.empty() || t.front() != u'\'';
        case 1: return !hasDot(t) && hasUpper(t);
        case 4: {
            // The first of each bracket counts: "<eof>" stays bare, while "a>b<c>" is quoted
            // because its first '>' comes before its first '<'.
            auto lt = t.find(u'<');
            auto gt = t.find(u'>');
            if (lt != std::u16string::npos && gt != std::u16string::npos && lt < gt) return false;
            // Also false for an empty text, so format 4 leaves that unquoted.
            return !std::all_of(t.begin(), t.end(), fl::i18n::isSpaceOrControl);
        }
        case 5:
        case 6: return true;
        default: return false;
    }
}

}  // namespace

std::u16string format(FormatSpecifier f, std::u16string t) {
    // The limit applies before decoration: 250 units become 200 plus three dots, and 205 with
    // quotes. Those dots also count for hasDot, so a cut text of format 1 is neither quoted nor
    // upper-cased.
    if (t.size() > kMaxHoleText) {
        t.resize(kMaxHoleText);
        t += u"...";
    }
    if (quotes(f, t)) t = u"'" + t + u"'";
    // Format 1 turns "abc" into ABC without quotes, puts quotes round "aBc" and leaves "a.b"
    // alone.
    if (f == 1 && !t.empty() && !hasDot(t) && !hasUpper(t)) {
        std::u16string up = fl::i18n::toUpper(t);
        // An empty conversion result keeps the original text.
        if (!up.empty()) t = std::move(up);
    }
    return t;
}

}  // namespace ca::messaging

namespace {

const std::u16string& fetchDefault(const char* key) {
    // Leaked on purpose: valid for the rest of the process.
    auto* text = new std::u16string(fl::i18n::MessageCatalog::get_message(
        resource_core::BaseMsgID(ca::messaging::kBuiltinCatalog, key, 0), fl::i18n::QzLocale::global()));
    return *text;
}

}  // namespace

const std::u16string& getDefaultHoleText(ca::messaging::FormatSpecifier f) {
    // The first call fetches all seven texts in the locale that is global at that moment; a later
    // locale change does not alter them.
    static const std::u16string& name = fetchDefault("Iname");
    static const std::u16string& upperName = fetchDefault("INAME");
    static const std::u16string& oper = fetchDefault("IOPER");
    static const std::u16string& resw = fetchDefault("IRESW");
    static const std::u16string& path = fetchDefault("IPATH");
    static const std::u16string& file = fetchDefault("Ifile");
    static const std::u16string& numb = fetchDefault("INUMB");
    static const std::u16string empty;
    switch (static_cast<std::int32_t>(f)) {
        case 0:
        case 2: return name;
        case 1: return upperName;
        case 3: return oper;
        case 4: return resw;
        case 5: return path;
        case 6: return file;
        case 7: return numb;
        default: return empty;
    }
}
