/*
 * Turns a catalogue key into display text. get_message records the key for the calling thread,
 * looks its template up in a hash map built from the compiled table on first use, and has
 * fillTemplate insert the arguments. When the lookup fails, the text is put together from the key
 * and its arguments instead.
 */
#include "platform/i18n/MessageCatalog.hpp"

#include <algorithm>
#include <unordered_map>

#include "platform/i18n/CatalogueTexts.hpp"
#include "platform/base/Text.hpp"

namespace fl::i18n {

namespace {

constexpr std::string_view kCatalogName = "ZizuDavirudo:caBuiltins";

// Built once (thread-safe static), read-only afterwards.
const std::unordered_map<std::string_view, std::u16string_view>& table() {
    // Never deleted, so lookups still work while other statics are destroyed at exit.
    static const auto* t = [] {
        auto* m = new std::unordered_map<std::string_view, std::u16string_view>();
        for (std::size_t i = 0; i < detail::catalogueTextCount(); ++i) {
            const detail::CatalogueText row = detail::catalogueText(i);
            // Of rows sharing a key the first stays, since emplace does not overwrite.
            if (!row.key.empty()) m->emplace(row.key, row.text);
        }
        return m;
    }();
    return *t;
}

thread_local LastLookup tLast;

std::u16string argumentText(const resource_core::MsgArgument& a) {
    switch (a.index()) {
        case 0: return ca::text::toDecimal(std::get<0>(a));
        case 1: return ca::text::fromUtf8(std::get<1>(a));
        default: return std::get<2>(a);
    }
}

void appendArgument(std::u16string& out, const resource_core::MsgArgument& a) {
    if (a.index() == 2) out += std::get<2>(a);
    else out += argumentText(a);
}

}  // namespace

std::u16string fillTemplate(std::u16string_view tmpl, const std::vector<resource_core::MsgArgument>& args) {
    std::u16string out;
    out.reserve(tmpl.size() + 16);
    std::size_t i = 0;
    while (i < tmpl.size()) {
        // The text up to the next brace goes over as it is.
        std::size_t const brace = tmpl.find(u'{', i);
        if (brace == std::u16string_view::npos) {
            out.append(tmpl.substr(i));
            break;
        }
        out.append(tmpl.substr(i, brace - i));
        i = brace;
        if (i + 1 < tmpl.size() && tmpl[i + 1] == u'{') {
            out.push_back(u'{');
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        std::size_t n = 0;
        // The bound on n ends the loop before n can overflow: {12345} leaves n at 1234 with j on
        // the 5, which is not the closing brace, so the text is no hole.
        while (j < tmpl.size() && tmpl[j] >= u'0' && tmpl[j] <= u'9' && n < 1000) {
            n = n * 10 + (tmpl[j] - u'0');
            ++j;
        }
        if (j > i + 1 && j < tmpl.size() && tmpl[j] == u'}' && n >= 1) {
            // A hole beyond the arguments given stays empty.
            if (n <= args.size()) appendArgument(out, args[n - 1]);
            // Scanning resumes in the template, so braces inside an inserted argument are never
            // read as holes.
            i = j + 1;
            continue;
        }
        // A brace that opens no hole, as in {0}, {} or {x}, is copied and scanning goes on right
        // after it.
        out.push_back(u'{');
        ++i;
    }
    return out;
}

const QzLocale& QzLocale::global() {
    static const QzLocale locale;
    return locale;
}

std::optional<std::u16string_view> MessageCatalog::findTemplate(std::string_view catalogName, std::string_view textKey) {
    if (catalogName != kCatalogName) return std::nullopt;
    const auto& t = table();
    auto it = t.find(textKey);
    if (it == t.end()) return std::nullopt;
    return it->second;
}

std::u16string MessageCatalog::get_message(const resource_core::BaseMsgID& key, const QzLocale&) {
    // Recorded before the lookup, so a key without a template shows up in lastLookup too.
    tLast.valid = true;
    tLast.key = key;
    if (auto tmpl = findTemplate(key.getCatalogName(), key.getTextKey())) return fillTemplate(*tmpl, key.getArguments());
    std::u16string out = ca::text::fromUtf8(key.getTextKey());
    for (const auto& a : key.getArguments()) {
        out.push_back(u' ');
        out += argumentText(a);
    }
    return out;
}

// The reference is to this thread's own record, which its next get_message call overwrites.
const LastLookup& lastLookup() { return tLast; }
void clearLastLookup() { tLast = LastLookup{}; }

}  // namespace fl::i18n
