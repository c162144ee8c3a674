// Sizing and reading the source files of a run with few system calls.
#include "SourceFile.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vlint::cli {

namespace {

// The directories of the files looked up lately on this thread, kept open.
// Files are read largest first, so consecutive files often lie in different
// directories of a tree; one kept directory would be opened again for
// almost every file.
struct NearDirectories {
    static constexpr std::size_t kKept = 32;
    std::string paths[kKept];
    int fds[kKept];
    std::size_t count = 0;
    std::size_t next = 0;  // the entry replaced when all are in use
    std::size_t last = 0;  // the entry found or made last
    ~NearDirectories() {
        for (std::size_t i = 0; i < count; ++i) ::close(fds[i]);
    }
};

thread_local NearDirectories nearDirectories;

rlim_t openLimit();

// Descriptors that stay free for the rest of the process whatever is kept.
constexpr rlim_t kSpareDescriptors = 64;

// The directory descriptor and the name within it for path, or -1 when the
// path is to be used whole (no directory part, or it cannot be opened).
// Under a low limit of open files no directory is kept: the caller gets
// back -1 and uses the whole path.
int nearDirectoryOf(const std::string& path, const char*& name) {
    std::size_t const slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) return -1;
    NearDirectories& dirs = nearDirectories;
    name = path.c_str() + slash + 1;
    // The folder found last first: files named one after another mostly
    // share theirs.
    for (std::size_t k = 0; k < dirs.count; ++k) {
        std::size_t const i = (dirs.last + k) % dirs.count;
        std::string const& kept = dirs.paths[i];
        if (kept.size() != slash || path.compare(0, slash, kept) != 0) continue;
        dirs.last = i;
        return dirs.fds[i];
    }
    std::string dir(path, 0, slash);
    int const fd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (static_cast<rlim_t>(fd) + kSpareDescriptors >= openLimit()) {
        ::close(fd);
        return -1;
    }
    std::size_t slot = dirs.count;
    if (slot == NearDirectories::kKept) {
        slot = dirs.next;
        dirs.next = (dirs.next + 1) % NearDirectories::kKept;
        ::close(dirs.fds[slot]);
    } else {
        ++dirs.count;
    }
    dirs.paths[slot] = std::move(dir);
    dirs.fds[slot] = fd;
    dirs.last = slot;
    return fd;
}

int openNear(const std::string& path, int flags) {
    const char* name = nullptr;
    int const dir = nearDirectoryOf(path, name);
    return dir < 0 ? ::open(path.c_str(), flags) : ::openat(dir, name, flags);
}

// Files read and not closed yet. Closing costs a system call each; each run
// of consecutive descriptors (the usual case: each open takes the lowest
// free one) closes in one call.
struct OpenReads {
    static constexpr std::size_t kKept = 16;
    int fds[kKept];
    std::size_t count = 0;
};

thread_local OpenReads openReads;

// The number of descriptors a table may hold (its soft limit), as the run
// started.
rlim_t openLimit() {
    static const rlim_t limit = [] {
        struct rlimit r {};
        return ::getrlimit(RLIMIT_NOFILE, &r) == 0 ? r.rlim_cur : rlim_t{0};
    }();
    return limit;
}

void keepOpen(int fd) {
    // Under a low limit nothing is kept: the files read must never be what
    // leaves another open without a descriptor.
    if (static_cast<rlim_t>(fd) + kSpareDescriptors >= openLimit()) {
        ::close(fd);
        return;
    }
    OpenReads& r = openReads;
    if (r.count == OpenReads::kKept) closeReadFiles();
    r.fds[r.count++] = fd;
}

}  // namespace

int statNear(const std::string& path, struct stat& info) {
    const char* name = nullptr;
    int const dir = nearDirectoryOf(path, name);
    return dir < 0 ? ::stat(path.c_str(), &info) : ::fstatat(dir, name, &info, 0);
}

void closeReadFiles() {
    OpenReads& r = openReads;
    std::sort(r.fds, r.fds + r.count);
    for (std::size_t i = 0; i < r.count;) {
        std::size_t j = i + 1;
        while (j < r.count && r.fds[j] == r.fds[j - 1] + 1) ++j;
        if (j - i == 1 || ::close_range(static_cast<unsigned>(r.fds[i]), static_cast<unsigned>(r.fds[j - 1]), 0) != 0)
            for (std::size_t k = i; k < j; ++k) ::close(r.fds[k]);
        i = j;
    }
    r.count = 0;
}

bool readKnownSizeFile(const std::string& path, std::uint64_t size, std::string& bytes) {
    if (size == 0 || size > kDirectReadBytes) return false;
    // Neither waits for a pipe's writer nor takes a terminal, should the
    // name no longer be the regular file it was when sized.
    int const flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = openNear(path, flags);
    if (fd < 0 && errno == EMFILE && openReads.count > 0) {
        closeReadFiles();
        fd = openNear(path, flags);
    }
    if (fd < 0) return false;
    // One byte more than the size: a regular file reads short only at its
    // end, so exactly `size` bytes back means the whole file.
    bytes.resize(static_cast<std::size_t>(size) + 1);
    ssize_t n;
    do {
        n = ::read(fd, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    keepOpen(fd);
    if (n < 0 || static_cast<std::uint64_t>(n) != size) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return true;
}

}  // namespace vlint::cli
