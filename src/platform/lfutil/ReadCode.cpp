#include "platform/lfutil/ReadCode.hpp"

#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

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

// Gives the whole pages of a large buffer that is about to be written whole
// their memory in one call rather than a fault per page. The large pages
// that lie wholly inside its allocation (`owned` bytes) are asked for first:
// one of them comes far faster than as many small ones, and memory that is
// not the buffer's is left as it is. Only hints: where the system refuses,
// the pages come as they are written.
void populate(void* p, std::size_t bytes, std::size_t owned) {
    constexpr std::size_t kPopulateFrom = std::size_t{256} << 10;
    if (bytes < kPopulateFrom) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end <= first) return;
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    const std::uintptr_t largeFirst = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t largeEnd = (start + std::max(bytes, owned)) & ~(kLargePage - 1);
    if (largeEnd > largeFirst) ::madvise(reinterpret_cast<void*>(largeFirst), largeEnd - largeFirst, MADV_HUGEPAGE);
#endif
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

// The bytes the heap gave for the block at p (p holds at least those asked
// for); 0 when that cannot be told.
std::size_t allocatedBytes(void* p) {
#if defined(__GLIBC__)
    return ::malloc_usable_size(p);
#else
    (void)p;
    return 0;
#endif
}

// A regular file of a known size: its bytes are read into the upper half of
// the text's own storage and decoded there, so no second buffer of the
// file's size is made. Reading stops at the size or at the end of the file.
std::u16string readKnownSize(int fd, std::size_t size) {
    std::u16string text;
    text.reserve(size);
    populate(text.data(), size * sizeof(char16_t), allocatedBytes(text.data()));
    text.resize(size);
    char* const bytes = reinterpret_cast<char*>(text.data()) + size;
    std::size_t have = 0;
    while (have < size) {
        const ssize_t n = ::read(fd, bytes + have, size - have);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw UnableToReadCode(ReadFailed);
        }
        have += static_cast<std::size_t>(n);
    }
    text.resize(ca::text::decodeSourceBytesInto(std::string_view(bytes, have), text.data()));
    // UTF-16 needs half the room.
    if (text.size() < size / 2) text.shrink_to_fit();
    return text;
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

std::u16string readVelmorCode(const std::u16string& fileName, int, ValidateFileStem validateStem,
                              std::uint64_t maxBytes) {
    if (fileName.empty()) throw UnableToReadCode(EmptyFileName);
    if (fileName.find(u'\0') != std::u16string::npos) throw UnableToReadCode(FileNotFound);
    const std::string path = ca::text::toFileNameBytes(fileName);
    // The file is opened first and its kind and size taken from the open
    // file: one walk of the path. Opening neither waits for a pipe's writer
    // nor takes a terminal; a file that cannot be opened is judged by its
    // name. Either way the size is checked before anything is read.
    struct File {
        int fd;
        ~File() {
            if (fd >= 0) ::close(fd);
        }
    } file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        if (::stat(path.c_str(), &info) != 0) {
            // A dangling link or a link loop is there but cannot be opened;
            // so is a name the system refuses for any reason but its absence.
            const int error = errno;
            struct stat link {};
            if (::lstat(path.c_str(), &link) == 0) throw UnableToReadCode(ReadFailed);
            throw UnableToReadCode(error == ENOENT || error == ENOTDIR ? FileNotFound : ReadFailed);
        }
    }
    if (S_ISDIR(info.st_mode)) throw UnableToReadCode(NotARegularFile);
    const bool regular = S_ISREG(info.st_mode);
    if (validateStem == DoValidateFileStem && !regular) throw UnableToReadCode(NotARegularFile);
    // A file whose decoded text would certainly exceed 32-bit positions (at
    // most three bytes make one code unit) is refused as well.
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (regular && (size > maxBytes || size / 3 > 0xFFFFFFFFull)) throw ca::utils::FileIsTooLargeException();
    if (file.fd < 0) throw UnableToReadCode(ReadFailed);
    // Other kinds of file are opened again to be read as they come: a pipe
    // then waits for its writer and its data.
    if (!regular) {
        ::close(file.fd);
        file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (file.fd < 0) throw UnableToReadCode(ReadFailed);
    }
    // The size is a hint only: the file may change while it is read, and
    // other kinds of file have none; reading stops past the limit. A
    // regular file read to its size is taken as it was when it was opened.
    if (regular && size != 0) return readKnownSize(file.fd, static_cast<std::size_t>(size));
    const std::size_t limit = static_cast<std::size_t>(std::min<std::uint64_t>(maxBytes, SIZE_MAX / 2));
    std::string bytes;
    for (;;) {
        char chunk[16384];
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw UnableToReadCode(ReadFailed);
        }
        const auto count = static_cast<std::size_t>(n);
        if (count > limit - bytes.size()) throw ca::utils::FileIsTooLargeException();
        bytes.append(chunk, count);
    }
    return ca::text::decodeSourceBytes(bytes);
}

}  // namespace lf::util
