// Renders the token words of a text as one line of names, for table tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Text.hpp"
#include "platform/vtok/Vtok.hpp"

namespace vtoktest {

struct Token {
    std::uint8_t code;
    std::uint32_t start;  // 0-based
    std::uint32_t length;
};

inline std::vector<Token> scan(std::u16string_view text, bool wholeFile = true) {
    VTOK tok;
    tok.initialize(text.data(), static_cast<std::uint32_t>(text.size()), wholeFile);
    std::vector<Token> out;
    std::uint32_t pos = 0;
    for (std::uint32_t w = tok.next_token(); w != 0; w = tok.next_token()) {
        out.push_back({vtok::wordCode(w), pos, vtok::wordLength(w)});
        pos += vtok::wordLength(w);
        if (out.size() > text.size() * 4 + 16) break;  // a runaway scan
    }
    return out;
}

// Names separated by blanks; blanks tokens left out; tokens whose text is not
// fixed by their code carry it after a colon; a zero-length comma is "_,".
inline std::string dump(std::u16string_view text, bool wholeFile = true) {
    std::string s;
    for (const Token& t : scan(text, wholeFile)) {
        if (t.code == vtok::kBlanks) continue;
        if (!s.empty()) s += ' ';
        if (t.code == vtok::kComma && t.length == 0) {
            s += "_,";
            continue;
        }
        s += vtok::codeName(t.code);
        switch (t.code) {
            case vtok::kIdentifier:
            case vtok::kIndexEnd:
            case vtok::kInteger:
            case vtok::kDouble:
            case vtok::kCharVector:
            case vtok::kString:
            case vtok::kCommandWord:
            case vtok::kShellEscape:
            case vtok::kComment:
            case vtok::kPragmaComment:
            case vtok::kCellMarker:
            case vtok::kHex:
            case vtok::kBinary:
            case vtok::kMalformedNumber:
            case vtok::kMalformedHexBinary:
            case vtok::kHexTooLong:
            case vtok::kBinaryTooLong:
            case vtok::kUnterminatedCharVector:
            case vtok::kUnterminatedString:
                s += ':';
                s += ca::text::toUtf8(text.substr(t.start, t.length));
                break;
            default:
                break;
        }
    }
    return s;
}

inline std::string dump(std::string_view utf8, bool wholeFile = true) {
    return dump(std::u16string_view(ca::text::fromUtf8(utf8)), wholeFile);
}

}  // namespace vtoktest
