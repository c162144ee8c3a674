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
#include <cstring>
#include <memory>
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

// The bytes the heap gave for its block at p (at least those asked for); 0
// when that cannot be told.
std::size_t allocatedBytes(void* p) {
#if defined(__GLIBC__)
    return ::malloc_usable_size(p);
#else
    (void)p;
    return 0;
#endif
}

// Gives the whole pages of a large buffer, a heap block from p on that is
// about to be written whole, their memory in one call rather than a fault
// per page. The large pages that lie wholly inside the block are asked for
// first: one of them comes far faster than as many small ones, and memory
// that is not the block's is left as it is. Only hints: where the system
// refuses, the pages come as they are written.
void populate(void* p, std::size_t bytes) {
    constexpr std::size_t kPopulateFrom = std::size_t{256} << 10;
    if (bytes < kPopulateFrom) return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end <= first) return;
#if defined(MADV_HUGEPAGE)
    // Only for blocks the heap maps on their own (the command line's heap
    // does so from 4 MiB on), whose pages go back to the system with them:
    // the advice would outlive a block in the heap's shared memory.
    constexpr std::size_t kLargePagesFrom = std::size_t{4} << 20;
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    if (bytes >= kLargePagesFrom) {
        const std::uintptr_t largeFirst = (start + kLargePage - 1) & ~(kLargePage - 1);
        const std::uintptr_t largeEnd = (start + std::max(bytes, allocatedBytes(p))) & ~(kLargePage - 1);
        if (largeEnd > largeFirst)
            ::madvise(reinterpret_cast<void*>(largeFirst), largeEnd - largeFirst, MADV_HUGEPAGE);
    }
#endif
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

// Reads up to `want` bytes (fewer only at the end of the file).
std::size_t readFully(int fd, char* into, std::size_t want) {
    std::size_t have = 0;
    while (have < want) {
        const ssize_t n = ::read(fd, into + have, want - have);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw UnableToReadCode(ReadFailed);
        }
        have += static_cast<std::size_t>(n);
    }
    return have;
}

// A regular file of a known size. Plain ASCII, the usual source, is read
// in pieces and each piece widened while it is in the cache, so the text
// is written once. From the first other byte on, the rest is read into the
// upper part of the text's own storage and decoded there, so no second
// buffer of the file's size is made. Reading stops at the size or at the
// end of the file.
std::u16string readKnownSize(int fd, std::size_t size) {
    std::u16string text;
    text.reserve(size);
    populate(text.data(), size * sizeof(char16_t));
    constexpr std::size_t kPiece = std::size_t{64} << 10;
    const std::unique_ptr<char[]> piece(new char[std::min(size, kPiece)]);
    std::size_t have = 0;   // bytes read
    std::size_t ascii = 0;  // bytes widened, all below 0x80: the first of those read
    std::size_t tail = 0;   // where in the last piece the first other byte is
    std::size_t left = 0;   // bytes of the last piece from there on
    while (have < size) {
        const std::size_t n = readFully(fd, piece.get(), std::min(kPiece, size - have));
        if (n == 0) break;
        have += n;
        text.resize(ascii + n);
        tail = ca::text::widenAsciiPrefix(std::string_view(piece.get(), n), text.data() + ascii);
        ascii += tail;
        if (tail < n) {
            left = n - tail;
            break;
        }
    }
    if (left == 0) {
        text.resize(ascii);
        return text;
    }
    // The rest is decoded from the last ASCII character on, as the whole
    // file would be: bytes there are no byte-order mark. Its bytes lie as a
    // whole file's would, their greatest count past where its units go.
    const std::size_t kept = ascii > 0 ? 1 : 0;
    const std::size_t from = ascii - kept;
    text.resize(size);
    char* const bytes = reinterpret_cast<char*>(text.data() + from) + (size - from);
    if (kept != 0) bytes[0] = static_cast<char>(text[from]);
    std::memcpy(bytes + kept, piece.get() + tail, left);
    const std::size_t count = kept + left + readFully(fd, bytes + kept + left, size - have);
    text.resize(from + ca::text::decodeSourceBytesInto(std::string_view(bytes, count), text.data() + from));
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
