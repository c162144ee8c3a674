// Values of hexadecimal and binary literal texts, widened to the syntax
// tree's number value.
#pragma once

#include <optional>

#include "core/StringReference.hpp"
#include "platform/astapi/Basics.hpp"

namespace ca::core {

using LiteralValue = lf::astapi::NumericValue<ca::astapi::CA>;

// True when the value equals the number: integer alternatives compare as
// doubles (a 64-bit unsigned as unsigned), a double directly; an imaginary
// value never equals a real number.
bool numericValueEquals(const LiteralValue& value, double number);

namespace detail {
// The value of a hexadecimal (hex true) or binary literal; nothing when the
// validator refuses the text.
std::optional<LiteralValue> radixLiteralValue(bool hex, ca::utils::StringReference text);
}  // namespace detail

}  // namespace ca::core
