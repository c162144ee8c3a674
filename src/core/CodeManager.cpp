/*
 * Holds one file's UTF-16 text and gives access to it by 1-based positions. readSourceText clears
 * the manager, validates the name, takes the supplied text or reads the file, refuses encrypted or
 * oversized text, and only then calls attach. The data and length fields are a view into
 * sourceText, so whatever replaces that string must call attach again before the text is read. The
 * path helpers split a name into its stem and extension.
 */
#include "core/CodeManager.hpp"

#include "platform/base/Exception.hpp"
#include "platform/lfutil/ReadCode.hpp"

namespace ca::utils {

namespace {

constexpr int kPathSeparator = 47;  // '/'

std::u16string_view baseName(std::u16string_view path) {
    // Both slash kinds separate folders on every platform. A path that ends in a separator gives
    // an empty name.
    const std::size_t cut = path.find_last_of(u"/\\");
    return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

bool isLineSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

CodeManager::CodeManager(const CodeManager& other)
    : fileName(other.fileName),
      fileStem(other.fileStem),
      sourceText(other.sourceText),
      fileNameValid(other.fileNameValid) {
    // A copy never refers to the storage of the original.
    if (other.data != nullptr) attach();
}

CodeManager& CodeManager::operator=(const CodeManager& other) {
    // Without this guard, assigning a manager to itself would set data to null and then find
    // other.data null too, leaving the text detached.
    if (this != &other) {
        fileName = other.fileName;
        fileStem = other.fileStem;
        sourceText = other.sourceText;
        fileNameValid = other.fileNameValid;
        data = nullptr;
        length = 0;
        if (other.data != nullptr) attach();
    }
    return *this;
}

void CodeManager::clear() {
    fileName.clear();
    fileStem.clear();
    sourceText.clear();
    data = nullptr;
    length = 0;
    fileNameValid = true;
}

void CodeManager::attach() {
    data = sourceText.data();
    // The narrowing cast loses nothing for text that passed isTooLargeToAnalyse, whose limit of
    // 67108864 units lies far below the 32-bit maximum.
    length = static_cast<std::uint32_t>(sourceText.size());
}

void CodeManager::setSourceText(std::u16string text) {
    // The view is dropped before the old string is replaced. If a check below throws, the manager
    // therefore reads as empty, although sourceText already holds the refused text.
    data = nullptr;
    length = 0;
    sourceText = std::move(text);
    if (isEncryptedSource(sourceText)) throw ZeltEncryptedFile();
    if (isTooLargeToAnalyse(sourceText.size())) throw FileIsTooLargeException();
    attach();
}

std::u16string CodeManager::getText(std::uint32_t start, std::uint32_t end) const {
    if (length == 0 && start == 0 && end == 0) return {};
    if (start == 0 || end == 0 || start > length || end > length || start > end) throw FatalInternalException();
    // Positions 2 to 4 of abcdef copy from data + 1 for 4 - 2 + 1 = 3 characters, giving bcd.
    return std::u16string(data + (start - 1), end - start + 1);
}

char16_t CodeManager::getCharacter(std::uint32_t position) const {
    if (position == 0 || position > length) throw FatalInternalException();
    return data[position - 1];
}

std::uint32_t CodeManager::skipWhitespaceBackward(std::uint32_t position) const {
    if (position == 0 || position > length) throw FatalInternalException();
    // From position 4 of "ab  " the loop passes two blanks and returns 2. The unsigned p stops at
    // 0 and never wraps, because the condition is tested before the body runs.
    for (std::uint32_t p = position; p >= 1; --p) {
        if (!isLineSpace(data[p - 1])) return p;
    }
    throw FatalInternalException();
}

bool isEncryptedSource(std::u16string_view text) {
    // The length test also keeps the indexed reads below in range, as the highest signature index
    // is 18.
    if (text.size() < kEncryptedMinLength) return false;
    for (const SignatureChar& s : kEncryptedSignature) {
        if (text[s.index] != s.unit) return false;
    }
    return true;
}

void readSourceText(CodeManager& code, const std::u16string* fileName, const std::u16string* sourceText) {
    code.clear();
    if (fileName != nullptr) {
        code.fileName = *fileName;
        try {
            lf::util::validateFileName(code.fileName, kPathSeparator, lf::util::DontValidateFileStem);
            code.fileStem = extractStem(code.fileName);
        } catch (const lf::util::UnableToReadCode& e) {
            // An invalid name is only recorded in fileNameValid, with the stem left empty, so
            // supplied text can still be analysed. Other read errors go on to the caller.
            if (e.getReadVelmorCodeError() != lf::util::InvalidFileName) throw;
            code.fileNameValid = false;
        }
    }
    if (sourceText != nullptr) {
        code.sourceText = *sourceText;
    } else if (fileName != nullptr) {
        code.sourceText = lf::util::readVelmorCode(code.fileName, kPathSeparator, lf::util::DoValidateFileStem,
                                                   kMaxAnalysableSize);
    } else {
        throw FatalInternalException();
    }
    // Checked before the size, and nothing of an encrypted text is decoded.
    if (isEncryptedSource(code.sourceText)) throw ZeltEncryptedFile();
    if (isTooLargeToAnalyse(code.sourceText.size())) throw FileIsTooLargeException();
    code.attach();
}

std::u16string extractStem(std::u16string_view path) {
    std::u16string_view base = baseName(path);
    // Without this case the last-dot rule would cut ".." down to ".".
    if (base == u"." || base == u"..") return std::u16string(base);
    const std::size_t dot = base.find_last_of(u'.');
    // Only the last dot counts, so b.tar.gz gives b.tar. A leading dot does not start an
    // extension, so .profile stays whole.
    if (dot != std::u16string_view::npos && dot > 0) base = base.substr(0, dot);
    return std::u16string(base);
}

std::u16string extractExtension(std::u16string_view path) {
    const std::u16string_view base = baseName(path);
    const std::size_t dot = base.find_last_of(u'.');
    if (dot == std::u16string_view::npos || dot == 0) return {};
    return std::u16string(base.substr(dot + 1));
}

bool isVlxExtension(const CodeManager& code) {
    return !code.fileName.empty() && extractExtension(code.fileName) == u"vlx";
}

}  // namespace ca::utils
