// Which front-end diagnostics leave the parse tree unfit for a client: a
// file with any of them has a tree error.
#pragma once

#include <cstdint>

namespace ca::flow {

// Lexical codes 0 to 4 and 6 to 21.
constexpr bool isTreeErrorLexicalCode(std::uint32_t code) { return code <= 4 || (code >= 6 && code <= 21); }

// Syntax codes 3, 7 to 9, 12 to 24, 26 to 33, 35, 36, 38, 40 to 43, 45, 47,
// 49 and 50.
constexpr bool isTreeErrorSyntaxCode(std::uint32_t code) {
    switch (code) {
    case 3: case 7: case 8: case 9:
    case 12: case 13: case 14: case 15: case 16: case 17: case 18: case 19: case 20: case 21: case 22: case 23:
    case 24:
    case 26: case 27: case 28: case 29: case 30: case 31: case 32: case 33:
    case 35: case 36: case 38: case 40: case 41: case 42: case 43: case 45: case 47: case 49: case 50:
        return true;
    default:
        return false;
    }
}

// Definition codes 1, 6 and 8.
constexpr bool isTreeErrorDefinitionCode(std::uint32_t code) { return code == 1 || code == 6 || code == 8; }

}  // namespace ca::flow

// Over any list of diagnostic records with a `code` field.
template <class List>
bool hasTreeErrorDiagnostic(List const& lexical) {
    for (auto const& d : lexical)
        if (ca::flow::isTreeErrorLexicalCode(d.code)) return true;
    return false;
}
template <class List>
bool hasTreeErrorMessage(List const& syntax) {
    for (auto const& d : syntax)
        if (ca::flow::isTreeErrorSyntaxCode(d.code)) return true;
    return false;
}
template <class List>
bool hasTreeErrorLinkDiagnostic(List const& definitions) {
    for (auto const& d : definitions)
        if (ca::flow::isTreeErrorDefinitionCode(d.code)) return true;
    return false;
}
