#include "core/IdKey.hpp"

namespace ca::core {

namespace {

IdKey walk(const char16_t* text, std::uint64_t n) {
    using namespace detail;
    if (n == 0 || text == nullptr) return IdKey::NO_MATCH;
    const std::int32_t* check = kIdKeyCheck;
    const std::int16_t* next = kIdKeyNext;
    // Held in registers: left to itself, the compiler forms each table's
    // address anew at every step.
    asm("" : "+r"(check), "+r"(next));
    const std::uint64_t cells = kIdKeyCellCount;
    std::int64_t s = kIdKeyRootBase;
    const char16_t* p = text;
    const char16_t* const end = text + n;
    do {
        const std::uint32_t c = *p;
        // A check holds 1..0xFF or 0, so a unit above 0xFF matches none; 0
        // would match end cells and free ones. Compared unsigned, a cell
        // below 0 is out of range as well.
        const auto i = static_cast<std::uint64_t>(s + c);
        if (c == 0 || i >= cells || check[i] != static_cast<std::int32_t>(c)) return IdKey::NO_MATCH;
        s = next[i];
    } while (++p != end);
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
