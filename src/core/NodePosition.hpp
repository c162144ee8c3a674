// A core node's position record: the 1-based source position and the file's
// line/column map (absent on nodes that carry no map).
#pragma once

#include <cstdint>

#include "platform/base/LineColumnMap.hpp"

namespace ca::core {

class NodePosition {
public:
    constexpr NodePosition() = default;
    constexpr NodePosition(std::uint32_t pos, const ca::astapi::LineColumnMap* map) : pos_(pos), map_(map) {}

    constexpr std::uint32_t getPosition() const { return pos_; }
    constexpr const ca::astapi::LineColumnMap* getLineColumnMap() const { return map_; }
    constexpr bool hasMap() const { return map_ != nullptr; }

    // Line and column through the map; FatalInternalException without one.
    std::uint32_t getLine() const;
    std::uint32_t getColumn() const;

    friend constexpr bool operator==(const NodePosition&, const NodePosition&) = default;

private:
    std::uint32_t pos_ = 0;
    const ca::astapi::LineColumnMap* map_ = nullptr;
};

}  // namespace ca::core
