// How an identifier is traced back to the assignment that gives its value.
#pragma once

#include <cstdint>

namespace ca::usedef {

// The values are the modes of ca::utils::selectNode.
enum class SetterStyle : std::uint32_t {
    AnyUseIfNoPartial = 0,  // full assignments only; an indexed or field assignment gives none
    AnyIgnorePartial = 1,   // steps through indexed and field assignments
    NoSetter = 2,           // the node itself
    SingleUse = 3,          // as AnyUseIfNoPartial, and the setter is read at most once
};

}  // namespace ca::usedef
