#include "core/NodePosition.hpp"

#include "platform/base/Exception.hpp"

namespace ca::core {

std::uint32_t NodePosition::getLine() const {
    if (map_ == nullptr) throw ca::utils::FatalInternalException();
    return map_->pos2line(pos_);
}

std::uint32_t NodePosition::getColumn() const {
    if (map_ == nullptr) throw ca::utils::FatalInternalException();
    return map_->pos2char(pos_);
}

}  // namespace ca::core
