/*
 * Compares, negates and prints constant values without ever converting a number from one type to
 * another. Each comparison goes from coarse to fine: the type tag, then the variant index of the
 * payload, then the index of the number's alternative, and only then the content. The tag is
 * needed because a char vector and a string with the same text hold identical payloads. Printing
 * follows the same nesting but leaves the tag out, so the text of a payload does not identify a
 * value.
 */
#include "analyses/flow/TypeValue.hpp"

#include <charconv>
#include <limits>
#include <type_traits>

namespace ca::core {

namespace {

// Visitors receive their argument as a const reference; this strips it to the bare type that
// std::get and the type tests need.
template <class T>
using Plain = std::remove_cvref_t<T>;

// A double in the shortest general form of six significant digits, as a
// stream writes it by default.
void appendDouble(ca::text::TextBuilder& out, double v) {
    // Six significant digits with sign and exponent fit easily, as in -1.23457e-308, so the
    // conversion cannot run out of room. Digits beyond the sixth are lost: 1234567 becomes
    // 1.23457e+06, and nearby doubles can print alike.
    char buffer[64];
    auto const r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
    out.appendNarrow(std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer)));
}

}  // namespace

bool lessNumeric(ca::astapi::NumericValue const& a, ca::astapi::NumericValue const& b) {
    // Numbers of different types are ordered by alternative alone: a uint8_t 5 comes before an
    // int8_t 3, since uint8_t has the lower index.
    if (a.index() != b.index()) return a.index() < b.index();
    return std::visit(
        [&b](auto const& x) {
            // Cannot throw, because the indices were found equal above.
            auto const& y = std::get<Plain<decltype(x)>>(b.variant());
            if constexpr (std::is_same_v<Plain<decltype(x)>, lf::astapi::Imaginary>)
                return x.value < y.value;
            else
                return x < y;
        },
        a.variant());
}

// A uint8_t 3 and a double 3 are different values here. Within double and Imaginary a NaN equals
// nothing, itself included, and 0.0 equals -0.0.
bool equalNumeric(ca::astapi::NumericValue const& a, ca::astapi::NumericValue const& b) {
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b](auto const& x) {
            auto const& y = std::get<Plain<decltype(x)>>(b.variant());
            if constexpr (std::is_same_v<Plain<decltype(x)>, lf::astapi::Imaginary>)
                return x.value == y.value;
            else
                return x == y;
        },
        a.variant());
}

namespace {

bool lessPayload(TypeValue::Payload const& a, TypeValue::Payload const& b) {
    // Puts unknown before numbers and numbers before text; past this line both sides hold the same
    // alternative, so the std::get calls below are valid.
    if (a.index() != b.index()) return a.index() < b.index();
    switch (a.index()) {
    case 1:
        return lessNumeric(std::get<1>(a), std::get<1>(b));
    case 2:
        return std::get<2>(a) < std::get<2>(b);  // char16_t compares unsigned
    default:
        return false;  // two unknowns are equivalent
    }
}

bool equalPayload(TypeValue::Payload const& a, TypeValue::Payload const& b) {
    if (a.index() != b.index()) return false;
    switch (a.index()) {
    case 1:
        return equalNumeric(std::get<1>(a), std::get<1>(b));
    case 2:
        return std::get<2>(a) == std::get<2>(b);
    default:
        return true;
    }
}

}  // namespace

bool operator<(TypeValue const& a, TypeValue const& b) {
    if (a.type != b.type) return a.type < b.type;
    return lessPayload(a.value, b.value);
}

bool operator==(TypeValue const& a, TypeValue const& b) { return a.type == b.type && equalPayload(a.value, b.value); }

ca::astapi::NumericValue negate(ca::astapi::NumericValue const& v) {
    return std::visit(
        [](auto const& x) -> ca::astapi::NumericValue {
            using T = Plain<decltype(x)>;
            if constexpr (std::is_same_v<T, double>) {
                return ca::astapi::NumericValue(-x);
            } else if constexpr (std::is_same_v<T, lf::astapi::Imaginary>) {
                return ca::astapi::NumericValue(lf::astapi::Imaginary{-x.value});
            } else if constexpr (std::is_unsigned_v<T>) {
                // An unsigned type has no negative values, so the result is clamped to zero: 5 as
                // uint8_t gives 0.
                return ca::astapi::NumericValue(T{0});
            } else {
                // Through the unsigned type: no overflow, and the most negative
                // value comes back as itself.
                using U = std::make_unsigned_t<T>;
                // The inner cast brings the difference back to U, since narrow types are computed
                // as int. For int8_t, 3 gives 253 and then -3; -128 gives 128 and then -128 again.
                return ca::astapi::NumericValue(static_cast<T>(static_cast<U>(U{0} - static_cast<U>(x))));
            }
        },
        v.variant());
}

std::u16string_view numericTypeName(ca::astapi::NumericValue const& v) {
    // Indexed directly by the variant index, so the names must stay in the order of the
    // alternatives, one for each. Static storage keeps the returned view valid after the call.
    static constexpr std::u16string_view names[] = {u"double",   u"Imaginary", u"uint8_t", u"uint16_t",
                                                    u"uint32_t", u"uint64_t",  u"int8_t",  u"int16_t",
                                                    u"int32_t",  u"int64_t"};
    return names[v.index()];
}

void appendPayload(ca::text::TextBuilder& out, TypeValue::Payload const& payload) {
    switch (payload.index()) {
    case 0:
        out.append(u"Unknown");
        return;
    case 2:
        // Text is written without quotes or a type, so the text "Unknown" reads the same as an
        // unknown payload.
        out.append(std::get<2>(payload));
        return;
    default:
        break;
    }
    auto const& number = std::get<1>(payload);
    std::visit(
        [&out](auto const& x) {
            using T = Plain<decltype(x)>;
            if constexpr (std::is_same_v<T, double>) {
                appendDouble(out, x);
            } else if constexpr (std::is_same_v<T, lf::astapi::Imaginary>) {
                appendDouble(out, x.value);
                out.append(u'i');
            } else if constexpr (std::is_signed_v<T>) {
                // Widened first, so that an int8_t is written as a number and not taken for a
                // character.
                out.appendDecimal(static_cast<std::int64_t>(x));
            } else {
                out.appendUnsigned(static_cast<std::uint64_t>(x));
            }
        },
        number.variant());
    out.append(u':').append(numericTypeName(number));
}

std::u16string toText(TypeValue::Payload const& payload) {
    ca::text::TextBuilder out;
    appendPayload(out, payload);
    return std::move(out).str();
}

}  // namespace ca::core
