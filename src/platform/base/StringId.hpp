// Interned UTF-16 strings. Equal texts give the same handle; handles compare
// and hash by a stable intern index (never by address), so orders and hash
// layouts are the same on every run for the same sequence of interning.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ca::astapi {

class StringId {
public:
    StringId();  // the empty string
    StringId(std::u16string_view s);
    StringId(const std::u16string& s) : StringId(std::u16string_view(s)) {}
    StringId(const char16_t* s) : StringId(std::u16string_view(s)) {}
    // The handles of texts, in order: the same indices as interning each on
    // its own, in one step. hashes, when given, holds hashOf of each text.
    static std::vector<StringId> internAll(std::span<const std::u16string_view> texts);
    static std::vector<StringId> internAll(std::span<const std::u16string_view> texts,
                                           std::span<const std::uint32_t> hashes);
    // The handle of the text the intern table starts with at this index
    // (platform/base/InternSeed.hpp); std::out_of_range past the last.
    static StringId seeded(std::uint32_t index);

    // The hash the intern table files a text under (also at compile time,
    // for tables of texts known then).
    static constexpr std::uint32_t hashOf(std::u16string_view s) {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (char16_t c : s) h = (h ^ c) * 0x100000001b3ull;
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }

    const std::u16string& getString() const { return *text_; }
    std::uint32_t index() const { return index_; }
    bool empty() const { return text_->empty(); }

    friend bool operator==(const StringId& a, const StringId& b) { return a.index_ == b.index_; }
    friend bool operator!=(const StringId& a, const StringId& b) { return a.index_ != b.index_; }
    friend bool operator<(const StringId& a, const StringId& b) { return a.index_ < b.index_; }

private:
    StringId(const std::u16string* text, std::uint32_t index) : text_(text), index_(index) {}

    const std::u16string* text_;
    std::uint32_t index_;
};

}  // namespace ca::astapi

template <>
struct std::hash<ca::astapi::StringId> {
    std::size_t operator()(const ca::astapi::StringId& id) const noexcept { return id.index(); }
};
