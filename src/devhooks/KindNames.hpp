// Printable names of node kinds and superclass kinds, as the developer hooks
// hand them to the developer library.
#pragma once

#include <cstdint>
#include <string>

namespace ca::devhooks {

// The kind's name ("Custom Expression" and "Custom Statement" for 20 and 21);
// the kind number in decimal digits for 0 and 67 to 255.
std::u16string getNodeKindName(std::uint8_t kind);

// "NotASuperclass", "Node", "Statement", "Expression" or "Method" for the
// codes 0, 1, 3, 5 and 17; "Unknown" for every other code.
std::u16string getSuperclassKindName(std::uint8_t superclassKind);

// The superclass code of a node kind: 5, 3 or 17 for the expression,
// statement and method kinds, 1 for every other value.
std::uint8_t getSuperclassKind(std::uint8_t kind);

}  // namespace ca::devhooks
