// Debug listings of the core symbol records.
#pragma once

#include "core/WideStream.hpp"
#include "nameresolution/CoreSymbolTable.hpp"

// Every record with its scope links.
void dumpSymbolTable(ca::core::WideStream& out, ca::core::SymbolTable const& symbols);
// Every record with its Clue, classifications and occurrences.
void dumpSymbolTableWithUses(ca::core::WideStream& out, ca::core::SymbolTable const& symbols);
// The function names, then each variable some of whose first 100 uses have
// an unknown data type, with the lines of those uses.
void dumpFunctionTable(ca::core::WideStream& out, ca::core::SymbolTable const& symbols);

namespace ca::core {
// Display name of a Clue value; "?" beyond the known values.
std::u16string_view clueName(clue::Clue c);
}
