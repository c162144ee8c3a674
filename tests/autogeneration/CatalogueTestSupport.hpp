// Helpers shared by the catalogue tests: the key a descriptor builds (seen
// through the catalogue's recording hook) and small counting helpers.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "autogeneration/CatalogueBuilders.hpp"
#include "messaging/BuiltinDescriptors.hpp"
#include "messaging/MessageDictionary.hpp"
#include "platform/base/Text.hpp"
#include "platform/i18n/MessageCatalog.hpp"

namespace cattest {

struct KeySeen {
    std::string textKey;
    std::size_t arguments = 0;
    std::vector<std::u16string> texts;
};

// The key that formatting the descriptor with its default texts hands to
// the catalogue.
inline KeySeen keyOf(const IDescriptor& d) {
    fl::i18n::clearLastLookup();
    (void)d.getFormattedMessageWithDefaults();
    const auto& last = fl::i18n::lastLookup();
    KeySeen k;
    if (!last.valid) return k;
    k.textKey = last.key.getTextKey();
    k.arguments = last.key.getArguments().size();
    for (const auto& a : last.key.getArguments()) {
        if (const auto* t = std::get_if<std::u16string>(&a)) k.texts.push_back(*t);
    }
    return k;
}

inline std::string utf8(const std::u16string& s) { return ca::text::toUtf8(s); }

// One built-in map filled by one message-map builder alone.
inline BuiltinMessageMap buildMap(int n) {
    BuiltinMessageMap map;
    map.max_load_factor(1.0f);
    map.rehash(ca::autogeneration::kMessageBuckets);
    switch (n) {
        case 1: ca::autogeneration::addToBuiltinMessageMap1(map); break;
        case 2: ca::autogeneration::addToBuiltinMessageMap2(map); break;
        case 3: ca::autogeneration::addToBuiltinMessageMap3(map); break;
        case 4: ca::autogeneration::addToBuiltinMessageMap4(map); break;
        case 5: ca::autogeneration::addToBuiltinMessageMap5(map); break;
        default: break;
    }
    return map;
}

inline std::vector<const BuiltinMessage*> messagesOf(const BuiltinMessageMap& map) {
    std::vector<const BuiltinMessage*> out;
    for (const auto& [id, d] : map) out.push_back(dynamic_cast<const BuiltinMessage*>(d.get()));
    return out;
}

inline const char* stateName(const ca::EnabledState* s) {
    if (s == &ca::EnabledState::on) return "on";
    if (s == &ca::EnabledState::off) return "off";
    if (s == &ca::EnabledState::onAlways) return "onAlways";
    if (s == &ca::EnabledState::offHidden) return "offHidden";
    return "?";
}

// The release keys a message holds, as "0,1,2" ("" when none).
inline std::string releaseKeys(const IMessageDescriptor& m) {
    std::string out;
    for (int k = 0; k < 4; ++k) {
        if (!m.getReleaseInformation(static_cast<ca::messages::ReleaseInformation>(k)).empty()) {
            if (!out.empty()) out += ',';
            out += std::to_string(k);
        }
    }
    return out;
}

template <class K>
std::map<K, int> histogram(const std::vector<K>& values) {
    std::map<K, int> out;
    for (const auto& v : values) ++out[v];
    return out;
}

}  // namespace cattest
