// The texts the intern table holds from its start, generated from the
// catalogue data: their order gives their intern indices (0: the empty text),
// and their slots are placed when the program is built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/StringId.hpp"

namespace ca::astapi::seed {

// Slots of the intern table at its start, and its slot format: (hash << 32)
// | (index + 1), 0 for a free slot, placed by linear probing from hash.
inline constexpr std::size_t kSlots = 4096;

constexpr std::uint64_t slotEntry(std::uint32_t hash, std::uint32_t index) {
    return (std::uint64_t{hash} << 32) | (index + 1ull);
}

// A text of the seed: an offset into its characters and a length (offsets
// rather than pointers leave nothing to relocate when the program starts).
struct SeedText {
    std::uint32_t at;
    std::uint32_t length;
};

// The slots that texts, all different, take when placed in order.
template <std::size_t N>
constexpr std::array<std::uint64_t, kSlots> slotsOf(const char16_t* chars, const std::array<SeedText, N>& texts) {
    static_assert(2 * N <= kSlots, "the seed fills the intern table beyond half");
    std::array<std::uint64_t, kSlots> slots{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::uint32_t h = StringId::hashOf(std::u16string_view(chars + texts[i].at, texts[i].length));
        std::size_t p = h & (kSlots - 1);
        while (slots[p] != 0) p = (p + 1) & (kSlots - 1);
        slots[p] = slotEntry(h, static_cast<std::uint32_t>(i));
    }
    return slots;
}

struct Seed {
    const char16_t* chars;
    const SeedText* texts;  // by intern index
    std::uint32_t count;
    const std::uint64_t* slots;  // kSlots of them

    std::u16string_view text(std::uint32_t i) const { return std::u16string_view(chars + texts[i].at, texts[i].length); }
};

// The generated seed.
Seed seedTexts();

}  // namespace ca::astapi::seed
