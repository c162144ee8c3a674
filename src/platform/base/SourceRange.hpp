#pragma once

#include <cstdint>

namespace ca::astapi {

// A pair of 1-based source positions; the end is inclusive.
struct SourceRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;

    SourceRange() = default;
    SourceRange(std::uint32_t s, std::uint32_t e) : start(s), end(e) {}
    std::uint32_t getStart() const { return start; }
    std::uint32_t getEnd() const { return end; }
    friend bool operator==(const SourceRange&, const SourceRange&) = default;
};

}  // namespace ca::astapi
