// Reading source files of the language, and the file-name rule.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace lf::util {

// Why a file could not be read or its name was refused.
enum ReadVelmorCodeError : int {
    FileNotFound = 0,     // no such file
    ReadFailed = 1,       // the file exists but could not be opened or read
    NotARegularFile = 2,  // a folder or other non-file
    EmptyFileName = 3,    // no name to read from
    InvalidFileName = 4,  // the file stem is not a valid name
};

class UnableToReadCode : public std::exception {
public:
    explicit UnableToReadCode(int error) : error_(error) {}
    int getReadVelmorCodeError() const { return error_; }
    const char* what() const noexcept override { return "unable to read code"; }

private:
    int error_;
};

// Whether the call also applies the file-stem rule.
enum ValidateFileStem : int { DontValidateFileStem = 0, DoValidateFileStem = 1 };

// Longest file stem the name rule accepts.
constexpr std::size_t kMaxFileStemLength = 63;

// Checks a file name: it must not be empty nor hold a NUL character, and its
// stem (the last component after the separator character, without the
// extension) must be a valid identifier of at most kMaxFileStemLength
// characters. Throws UnableToReadCode(InvalidFileName). The switch is
// accepted for the callers' sake; the stem rule always applies here.
void validateFileName(const std::u16string& fileName, int separator, ValidateFileStem validateStem);

// Reads and decodes a source file (a UTF-8 byte-order mark is dropped, a
// UTF-16 one selects UTF-16, otherwise UTF-8 when valid, else Windows-1252).
// The name is opened by its bytes (ca::text::toFileNameBytes); a dangling
// link or a link loop is ReadFailed, not FileNotFound.
// With DoValidateFileStem the name must name a regular file. The stem rule
// is validateFileName's, not applied here. Throws UnableToReadCode, or
// ca::utils::FileIsTooLargeException for a file of more than maxBytes bytes
// or too large for any text of 32-bit positions (checked before reading).
std::u16string readVelmorCode(const std::u16string& fileName, int separator, ValidateFileStem validateStem,
                              std::uint64_t maxBytes = UINT64_MAX);

}  // namespace lf::util
