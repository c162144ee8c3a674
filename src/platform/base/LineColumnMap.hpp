// Line and column of 1-based source positions. Line ends are LF, CRLF and a
// lone CR; a line's length excludes its line end. Position 0 stands for the
// whole file and maps to line 0, column 0.
#pragma once

#include <atomic>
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

    LineColumnMap() : id_(acquireId(this)) { lineStarts_.push_back(1); }
    explicit LineColumnMap(std::u16string_view text) : id_(acquireId(this)) { build(text); }
    // A copy is another map with its own number; assignment keeps it.
    LineColumnMap(const LineColumnMap& o)
        : lineStarts_(o.lineStarts_), crlfEnds_(o.crlfEnds_), textLength_(o.textLength_), id_(acquireId(this)) {}
    LineColumnMap(LineColumnMap&& o) noexcept
        : lineStarts_(std::move(o.lineStarts_)),
          crlfEnds_(std::move(o.crlfEnds_)),
          textLength_(o.textLength_),
          id_(acquireId(this)) {}
    LineColumnMap& operator=(const LineColumnMap& o) {
        lineStarts_ = o.lineStarts_;
        crlfEnds_ = o.crlfEnds_;
        textLength_ = o.textLength_;
        return *this;
    }
    LineColumnMap& operator=(LineColumnMap&& o) noexcept {
        lineStarts_ = std::move(o.lineStarts_);
        crlfEnds_ = std::move(o.crlfEnds_);
        textLength_ = o.textLength_;
        return *this;
    }
    ~LineColumnMap() { releaseId(id_); }

    // A number that stands for this map while it lives (never 0), so that
    // small records can refer to it in 32 bits; fromId gives the map back,
    // nullptr for 0.
    std::uint32_t id() const { return id_; }
    static const LineColumnMap* fromId(std::uint32_t id);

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
    static std::uint32_t acquireId(const LineColumnMap* map);
    static void releaseId(std::uint32_t id) noexcept;

    // Whether line k+1 ends in CR LF, one bit per line; empty while no line
    // does. A line's length follows from the next line's start.
    std::vector<std::uint64_t> crlfEnds_;
    // The 0-based line the last lookup found: positions are mostly asked
    // in order, so the next one is often on it or the line after. Only a
    // hint, checked before use, so readers on several threads may race on it.
    mutable std::atomic<std::uint32_t> lastLine_{0};
    bool endsInCrlf(std::uint32_t index) const {
        return index / 64 < crlfEnds_.size() && ((crlfEnds_[index / 64] >> (index % 64)) & 1u) != 0;
    }
    std::uint32_t textLength_ = 0;
    std::uint32_t id_;
};

}  // namespace ca::astapi
