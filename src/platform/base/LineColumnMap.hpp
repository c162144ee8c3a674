// Line and column of 1-based source positions. Line ends are LF, CRLF and a
// lone CR; a line's length excludes its line end. Position 0 stands for the
// whole file and maps to line 0, column 0.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace ca::astapi {

class LineColumnMap {
public:
    // Line start positions, 1-based; lineStarts_[k] is the start of line k+1.
    // Kept as the first member: the legacy export hands it out as its line table.
    std::vector<std::uint32_t> lineStarts_;

    LineColumnMap() { lineStarts_.push_back(1); }
    explicit LineColumnMap(std::u16string_view text) { build(text); }

    void build(std::u16string_view text);

    std::uint32_t pos2line(std::uint32_t pos) const;
    std::uint32_t pos2char(std::uint32_t pos) const;
    std::pair<std::uint32_t, std::uint32_t> mapPositionToLineAndColumn(std::uint32_t pos) const;
    // Position of (line, column); a column beyond the line is clamped to the
    // line end; a line beyond the text gives the position after the text.
    std::uint32_t mapLineColumnToPosition(std::pair<std::uint32_t, std::uint32_t> lc) const;
    // Number of characters of a line, line end excluded; 0 for no such line.
    std::uint32_t getLineLength(std::uint32_t line) const;
    // pos + offset brought into the text: the last character when beyond it,
    // 1 when below 1 (and 1 for an empty text).
    std::uint32_t boundsCheckPositionAndOffset(std::uint32_t pos, std::int64_t offset) const;

    std::uint32_t lineCount() const { return static_cast<std::uint32_t>(lineStarts_.size()); }
    std::uint32_t textLength() const { return textLength_; }

private:
    std::vector<std::uint32_t> contentLength_;  // per line, line end excluded
    std::uint32_t textLength_ = 0;
};

}  // namespace ca::astapi
