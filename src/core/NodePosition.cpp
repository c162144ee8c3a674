/*
 * Looks the file's map up by its number on every call, so a line or column is worked out anew each
 * time and nothing is cached in the record.
 */
#include "core/NodePosition.hpp"

#include "platform/base/Exception.hpp"

namespace ca::core {

std::uint32_t NodePosition::getLine() const {
    const ca::astapi::LineColumnMap* map = getLineColumnMap();
    if (map == nullptr) throw ca::utils::FatalInternalException();
    return map->pos2line(pos_);
}

std::uint32_t NodePosition::getColumn() const {
    const ca::astapi::LineColumnMap* map = getLineColumnMap();
    if (map == nullptr) throw ca::utils::FatalInternalException();
    return map->pos2char(pos_);
}

}  // namespace ca::core
