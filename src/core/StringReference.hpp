#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ca::utils {

// A non-owning (pointer, length) view of UTF-16 text: into the source
// buffer or into texts the node pool owns. Packed to 12 bytes, since every
// core node holds two; texts are far below 4 G code units (the analysable
// size is capped well below that).
class __attribute__((packed, aligned(4))) StringReference {
public:
    StringReference() = default;
    StringReference(const char16_t* p, std::size_t n) : ptr_(p), len_(static_cast<std::uint32_t>(n)) {}
    StringReference(std::u16string_view v) : StringReference(v.data(), v.size()) {}
    StringReference(const std::u16string& s) : StringReference(s.data(), s.size()) {}
    StringReference(const char16_t* s) : StringReference(std::u16string_view(s)) {}

    const char16_t* data() const { return ptr_; }
    std::size_t size() const { return len_; }
    std::size_t length() const { return len_; }
    bool empty() const { return len_ == 0; }
    char16_t operator[](std::size_t i) const { return ptr_[i]; }
    std::u16string_view view() const { return {ptr_, len_}; }
    operator std::u16string_view() const { return view(); }
    std::u16string str() const { return std::u16string(view()); }

    // Three-way comparisons (negative, zero, positive), by code unit.
    int compare(StringReference other) const;
    // At most count characters from start (never past the end) with the
    // whole other view.
    int compare(std::size_t start, std::size_t count, StringReference other) const;
    // Two ranges; the caller guarantees both.
    int compare(std::size_t start, std::size_t count, const char16_t* chars, std::size_t charsStart,
                std::size_t charsCount) const;
    int compareIgnoreCase(StringReference other) const;
    int compareIgnoreCase(std::size_t start, std::size_t count, const char16_t* chars, std::size_t charsStart,
                          std::size_t charsCount) const;
    // Copy of at most count characters from start, clamped to the end; a
    // start beyond the length throws std::out_of_range.
    std::u16string substr(std::size_t start, std::size_t count = std::u16string::npos) const;

    friend bool operator==(StringReference a, StringReference b) { return a.view() == b.view(); }

private:
    const char16_t* ptr_ = nullptr;
    std::uint32_t len_ = 0;
};
static_assert(sizeof(StringReference) == 12);

}  // namespace ca::utils
