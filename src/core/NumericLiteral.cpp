/*
 * Compares literal values with a double and turns radix literal texts into values, in both cases
 * by visiting the alternatives of a variant.
 */
#include "core/NumericLiteral.hpp"

#include <string>
#include <type_traits>

#include "platform/base/Text.hpp"
#include "platform/lfutil/LiteralValidation.hpp"

namespace ca::core {

bool numericValueEquals(const LiteralValue& value, double number) {
    return std::visit(
        [number](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, lf::astapi::Imaginary>) {
                return false;
            } else {
                // Widening can round: the 64-bit integer 9007199254740993 becomes 9007199254740992
                // and equals that number.
                return static_cast<double>(v) == number;
            }
        },
        value.variant());
}

std::optional<LiteralValue> detail::radixLiteralValue(bool hex, ca::utils::StringReference text) {
    // The validators and parsers work on the narrow text.
    const std::string narrow = ca::text::toUtf8(text.view());
    const auto valid = hex ? lf::util::validateHexLiteral(narrow) : lf::util::validateBinaryLiteral(narrow);
    // The parser runs only on a text its validator accepted; the same flag picks both functions,
    // so they must stay paired.
    if (valid != lf::astapi::internal::Valid) return std::nullopt;
    const lf::astapi::internal::IntegerLiteralValue parsed =
        hex ? lf::astapi::internal::parseHexLiteral(narrow) : lf::astapi::internal::parseBinaryLiteral(narrow);
    return std::visit([](auto v) { return LiteralValue(v); }, parsed);
}

}  // namespace ca::core
