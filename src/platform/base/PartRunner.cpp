// The pool of part threads: started at the first job that wants them, then
// kept, each waiting for the next job.
#include "platform/base/PartRunner.hpp"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace ca::utils {

namespace {

constexpr std::size_t kMaxHelpers = 63;

std::size_t allowedCpus() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
    return static_cast<std::size_t>(std::max(CPU_COUNT(&cpus), 1));
}

// CPUs with nothing to run: the online ones less the threads that can run
// now, the fourth field of /proc/loadavg ("0.50 0.40 0.30 3/456 789"), the
// caller among them; SIZE_MAX when that cannot be read. Threads that would
// only wait for a CPU slow the job: a part that is not run to its end
// holds the caller up.
std::size_t idleCpus() {
    int const fd = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return SIZE_MAX;
    char text[128];
    ssize_t const n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return SIZE_MAX;
    text[n] = 0;
    char const* const slash = std::strchr(text, '/');
    if (slash == nullptr) return SIZE_MAX;
    char const* first = slash;
    while (first > text && first[-1] >= '0' && first[-1] <= '9') --first;
    if (first == slash) return SIZE_MAX;
    unsigned long const running = std::strtoul(first, nullptr, 10);
    long const online = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (online <= 0) return SIZE_MAX;
    return running >= static_cast<unsigned long>(online) ? 0 : static_cast<std::size_t>(online) - running;
}

struct Job {
    Job(PartJob& b, std::size_t c, std::size_t k) : body(b), count(c), chunk(k) {}
    PartJob& body;
    std::size_t count;
    std::size_t chunk;
    std::atomic<std::size_t> next{0};
    // The first part that threw, and what it threw (under `lock`).
    std::atomic<std::size_t> failedAt{SIZE_MAX};
    std::exception_ptr error;
    std::mutex lock;
    // Helpers the job may still take, the slot the next one gets, and the
    // helpers inside it (under the pool's lock). Counted per job: a helper
    // whose part posts a job of its own is inside the outer one only.
    std::size_t helpersLeft = 0;
    std::size_t nextSlot = 1;
    std::size_t inside = 0;

    void work(std::size_t slot) {
        for (;;) {
            std::size_t const begin = next.fetch_add(chunk, std::memory_order_relaxed);
            if (begin >= count) return;
            std::size_t const end = std::min(count, begin + chunk);
            for (std::size_t part = begin; part < end; ++part) {
                // Chunks are taken in order, so every later part is after it too.
                if (part > failedAt.load(std::memory_order_relaxed)) return;
                try {
                    body.runPart(slot, part);
                } catch (...) {
                    std::lock_guard const guard(lock);
                    if (part < failedAt.load(std::memory_order_relaxed)) {
                        failedAt.store(part, std::memory_order_relaxed);
                        error = std::current_exception();
                    }
                    return;
                }
            }
        }
    }
};

struct Pool {
    std::mutex lock;
    std::condition_variable posted;  // a job was posted
    std::condition_variable left;    // a helper left its job
    Job* job = nullptr;
    std::uint64_t generation = 0;
    bool started = false;  // the threads were started (or tried)

    void helper() {
        std::uint64_t seen = 0;
        std::unique_lock guard(lock);
        for (;;) {
            posted.wait(guard, [&] { return job != nullptr && generation != seen && job->helpersLeft > 0; });
            seen = generation;
            Job& j = *job;
            --j.helpersLeft;
            std::size_t const slot = j.nextSlot++;
            ++j.inside;
            guard.unlock();
            j.work(slot);
            guard.lock();
            // The job's caller may return as soon as this is seen.
            if (--j.inside == 0) left.notify_all();
        }
    }

    // Under lock: starts the threads, once; they join the job in progress
    // as they come.
    void start() {
        if (started) return;
        started = true;
        try {
            std::thread([this] {
                launch(1, partWorkers() - 1);
                helper();
            }).detach();
        } catch (std::system_error const&) {
        }
    }

    // Thread t (from 1) starts threads 2t and 2t + 1, so that starting them
    // costs the caller one thread start; a thread that does not start leaves
    // its subtree out.
    void launch(std::size_t t, std::size_t total) {
        for (std::size_t c = 2 * t; c <= 2 * t + 1 && c <= total; ++c) {
            try {
                std::thread([this, c, total] {
                    launch(c, total);
                    helper();
                }).detach();
            } catch (std::system_error const&) {
            }
        }
    }
};

Pool& pool() {
    // Never destroyed: its threads wait on it until the process ends.
    static Pool* const p = new Pool;
    return *p;
}

}  // namespace

void startPartWorkers() {
    if (partWorkers() < 2) return;
    Pool& p = pool();
    std::lock_guard const guard(p.lock);
    p.start();
}

std::size_t partWorkers() {
    static std::size_t const workers = 1 + std::min(allowedCpus() - 1, kMaxHelpers);
    return workers;
}

std::size_t availablePartHelpers() {
    if (partWorkers() < 2) return 0;
    {
        Pool& p = pool();
        std::lock_guard const guard(p.lock);
        if (p.job != nullptr) return 0;
    }
    return std::min(partWorkers() - 1, idleCpus());
}

void runParts(PartJob& job, std::size_t count, std::size_t chunk) {
    chunk = std::max<std::size_t>(chunk, 1);
    std::size_t const chunks = count / chunk + (count % chunk != 0 ? 1 : 0);
    std::size_t helpers = std::min(partWorkers() - 1, chunks > 0 ? chunks - 1 : 0);
    if (helpers > 0) helpers = std::min(helpers, idleCpus());
    Job j(job, count, chunk);
    Pool& p = pool();
    bool posted = false;
    if (helpers > 0) {
        std::lock_guard const guard(p.lock);
        if (p.job == nullptr) {
            p.start();
            j.helpersLeft = helpers;
            p.job = &j;
            ++p.generation;
            posted = true;
        }
    }
    if (!posted) {
        for (std::size_t part = 0; part < count; ++part) job.runPart(0, part);
        return;
    }
    p.posted.notify_all();
    j.work(0);
    {
        // No helper joins from now on; those inside leave once the parts run out.
        std::unique_lock guard(p.lock);
        p.job = nullptr;
        p.left.wait(guard, [&] { return j.inside == 0; });
    }
    if (j.error) std::rethrow_exception(j.error);
}

}  // namespace ca::utils
