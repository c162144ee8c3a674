// The lookup lists that source filters read, and which of them hold nodes
// in a file: what lets the rule loop pass over a rule that would find none.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/IdKey.hpp"

namespace ca::rulesystem {

enum class LookupList : std::uint8_t { Calls, FieldReferences, Classdefs, Functions, SymbolIdentifiers };

// One list a source filter reads; the key only counts for the keyed lists.
struct SourceList {
    LookupList list = LookupList::Calls;
    ca::core::IdKey key = ca::core::IdKey::NO_MATCH;
};

// Which lists of a file's lookup may hold a node, one bit per list and
// key. It may say yes for an empty list, never no for a list with a node.
class ListOccupancy {
public:
    // The bit that stands for a list; keys outside the table fold onto
    // NO_MATCH, as the keyed lists do.
    static std::uint16_t bitOf(SourceList const& s) {
        auto const k = static_cast<std::size_t>(s.key);
        std::size_t const key = k < ca::core::kIdKeyCount ? k : 0;
        switch (s.list) {
        case LookupList::Calls: return static_cast<std::uint16_t>(key);
        case LookupList::FieldReferences: return static_cast<std::uint16_t>(ca::core::kIdKeyCount + key);
        case LookupList::Classdefs: return kClassdefs;
        case LookupList::Functions: return kFunctions;
        case LookupList::SymbolIdentifiers: return kSymbolIdentifiers;
        }
        return kClassdefs;
    }

    void addCall(ca::core::IdKey key) { set(bitOf({LookupList::Calls, key})); }
    void addFieldReference(ca::core::IdKey key) { set(bitOf({LookupList::FieldReferences, key})); }
    void addClassdef() { set(kClassdefs); }
    void addFunction() { set(kFunctions); }
    void addSymbolIdentifier() { set(kSymbolIdentifiers); }

    // Every list may hold a node.
    static ListOccupancy full() {
        ListOccupancy o;
        o.words_.fill(~std::uint64_t{0});
        return o;
    }

    // Calls f with each bit that is set both here and in other, in
    // increasing order.
    template <class F>
    void forEachCommonBit(ListOccupancy const& other, F&& f) const {
        for (std::size_t w = 0; w < words_.size(); ++w)
            for (std::uint64_t bits = words_[w] & other.words_[w]; bits != 0; bits &= bits - 1)
                f(static_cast<std::uint16_t>(w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))));
    }
    void add(std::uint16_t bit) { set(bit); }
    static constexpr std::size_t bitCount() { return kBits; }

    bool mayHold(std::uint16_t bit) const { return (words_[bit >> 6] >> (bit & 63)) & 1; }
    bool mayHold(SourceList const& s) const { return mayHold(bitOf(s)); }

private:
    static constexpr std::uint16_t kClassdefs = 2 * ca::core::kIdKeyCount;
    static constexpr std::uint16_t kFunctions = kClassdefs + 1;
    static constexpr std::uint16_t kSymbolIdentifiers = kClassdefs + 2;
    static constexpr std::size_t kBits = kSymbolIdentifiers + 1;

    void set(std::uint16_t bit) { words_[bit >> 6] |= std::uint64_t{1} << (bit & 63); }

    std::array<std::uint64_t, (kBits + 63) / 64> words_{};
};

}  // namespace ca::rulesystem
