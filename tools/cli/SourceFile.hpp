// Sizing and reading the source files of a run with few system calls.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace vlint::cli {

// stat() of path. The directories of the files looked up lately on this
// thread stay open, so a file next to one of them is found from there, not
// by walking its whole path again.
int statNear(const std::string& path, struct stat& info);

// Largest file read by readKnownSizeFile; larger files are read by the
// engine, which also refuses those too large to analyse.
constexpr std::uint64_t kDirectReadBytes = std::uint64_t{64} << 10;

// The bytes of the regular file at path when it still holds exactly `size`
// bytes (1 to kDirectReadBytes): one open and one read, with no second look
// at its size. False when it cannot be opened or read, or holds more or
// fewer bytes: the engine then reads the file by its name and says what is
// wrong with it. The file is closed later, with others (closeReadFiles).
bool readKnownSizeFile(const std::string& path, std::uint64_t size, std::string& bytes);

// Closes the files readKnownSizeFile left open on this thread: before the
// engine opens a file itself, so it finds every descriptor it found before,
// and when the thread has no more files.
void closeReadFiles();

}  // namespace vlint::cli
