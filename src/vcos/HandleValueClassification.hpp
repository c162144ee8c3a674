// Whether a class is a handle class, a value class or not known to be either.
#pragma once

#include <cstdint>

#include "core/WideStream.hpp"

namespace ca::vcos {

enum HandleValueClassification : std::uint32_t { HandleClass = 0, ValueClass = 1, Unknown = 2 };

// " HandleClass", " ValueClass", " Unknown"; nothing for another value.
ca::core::WideStream& operator<<(ca::core::WideStream& out, HandleValueClassification c);

}  // namespace ca::vcos
