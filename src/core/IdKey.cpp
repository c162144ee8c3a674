#include "core/IdKey.hpp"

namespace ca::core {

namespace {

IdKey walk(const char16_t* text, std::uint64_t n) {
    using namespace detail;
    if (n == 0 || text == nullptr) return IdKey::NO_MATCH;
    std::int64_t s = kIdKeyRootBase;
    const std::int64_t last = static_cast<std::int64_t>(kIdKeyCellCount) - 1;
    for (std::uint64_t k = 0; k < n; ++k) {
        const char16_t u = text[k];
        // Only 1..0xFF can lead anywhere; taking the low byte of a wider unit
        // would alias it onto an ASCII name, and 0 would hit end cells.
        if (u == 0 || u > 0xFF) return IdKey::NO_MATCH;
        const std::int64_t c = u;
        const std::int64_t i = s + c;
        if (i < 0 || i > last || kIdKeyCheck[i] != c) return IdKey::NO_MATCH;
        s = kIdKeyNext[i];
    }
    if (s < 0 || s > last || kIdKeyCheck[s] != 0) return IdKey::NO_MATCH;
    return static_cast<IdKey>(static_cast<std::uint16_t>(kIdKeyNext[s]));
}

}  // namespace

IdKey lookupIdKey(ca::utils::StringReference text) {
    return walk(text.data(), static_cast<std::uint32_t>(text.size()));
}

IdKey lookupIdKey(const char16_t* text, std::int32_t length) {
    if (length <= 0) return IdKey::NO_MATCH;
    return walk(text, static_cast<std::uint64_t>(length));
}

std::u16string_view idKeyName(IdKey key) {
    const auto k = static_cast<std::uint16_t>(key);
    return k < kIdKeyCount ? std::u16string_view(detail::kIdKeyNames[k]) : std::u16string_view();
}

WideStream& operator<<(WideStream& out, IdKey key) {
    return out << idKeyName(key);
}

}  // namespace ca::core
