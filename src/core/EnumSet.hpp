// A set of enumeration values kept in one word of 8, 16 or 32 bits (the
// smallest that holds them), bit n for value n.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <type_traits>

namespace ca::utils {

// Size is the number of values of the enumeration; a membership test of a
// value at or beyond it throws std::out_of_range.
template <class E, unsigned Size = 32>
class EnumSet {
    static_assert(Size <= 32, "EnumSet holds at most 32 values");

    using Word = std::conditional_t<(Size <= 8), std::uint8_t,
                                    std::conditional_t<(Size <= 16), std::uint16_t, std::uint32_t>>;

public:
    constexpr EnumSet() = default;
    constexpr explicit EnumSet(std::uint32_t bits) : bits_(static_cast<Word>(bits)) {}

    static constexpr unsigned size() { return Size; }

    bool test(E e) const {
        const auto n = static_cast<std::uint32_t>(e);
        if (n >= Size) throw std::out_of_range("invalid bitset position");
        return (bits_ >> n) & 1u;
    }
    bool contains(E e) const { return test(e); }
    EnumSet& insert(E e) {
        const auto n = static_cast<std::uint32_t>(e);
        if (n >= Size) throw std::out_of_range("invalid bitset position");
        bits_ = static_cast<Word>(bits_ | (1u << n));
        return *this;
    }
    EnumSet& erase(E e) {
        const auto n = static_cast<std::uint32_t>(e);
        if (n >= Size) throw std::out_of_range("invalid bitset position");
        bits_ = static_cast<Word>(bits_ & ~(1u << n));
        return *this;
    }
    EnumSet& operator|=(EnumSet o) {
        bits_ = static_cast<Word>(bits_ | o.bits_);
        return *this;
    }
    friend EnumSet operator|(EnumSet a, EnumSet b) { return a |= b; }
    friend bool operator==(EnumSet a, EnumSet b) { return a.bits_ == b.bits_; }

    bool empty() const { return bits_ == 0; }
    constexpr std::uint32_t bits() const { return bits_; }
    void clear() { bits_ = 0; }

private:
    Word bits_ = 0;
};

}  // namespace ca::utils
