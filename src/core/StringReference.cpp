/*
 * Orders UTF-16 ranges by code unit and copies parts of them out. Every comparison goes through
 * one helper, which walks the shared length first and lets the range lengths settle a tie, with
 * case folding as a switch. The public overloads differ only in how they choose the ranges: whole
 * views, a clamped start and count, or raw ranges taken as given.
 */
#include "core/StringReference.hpp"

#include <algorithm>
#include <stdexcept>

namespace ca::utils {

namespace {

char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
    // Latin-1 upper-case letters, except the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    return c;
}

int compareRanges(const char16_t* a, std::size_t na, const char16_t* b, std::size_t nb, bool ignoreCase) {
    const std::size_t n = std::min(na, nb);
    for (std::size_t i = 0; i < n; ++i) {
        char16_t x = a[i];
        char16_t y = b[i];
        if (ignoreCase) {
            x = foldCase(x);
            y = foldCase(y);
        }
        if (x != y) return x < y ? -1 : 1;
    }
    // The shared part is equal, so a prefix sorts first: "ab" against "abc" gives -1.
    if (na == nb) return 0;
    return na < nb ? -1 : 1;
}

}  // namespace

int StringReference::compare(StringReference other) const {
    return compareRanges(ptr_, len_, other.ptr_, other.len_, false);
}

int StringReference::compare(std::size_t start, std::size_t count, StringReference other) const {
    // A start past the end becomes len_, so len_ - s cannot wrap: start 10 on 4 units leaves an
    // empty range.
    const std::size_t s = std::min<std::size_t>(start, len_);
    const std::size_t n = std::min<std::size_t>(count, len_ - s);
    return compareRanges(ptr_ + s, n, other.ptr_, other.len_, false);
}

int StringReference::compare(std::size_t start, std::size_t count, const char16_t* chars, std::size_t charsStart,
                             std::size_t charsCount) const {
    return compareRanges(ptr_ + start, count, chars + charsStart, charsCount, false);
}

int StringReference::compareIgnoreCase(StringReference other) const {
    return compareRanges(ptr_, len_, other.ptr_, other.len_, true);
}

int StringReference::compareIgnoreCase(std::size_t start, std::size_t count, const char16_t* chars,
                                       std::size_t charsStart, std::size_t charsCount) const {
    return compareRanges(ptr_ + start, count, chars + charsStart, charsCount, true);
}

std::u16string StringReference::substr(std::size_t start, std::size_t count) const {
    // A start equal to the length passes and yields an empty string.
    if (start > len_) throw std::out_of_range("StringReference::substr");
    return std::u16string(view().substr(start, count));
}

}  // namespace ca::utils
