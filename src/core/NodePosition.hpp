// A core node's position record: the 1-based source position and the file's
// line/column map (absent on nodes that carry no map), kept by its number.
#pragma once

#include <cstdint>

#include "platform/base/LineColumnMap.hpp"

namespace ca::core {

class NodePosition {
public:
    constexpr NodePosition() = default;
    NodePosition(std::uint32_t pos, const ca::astapi::LineColumnMap* map)
        : pos_(pos), map_(map != nullptr ? map->id() : 0) {}

    constexpr std::uint32_t getPosition() const { return pos_; }
    const ca::astapi::LineColumnMap* getLineColumnMap() const { return ca::astapi::LineColumnMap::fromId(map_); }
    constexpr bool hasMap() const { return map_ != 0; }

    // Line and column through the map; FatalInternalException without one.
    std::uint32_t getLine() const;
    std::uint32_t getColumn() const;

    friend constexpr bool operator==(const NodePosition&, const NodePosition&) = default;

private:
    std::uint32_t pos_ = 0;
    std::uint32_t map_ = 0;  // LineColumnMap::id(), 0 for none
};

}  // namespace ca::core
