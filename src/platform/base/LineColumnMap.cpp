#include "platform/base/LineColumnMap.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ca::astapi {

namespace {

// Whether any of the four code units packed in w is below 0x0E, so may be a
// line end; exact, with no false answers either way.
inline bool mayHoldLineEnd(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0001000100010001u;
    return ((w - kOnes * 0x0E) & ~w & (kOnes * 0x8000)) != 0;
}

}  // namespace

void LineColumnMap::build(std::u16string_view text) {
    lineStarts_.clear();
    contentLength_.clear();
    textLength_ = static_cast<std::uint32_t>(text.size());
    std::uint32_t start = 1;
    lineStarts_.push_back(start);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.size() - i >= 4) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + i, sizeof w);
            if (!mayHoldLineEnd(w)) {
                i += 3;
                continue;
            }
        }
        const char16_t c = text[i];
        if (c != u'\n' && c != u'\r') continue;
        const auto pos = static_cast<std::uint32_t>(i + 1);
        contentLength_.push_back(pos - start);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = static_cast<std::uint32_t>(i + 2);
        lineStarts_.push_back(start);
    }
    contentLength_.push_back(textLength_ + 1 - start);
}

std::uint32_t LineColumnMap::pos2line(std::uint32_t pos) const {
    if (pos == 0) return 0;
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), pos);
    return static_cast<std::uint32_t>(it - lineStarts_.begin());
}

std::uint32_t LineColumnMap::pos2char(std::uint32_t pos) const {
    if (pos == 0) return 0;
    const std::uint32_t line = pos2line(pos);
    return pos - lineStarts_[line - 1] + 1;
}

std::pair<std::uint32_t, std::uint32_t> LineColumnMap::mapPositionToLineAndColumn(std::uint32_t pos) const {
    return {pos2line(pos), pos2char(pos)};
}

std::uint32_t LineColumnMap::mapLineColumnToPosition(std::pair<std::uint32_t, std::uint32_t> lc) const {
    const auto [line, col] = lc;
    if (line == 0) return 0;
    if (line > lineStarts_.size()) return textLength_ + 1;
    const std::uint32_t c = std::max<std::uint32_t>(col, 1);
    // A column may name the line's own line-end characters.
    const std::uint32_t extent = line < lineStarts_.size() ? lineStarts_[line] - lineStarts_[line - 1] - 1
                                                           : contentLength_[line - 1];
    return lineStarts_[line - 1] + std::min(c - 1, extent);
}

std::uint32_t LineColumnMap::getLineLength(std::uint32_t line) const {
    if (line == 0 || line > contentLength_.size()) return 0;
    return contentLength_[line - 1];
}

std::uint32_t LineColumnMap::boundsCheckPositionAndOffset(std::uint32_t pos, std::int64_t offset) const {
    const std::int64_t p = static_cast<std::int64_t>(pos) + offset;
    if (textLength_ == 0 || p < 1) return 1;
    if (p > textLength_) return textLength_;
    return static_cast<std::uint32_t>(p);
}

}  // namespace ca::astapi
