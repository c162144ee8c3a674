#include "platform/lfutil/ReadCode.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"

namespace lf::util {

namespace {

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string_view stemOf(std::u16string_view name, char16_t separator) {
    std::size_t cut = name.find_last_of(separator);
    if (separator != u'\\') {
        const std::size_t back = name.find_last_of(u'\\');
        if (back != std::u16string_view::npos && (cut == std::u16string_view::npos || back > cut)) cut = back;
    }
    std::u16string_view base = cut == std::u16string_view::npos ? name : name.substr(cut + 1);
    const std::size_t dot = base.find_last_of(u'.');
    if (dot != std::u16string_view::npos && dot > 0) base = base.substr(0, dot);
    return base;
}

}  // namespace

void validateFileName(const std::u16string& fileName, int separator, ValidateFileStem) {
    if (fileName.empty() || fileName.find(u'\0') != std::u16string::npos) throw UnableToReadCode(InvalidFileName);
    const char16_t sep = separator > 0 && separator < 0x10000 ? static_cast<char16_t>(separator) : u'/';
    const std::u16string_view stem = stemOf(fileName, sep);
    if (stem.empty() || stem.size() > kMaxFileStemLength || !isAsciiLetter(stem[0]))
        throw UnableToReadCode(InvalidFileName);
    for (char16_t c : stem) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'_') throw UnableToReadCode(InvalidFileName);
    }
}

std::u16string readVelmorCode(const std::u16string& fileName, int, ValidateFileStem validateStem) {
    if (fileName.empty()) throw UnableToReadCode(EmptyFileName);
    if (fileName.find(u'\0') != std::u16string::npos) throw UnableToReadCode(FileNotFound);
    const std::filesystem::path path(ca::text::toFileNameBytes(fileName));
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        // A dangling link or a link loop is there but cannot be opened; so is
        // a name the system refuses for any reason but its absence.
        std::error_code linkEc;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, linkEc)) && !linkEc)
            throw UnableToReadCode(ReadFailed);
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
            throw UnableToReadCode(ReadFailed);
        throw UnableToReadCode(FileNotFound);
    }
    if (std::filesystem::is_directory(status)) throw UnableToReadCode(NotARegularFile);
    if (validateStem == DoValidateFileStem && !std::filesystem::is_regular_file(status))
        throw UnableToReadCode(NotARegularFile);
    // A file whose decoded text would certainly exceed 32-bit positions (at most
    // three bytes make one code unit) is refused before it is read into memory.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size / 3 > 0xFFFFFFFFull) throw ca::utils::FileIsTooLargeException();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UnableToReadCode(ReadFailed);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw UnableToReadCode(ReadFailed);
    return ca::text::decodeSourceBytes(bytes);
}

}  // namespace lf::util
