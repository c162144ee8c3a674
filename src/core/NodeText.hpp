// NodeText: a core node's text held in 8 bytes, read like a StringReference.
// The word is a 48-bit pointer and a 16-bit length. A text of 65,535 code
// units or more (or whose pointer does not fit) lives in a per-thread side
// table keyed by the field's address, and the length field says so: a node
// made at the same address later starts with an empty word and never sees
// the old entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/StringReference.hpp"

namespace ca::core {

class NodeText;

namespace detail {
ca::utils::StringReference longTextOf(const NodeText* at);
void storeLongText(const NodeText* at, ca::utils::StringReference s);
void forgetLongText(const NodeText* at);
}  // namespace detail

class __attribute__((packed, aligned(4))) NodeText {
public:
    static constexpr std::uint64_t kPointerMask = (std::uint64_t{1} << 48) - 1;
    // Length field of a text kept in the side table.
    static constexpr std::uint64_t kLong = 0xFFFF;

    constexpr NodeText() = default;
    // A copy at another address would lose a long text's entry.
    NodeText(const NodeText&) = delete;
    NodeText& operator=(const NodeText& other) { return *this = other.get(); }

    NodeText& operator=(ca::utils::StringReference s) {
        const auto p = reinterpret_cast<std::uintptr_t>(s.data());
        if (s.size() < kLong && p <= kPointerMask) [[likely]] {
            if (isLong()) [[unlikely]]
                detail::forgetLongText(this);
            word_ = p | std::uint64_t{s.size()} << 48;
        } else {
            detail::storeLongText(this, s);
            word_ = kLong << 48;
        }
        return *this;
    }

    ca::utils::StringReference get() const {
        if (isLong()) [[unlikely]]
            return detail::longTextOf(this);
        return {reinterpret_cast<const char16_t*>(word_ & kPointerMask), static_cast<std::size_t>(word_ >> 48)};
    }
    operator ca::utils::StringReference() const { return get(); }
    operator std::u16string_view() const { return get().view(); }

    // The reading side of StringReference.
    const char16_t* data() const { return get().data(); }
    std::size_t size() const {
        if (isLong()) [[unlikely]]
            return detail::longTextOf(this).size();
        return static_cast<std::size_t>(word_ >> 48);
    }
    std::size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    char16_t operator[](std::size_t i) const { return get()[i]; }
    std::u16string_view view() const { return get().view(); }
    std::u16string str() const { return get().str(); }
    int compare(ca::utils::StringReference other) const { return get().compare(other); }
    int compare(std::size_t start, std::size_t count, ca::utils::StringReference other) const {
        return get().compare(start, count, other);
    }
    int compareIgnoreCase(ca::utils::StringReference other) const { return get().compareIgnoreCase(other); }
    std::u16string substr(std::size_t start, std::size_t count = std::u16string::npos) const {
        return get().substr(start, count);
    }

    // Whether the text lives in the side table.
    bool isLong() const { return (word_ >> 48) == kLong; }

private:
    std::uint64_t word_ = 0;
};
static_assert(sizeof(NodeText) == 8);

}  // namespace ca::core
