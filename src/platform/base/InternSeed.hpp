// The texts the intern table holds from its start, generated from the
// catalogue data: their order gives their intern indices (0: the empty text).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/StringId.hpp"

namespace ca::astapi::seed {

// Slots of the intern table at its start, and its slot format: (hash << 32)
// | (index + 1), 0 for a free slot, placed by linear probing from hash.
inline constexpr std::size_t kSlots = 4096;

constexpr std::uint64_t slotEntry(std::uint32_t hash, std::uint32_t index) {
    return (std::uint64_t{hash} << 32) | (index + 1ull);
}

// The slots that texts, all different, take when placed in order.
template <std::size_t N>
constexpr std::array<std::uint64_t, kSlots> slotsOf(const std::array<std::u16string_view, N>& texts) {
    static_assert(2 * N <= kSlots, "the seed fills the intern table beyond half");
    std::array<std::uint64_t, kSlots> slots{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::uint32_t h = StringId::hashOf(texts[i]);
        std::size_t p = h & (kSlots - 1);
        while (slots[p] != 0) p = (p + 1) & (kSlots - 1);
        slots[p] = slotEntry(h, static_cast<std::uint32_t>(i));
    }
    return slots;
}

struct Seed {
    // The texts by intern index; those listed in longTexts are empty until
    // the table fills them from views (they do not fit a string's own room,
    // so they cannot be constant).
    std::u16string* texts;
    const std::u16string_view* views;
    std::uint32_t count;
    std::uint64_t* slots;  // kSlots of them, for the table to fill further
    const std::uint32_t* longTexts;
    std::uint32_t longCount;
};

// The generated seed.
Seed seedTexts();

}  // namespace ca::astapi::seed
