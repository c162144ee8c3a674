// Known identifiers: every identifier text that some check or rule knows by
// name has a fixed 16-bit number. The enumerators, the name table and the
// lookup automaton are generated from data/core/idkeys.txt.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/StringReference.hpp"
#include "core/WideStream.hpp"

// K_<text> for an identifier; the group markers without their underscore.
enum class IdKey : std::uint16_t {
#include "core/IdKeyEnum.inc"
};

namespace ca::core {

// Also reachable as ca::core::IdKey.
using IdKey = ::IdKey;

constexpr unsigned kIdKeyCount = 484;

// The key whose text is exactly the given text (case-sensitive), or NO_MATCH.
// A code unit outside 1..0xFF gives NO_MATCH: no known name holds one.
IdKey lookupIdKey(ca::utils::StringReference text);
IdKey lookupIdKey(const char16_t* text, std::int32_t length);

// The print name of a key: the identifier text, or the marker's name.
std::u16string_view idKeyName(IdKey key);

// Group membership: strictly between the group's two markers.
inline bool inIdKeyRange(IdKey k, IdKey openMarker, IdKey closeMarker) {
    return static_cast<std::uint16_t>(k) > static_cast<std::uint16_t>(openMarker) &&
           static_cast<std::uint16_t>(k) < static_cast<std::uint16_t>(closeMarker);
}
inline bool isArgCheckKey(IdKey k) { return inIdKeyRange(k, IdKey::BEG_ARG_CHK, IdKey::END_ARG_CHK); }
inline bool isFunsKey(IdKey k) { return inIdKeyRange(k, IdKey::FUNS, IdKey::END_FUNS); }
inline bool isTnmFunsKey(IdKey k) { return inIdKeyRange(k, IdKey::TNM_FUNS, IdKey::TNM_END); }
inline bool isTestFunsKey(IdKey k) { return inIdKeyRange(k, IdKey::TEST_FUNS, IdKey::TEST_END); }

// A name that a call may stop control with; whether it does depends on the
// call's arguments.
inline bool isStoppingCallKey(IdKey k) {
    switch (k) {
        case IdKey::K_error:
        case IdKey::K_throw:
        case IdKey::K_rethrow:
        case IdKey::K_throwAsCaller:
        case IdKey::K_exit:
        case IdKey::K_quit:
            return true;
        default:
            return false;
    }
}

// Writes the key's print name (no quotes, no fill, no line end).
WideStream& operator<<(WideStream& out, IdKey key);

namespace detail {
extern const char16_t* const kIdKeyNames[kIdKeyCount];
extern const std::int32_t kIdKeyRootBase;
extern const std::uint32_t kIdKeyCellCount;
extern const std::int32_t kIdKeyCheck[];
extern const std::int16_t kIdKeyNext[];
}  // namespace detail

}  // namespace ca::core
