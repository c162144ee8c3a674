// The background thread that populates node pool pages ahead of their use.
#include "core/TreeNodePoolPopulator.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ca::core::detail {

namespace {

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
constexpr bool kCanPopulate = true;
#else
constexpr bool kCanPopulate = false;
#endif

// A request is done in steps of this size, so a cancel waits for one at most.
constexpr std::size_t kStep = std::size_t{2} << 20;

struct Request {
    const void* owner;
    unsigned char* begin;
    std::size_t bytes;
};

struct Populator {
    std::mutex lock;
    std::condition_variable work;  // a request was queued or the hold lifted
    std::condition_variable idle;  // a step ended
    std::deque<Request> queue;
    const void* busy = nullptr;    // owner of the step in progress
    bool started = false;
    bool held = false;
    // Set when the thread cannot start or the system refuses to populate.
    std::atomic<bool> off{!kCanPopulate};

    void run();
};

Populator& populator() {
    // Never destroyed: the thread waits on it until the process ends.
    static Populator* const p = new Populator;
    return *p;
}

// False when the system does not populate on request at all.
bool populate(unsigned char* at, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (::madvise(at, bytes, MADV_POPULATE_WRITE) == 0) return true;
    return errno != EINVAL && errno != ENOSYS && errno != EPERM;
#else
    (void)at;
    (void)bytes;
    return false;
#endif
}

void Populator::run() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        work.wait(guard, [this] { return !held && !queue.empty(); });
        Request& r = queue.front();
        unsigned char* const at = r.begin;
        const std::size_t step = std::min(r.bytes, kStep);
        const void* const owner = r.owner;
        r.begin += step;
        r.bytes -= step;
        if (r.bytes == 0) queue.pop_front();
        busy = owner;
        guard.unlock();
        const bool ok = populate(at, step);
        guard.lock();
        busy = nullptr;
        if (!ok) {
            off.store(true, std::memory_order_relaxed);
            queue.clear();
        }
        idle.notify_all();
    }
}

}  // namespace

void populateAhead(const void* owner, void* begin, std::size_t bytes) {
    Populator& p = populator();
    if (bytes == 0 || p.off.load(std::memory_order_relaxed)) return;
    {
        const std::lock_guard<std::mutex> guard(p.lock);
        if (!p.started) {
            try {
                std::thread([&p] { p.run(); }).detach();
                p.started = true;
            } catch (...) {
                // No thread: every page faults on its user as before.
                p.off.store(true, std::memory_order_relaxed);
                return;
            }
        }
        p.queue.push_back(Request{owner, static_cast<unsigned char*>(begin), bytes});
    }
    p.work.notify_one();
}

void cancelPopulate(const void* owner) {
    Populator& p = populator();
    std::unique_lock<std::mutex> guard(p.lock);
    std::erase_if(p.queue, [owner](const Request& r) { return r.owner == owner; });
    p.idle.wait(guard, [&p, owner] { return p.busy != owner; });
}

bool populatorStarted() {
    Populator& p = populator();
    const std::lock_guard<std::mutex> guard(p.lock);
    return p.started;
}

void waitPopulated() {
    Populator& p = populator();
    std::unique_lock<std::mutex> guard(p.lock);
    p.idle.wait(guard, [&p] { return p.busy == nullptr && (p.queue.empty() || p.held || !p.started); });
}

void holdPopulator(bool held) {
    Populator& p = populator();
    {
        const std::lock_guard<std::mutex> guard(p.lock);
        p.held = held;
    }
    p.work.notify_one();
}

}  // namespace ca::core::detail
