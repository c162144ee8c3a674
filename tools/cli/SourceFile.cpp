// Reading a small source file whose size the run already knows.
#include "SourceFile.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vlint::cli {

bool readKnownSizeFile(const std::string& path, std::uint64_t size, std::string& bytes) {
    if (size == 0 || size > kDirectReadBytes) return false;
    // Neither waits for a pipe's writer nor takes a terminal, should the
    // name no longer be the regular file it was when sized.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    // One byte more than the size: a regular file reads short only at its
    // end, so exactly `size` bytes back means the whole file.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    ssize_t n;
    do {
        n = ::read(fd, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0 || static_cast<std::uint64_t>(n) != size) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return true;
}

}  // namespace vlint::cli
