// What an identifier use says about its symbol: the Clue of each use, how
// Clues combine over the occurrences of a record, and the classification
// flags each use adds to a record.
#pragma once

#include "core/NodeEnums.hpp"

namespace ca::core::clue {

// Rows and columns of the combination table: the twelve Clues and a
// thirteenth value that combines to Err with everything.
constexpr unsigned kCombinedClueCount = 13;

// The Clue of a record whose Clue is `current` after a further occurrence of
// Clue `further`. Symmetric; Amb is the identity; Err means the uses conflict.
Clue combine(Clue current, Clue further);

// The Clue a use by itself gives its record.
Clue fromIdUse(ca::core::idUse::IdUse use);

}  // namespace ca::core::clue

namespace ca::nameresolution {

// The identifier flags a use adds to its record (the empty set beyond the
// known uses).
ca::core::IdClassificationSet idUseToIdClassification(ca::core::idUse::IdUse use);
// The class-system flags a use adds to its record.
ca::core::VcosClassificationSet idUseToVcosClassification(ca::core::idUse::IdUse use);

}  // namespace ca::nameresolution
