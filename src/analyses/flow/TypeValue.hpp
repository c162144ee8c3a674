// One constant value an expression can have: a number, the text of a
// char-vector or string literal, the text a function handle names, or
// unknown; ordered by tag, then payload, numbers never converted.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/astapi/Tree.hpp"
#include "platform/base/Text.hpp"

namespace ca::core {

struct TypeValue {
    enum Type : std::int32_t { Unknown = 0, Numeric = 1, CharVector = 2, String = 3, FunctionHandle = 4 };

    struct UnknownTag {
        friend bool operator==(UnknownTag, UnknownTag) { return true; }
    };

    // The index order of the alternatives is the order of payloads of
    // different types; std::get of another alternative throws
    // std::bad_variant_access.
    using Payload = std::variant<UnknownTag, ca::astapi::NumericValue, std::u16string>;

    // Unknown.
    TypeValue() = default;
    TypeValue(std::int32_t t, ca::astapi::NumericValue const& number) : type(t), value(number) {}
    TypeValue(std::int32_t t, std::u16string text) : type(t), value(std::move(text)) {}

    std::int32_t type = Unknown;
    Payload value;
};

// Tag first (signed), then the payload: alternative index, then content.
bool operator<(TypeValue const& a, TypeValue const& b);
bool operator==(TypeValue const& a, TypeValue const& b);

// Numbers: alternative index first, then the content in its own type; IEEE
// comparisons for double and Imaginary.
bool lessNumeric(ca::astapi::NumericValue const& a, ca::astapi::NumericValue const& b);
bool equalNumeric(ca::astapi::NumericValue const& a, ca::astapi::NumericValue const& b);

// The negation in the same alternative: sign flipped for double and
// Imaginary, 0 for the unsigned ones, two's complement for the signed ones
// (the most negative value stays itself).
ca::astapi::NumericValue negate(ca::astapi::NumericValue const& v);

// A payload as text: "Unknown"; a number as "content:type" ("-3:int8_t",
// "2.5:double", "2i:Imaginary"); a text as itself.
void appendPayload(ca::text::TextBuilder& out, TypeValue::Payload const& payload);
std::u16string toText(TypeValue::Payload const& payload);
// The name of a number's alternative: "double", "Imaginary", "uint8_t", ...
std::u16string_view numericTypeName(ca::astapi::NumericValue const& v);

}  // namespace ca::core
