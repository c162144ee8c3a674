// Reading a small source file whose size the run already knows.
#pragma once

#include <cstdint>
#include <string>

namespace vlint::cli {

// Largest file read by readKnownSizeFile; larger files are read by the
// engine, which also refuses those too large to analyse.
constexpr std::uint64_t kDirectReadBytes = std::uint64_t{64} << 10;

// The bytes of the regular file at path when it still holds exactly `size`
// bytes (1 to kDirectReadBytes): one open, one read and one close, with no
// second look at its size. False when it cannot be opened or read, or holds
// more or fewer bytes: the engine then reads the file by its name and says
// what is wrong with it.
bool readKnownSizeFile(const std::string& path, std::uint64_t size, std::string& bytes);

}  // namespace vlint::cli
