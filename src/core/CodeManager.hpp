// The UTF-16 source buffer of one file, and reading it from an input.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/StringReference.hpp"

namespace ca::utils {

class CodeManager {
public:
    CodeManager() = default;
    // Copies the strings and the flag; the copy views its own text.
    CodeManager(const CodeManager& other);
    CodeManager& operator=(const CodeManager& other);

    std::u16string fileName;
    std::u16string fileStem;
    std::u16string sourceText;
    const char16_t* data = nullptr;
    std::uint32_t length = 0;
    bool fileNameValid = true;

    // Copy of the characters start..end (1-based, inclusive). Throws
    // FatalInternalException for bad bounds; 0, 0 on an empty buffer is "".
    std::u16string getText(std::uint32_t start, std::uint32_t end) const;
    // View of count characters from position; no checks (position 0 or an
    // empty buffer gives an empty view).
    StringReference makeStringReference(std::uint32_t position, std::uint64_t count) const {
        if (data == nullptr || position == 0) return StringReference(data, 0);
        return StringReference(data + (position - 1), count);
    }
    // The character at a position; FatalInternalException when out of range.
    char16_t getCharacter(std::uint32_t position) const;
    // The last position at or before position whose character is not a
    // blank, tab, LF or CR; FatalInternalException when there is none or the
    // position is out of range.
    std::uint32_t skipWhitespaceBackward(std::uint32_t position) const;

    // Empties the buffer and the names.
    void clear();
    // Replaces the text (used by readSourceText and by tests); refuses the
    // encrypted form and text too large to analyse like readSourceText.
    void setSourceText(std::u16string text);
    // Points data and length at sourceText.
    void attach();
};

// Longest text that 32-bit positions can address.
constexpr std::uint64_t kMaxSourceLength = 0xFFFFFFFFull;
inline bool isSourceTooLarge(std::uint64_t length) { return length > kMaxSourceLength; }

// Largest file (in bytes) and text (in code units) that is analysed: the
// node pool's ten million nodes run out well below this size for ordinary
// code (clean code takes about one node per three characters), so a larger
// file is refused before it is read.
constexpr std::uint64_t kMaxAnalysableSize = std::uint64_t{64} << 20;
inline bool isTooLargeToAnalyse(std::uint64_t size) { return size > kMaxAnalysableSize; }

// The header of the encrypted source form: these characters at these
// 0-based indexes of a text of at least kEncryptedMinLength characters.
struct SignatureChar {
    std::size_t index;
    char16_t unit;
};
constexpr std::size_t kEncryptedMinLength = 23;
constexpr std::array<SignatureChar, 10> kEncryptedSignature{{
    {0, u'V'}, {2, u'D'}, {3, u'C'}, {4, u'C'}, {9, u'M'},
    {10, u'E'}, {11, u'C'}, {16, u'Z'}, {17, u'E'}, {18, u'L'},
}};
bool isEncryptedSource(std::u16string_view text);

// Fills the manager from a file name, a source text, or both (a supplied
// text is used as it is; the name is still validated and its stem taken).
// Throws lf::util::UnableToReadCode, ZeltEncryptedFile,
// FileIsTooLargeException, or FatalInternalException when neither is given.
void readSourceText(CodeManager& code, const std::u16string* fileName, const std::u16string* sourceText);

// The same from an input object with isFileNameSupplied, getFileName,
// isSourceCodeSupplied and getSourceCode (ca::CodeInput).
template <class Input>
void readSourceText(CodeManager& code, const Input& input) {
    // The input's own strings, not copies: the text is copied once, into code.
    const auto& name = input.getFileName();
    const auto& text = input.getSourceCode();
    readSourceText(code, input.isFileNameSupplied() ? &name : nullptr, input.isSourceCodeSupplied() ? &text : nullptr);
}

// Last path component without its extension; "" for an empty name.
std::u16string extractStem(std::u16string_view path);
// Extension without the dot; "" when there is none.
std::u16string extractExtension(std::u16string_view path);
// True when the file name's extension is exactly "vlx".
bool isVlxExtension(const CodeManager& code);

}  // namespace ca::utils
