/*
 * Turns a symbol number into printable text, tolerating numbers outside the name table.
 */
#include "parsing/Grammar.hpp"

namespace ca::core::grammar {

const char* symbolName(int symbol) {
    if (symbol == kNoLookahead) return "<void>";
    if (symbol < 0 || symbol >= kSymbolCount) return "?";
    return kSymbolNames[symbol];
}

}  // namespace ca::core::grammar
