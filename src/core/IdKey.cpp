#include "core/IdKey.hpp"

namespace ca::core {

namespace {

IdKey walk(const char16_t* text, std::uint64_t n) {
    using namespace detail;
    if (n == 0 || text == nullptr) return IdKey::NO_MATCH;
    const std::int32_t* const check = kIdKeyCheck;
    const std::int16_t* const next = kIdKeyNext;
    const std::uint64_t cells = kIdKeyCellCount;
    std::int64_t s = kIdKeyRootBase;
    for (const char16_t *p = text, *const end = text + n; p != end; ++p) {
        const std::uint32_t c = *p;
        // Only 1..0xFF can lead anywhere; taking the low byte of a wider unit
        // would alias it onto an ASCII name, and 0 would hit end cells.
        if (c - 1u > 0xFEu) return IdKey::NO_MATCH;
        // Compared unsigned, a cell below 0 is out of range as well.
        const auto i = static_cast<std::uint64_t>(s + c);
        if (i >= cells || check[i] != static_cast<std::int32_t>(c)) return IdKey::NO_MATCH;
        s = next[i];
    }
    const auto e = static_cast<std::uint64_t>(s);
    if (e >= cells || check[e] != 0) return IdKey::NO_MATCH;
    return static_cast<IdKey>(static_cast<std::uint16_t>(next[e]));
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
