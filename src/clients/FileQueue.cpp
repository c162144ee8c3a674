// The shared work queue of a run over many files.
#include "clients/FileQueue.hpp"

#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace ca::clients {

namespace {

struct Waiting {
    std::uint64_t size;
    std::size_t index;
};

// Largest first; among equal sizes the earlier file.
struct LargestFirst {
    bool operator()(const Waiting& a, const Waiting& b) const {
        return a.size != b.size ? a.size > b.size : a.index < b.index;
    }
};

class FileQueue {
public:
    FileQueue(const std::vector<std::uint64_t>& sizes, const FileQueueLimits& limits,
              const std::function<void(std::size_t, std::size_t)>& analyse,
              const std::function<void(std::size_t)>& emit, const std::function<void()>* drained = nullptr)
        : sizes_(sizes),
          limits_(limits),
          analyse_(analyse),
          emit_(emit),
          drained_(drained != nullptr && *drained ? drained : nullptr),
          done_(sizes.size(), 0) {
        limits_.window = std::max<std::size_t>(limits_.window, 1);
    }

    // Once the sizes are known and before any work: when no bound can ever
    // hold a file back (every file inside the window, none large, all of
    // them within the small-file budget together), the order of the files
    // is fixed now and the workers take them through one counter, without
    // the lock.
    void plan() {
        if (sizes_.size() > limits_.window) return;
        std::uint64_t total = 0;
        for (const std::uint64_t size : sizes_) {
            if (size > limits_.largeFileBytes || size > limits_.smallBytesInFlight - total) return;
            total += size;
        }
        order_.resize(sizes_.size());
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        std::sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
            return LargestFirst{}(Waiting{sizes_[a], a}, Waiting{sizes_[b], b});
        });
        ready_ = std::vector<std::atomic<bool>>(sizes_.size());
        fixed_.store(true, std::memory_order_release);
    }

    // True once every file has been taken by a worker: no worker starts
    // another.
    bool allTaken() {
        if (fixed_.load(std::memory_order_acquire)) return next_.load(std::memory_order_relaxed) >= order_.size();
        std::lock_guard lock(mutex_);
        return admitted_ == sizes_.size() && large_.empty() && small_.empty();
    }

    void work(std::size_t worker) {
        if (fixed_.load(std::memory_order_acquire)) {
            workFixed(worker);
            return;
        }
        std::unique_lock lock(mutex_);
        for (;;) {
            admit();
            Waiting file{};
            bool large = false;
            if (!take(file, large)) {
                if (admitted_ == sizes_.size() && large_.empty() && small_.empty()) return;
                ++sleepers_;
                changed_.wait(lock);
                --sleepers_;
                continue;
            }
            lock.unlock();
            analyse_(worker, file.index);
            lock.lock();
            if (large) largeBusy_ = false;
            else smallBytes_ -= file.size;
            done_[file.index] = 1;
            emitReady(lock);
            if (sleepers_ > 0) changed_.notify_all();
        }
    }

private:
    void workFixed(std::size_t worker) {
        const std::size_t count = order_.size();
        for (;;) {
            const std::size_t k = next_.fetch_add(1, std::memory_order_relaxed);
            if (k >= count) return;
            const std::size_t index = order_[k];
            analyse_(worker, index);
            ready_[index].store(true);
            emitReadyFixed();
        }
    }

    // As emitReady, with a flag for the one emitting thread. A file that
    // becomes ready while another thread holds the flag is seen by that
    // thread when it looks again after letting the flag go.
    void emitReadyFixed() {
        const std::size_t count = order_.size();
        for (;;) {
            if (emittingFixed_.exchange(true)) return;
            std::size_t next = emittedFixed_.load(std::memory_order_relaxed);
            for (;;) {
                bool any = false;
                while (next < count && ready_[next].load()) {
                    emit_(next);
                    ++next;
                    any = true;
                }
                emittedFixed_.store(next, std::memory_order_relaxed);
                if (!any || drained_ == nullptr) break;
                (*drained_)();
            }
            emittingFixed_.store(false);
            if (next >= count || !ready_[next].load()) return;
        }
    }

    // Files inside the window become waiting files.
    void admit() {
        const std::size_t end = std::min(sizes_.size(), emitted_ + limits_.window);
        for (; admitted_ < end; ++admitted_) {
            const Waiting w{sizes_[admitted_], admitted_};
            (w.size > limits_.largeFileBytes ? large_ : small_).insert(w);
        }
    }

    // The next file a worker may start, if any.
    bool take(Waiting& file, bool& large) {
        if (!largeBusy_ && !large_.empty()) {
            file = *large_.begin();
            large_.erase(large_.begin());
            largeBusy_ = true;
            large = true;
            return true;
        }
        if (small_.empty()) return false;
        auto it = small_.begin();
        if (smallBytes_ > 0) {
            // The largest file that still fits.
            const std::uint64_t room =
                limits_.smallBytesInFlight > smallBytes_ ? limits_.smallBytesInFlight - smallBytes_ : 0;
            it = small_.lower_bound(Waiting{room, 0});
            if (it == small_.end()) return false;
        }
        file = *it;
        small_.erase(it);
        smallBytes_ += file.size;
        large = false;
        return true;
    }

    // Hands on the finished files at the front; one thread at a time, the
    // lock released around each call. Files finished while drained_ runs are
    // handed on by the same thread.
    void emitReady(std::unique_lock<std::mutex>& lock) {
        if (emitting_) return;
        emitting_ = true;
        for (;;) {
            bool any = false;
            while (emitted_ < sizes_.size() && done_[emitted_]) {
                const std::size_t index = emitted_;
                lock.unlock();
                emit_(index);
                lock.lock();
                ++emitted_;
                any = true;
            }
            if (!any || drained_ == nullptr) break;
            lock.unlock();
            (*drained_)();
            lock.lock();
        }
        emitting_ = false;
    }

    const std::vector<std::uint64_t>& sizes_;
    FileQueueLimits limits_;
    const std::function<void(std::size_t, std::size_t)>& analyse_;
    const std::function<void(std::size_t)>& emit_;
    const std::function<void()>* drained_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<Waiting, LargestFirst> large_;
    std::set<Waiting, LargestFirst> small_;
    std::vector<char> done_;
    std::size_t admitted_ = 0;
    std::size_t emitted_ = 0;
    std::size_t sleepers_ = 0;
    std::uint64_t smallBytes_ = 0;
    bool largeBusy_ = false;
    bool emitting_ = false;
    // The order fixed by plan, and the state of its lock-free run.
    std::atomic<bool> fixed_{false};
    std::vector<std::size_t> order_;
    std::vector<std::atomic<bool>> ready_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> emittedFixed_{0};
    std::atomic<bool> emittingFixed_{false};
};

// Makes the calling thread's malloc heap, which its first allocation makes
// otherwise. Making it changes the memory map and may wait for the map's
// lock: a worker does it before it claims a size, since every worker waits
// for the last size. Each later growth of the heap is an mprotect that takes
// that lock for writing, so workers starting together queue behind one
// another: the command line sets malloc's top pad, which a new heap gets
// as room in the same step, large enough for an analyzer and its first
// files. The pages themselves come on first use (given in advance, they held
// the lock while threads being started waited for it).
void makeThreadHeap() {
    // Through a volatile pointer: a malloc freed unused may be left out.
    void* volatile block = std::malloc(1);
    std::free(block);
}

// Gives the calling thread a table of open files of its own, a copy of the
// process's: files opened and closed on one thread then take no lock shared
// with the other workers. Standard input, output and error stay shared.
void ownFileTable() {
#if defined(__linux__)
    // On failure the thread keeps the shared table.
    (void)::unshare(CLONE_FILES);
#endif
}

// A worker thread that starts away from the CPU of the thread starting it.
// A new thread is often queued on its parent's CPU when no CPU is idle, and
// there it waits while the parent goes on working, often for milliseconds;
// the starting CPU is left out of its CPUs until it runs, and then it may
// run anywhere the process may.
class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread() {
        if (started_) std::terminate();
    }

    // Runs body on a new thread, on the stack given or else on one of its
    // own; throws std::system_error when none starts.
    void start(std::function<void()> body, void* stack = nullptr, std::size_t stackBytes = 0) {
        body_ = std::move(body);
        pthread_attr_t attr;
        if (int const rc = ::pthread_attr_init(&attr); rc != 0) throw std::system_error(rc, std::generic_category());
        if (stack != nullptr) ::pthread_attr_setstack(&attr, stack, stackBytes);
#if defined(__linux__)
        const int cpu = ::sched_getcpu();
        if (cpu >= 0 && cpu < CPU_SETSIZE && ::sched_getaffinity(0, sizeof cpus_, &cpus_) == 0 &&
            CPU_ISSET(cpu, &cpus_) && CPU_COUNT(&cpus_) > 1) {
            cpu_set_t away = cpus_;
            CPU_CLR(cpu, &away);
            away_ = ::pthread_attr_setaffinity_np(&attr, sizeof away, &away) == 0;
        }
#endif
        const int rc = ::pthread_create(&thread_, &attr, &WorkerThread::run, this);
        ::pthread_attr_destroy(&attr);
        if (rc != 0) throw std::system_error(rc, std::generic_category());
        started_ = true;
    }

    bool joinable() const { return started_; }

    void join() {
        ::pthread_join(thread_, nullptr);
        started_ = false;
    }

private:
    static void* run(void* self) {
        auto* const worker = static_cast<WorkerThread*>(self);
#if defined(__linux__)
        if (worker->away_) ::pthread_setaffinity_np(::pthread_self(), sizeof worker->cpus_, &worker->cpus_);
#endif
        worker->body_();
        return nullptr;
    }

    std::function<void()> body_;
    pthread_t thread_{};
#if defined(__linux__)
    cpu_set_t cpus_{};
#endif
    bool away_ = false;
    bool started_ = false;
};

// The stacks of a run's workers, in one mapping made before any worker
// starts, each the size a thread gets by default: a thread started on one
// maps no stack of its own, so starting the later workers waits less for
// the memory-map lock that the workers already running take. Its guard
// page is set when the stack is handed out, as a guard marker in the page
// table where the kernel has them: that splits no mapping, so it takes the
// memory-map lock only for reading.
class WorkerStacks {
public:
    explicit WorkerStacks(std::size_t count) {
#if defined(__linux__)
        pthread_attr_t attr;
        std::size_t bytes = 0;
        if (count == 0 || ::pthread_getattr_default_np(&attr) != 0) return;
        ::pthread_attr_getstacksize(&attr, &bytes);
        ::pthread_attr_destroy(&attr);
        constexpr std::size_t kPage = 4096;
        bytes = std::max<std::size_t>((bytes + kPage - 1) / kPage * kPage, std::size_t{1} << 20);
        stride_ = bytes + kPage;
        void* p = ::mmap(nullptr, stride_ * count, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (p == MAP_FAILED) return;
        base_ = static_cast<unsigned char*>(p);
        count_ = count;
#else
        (void)count;
#endif
    }
    WorkerStacks(const WorkerStacks&) = delete;
    WorkerStacks& operator=(const WorkerStacks&) = delete;
    ~WorkerStacks() {
#if defined(__linux__)
        if (base_ != nullptr) ::munmap(base_, stride_ * count_);
#endif
    }

    // Stack i with a guard page below it, or null (the thread then gets
    // one of its own). Each stack is handed out once.
    void* stack(std::size_t i) {
#if defined(__linux__)
        if (base_ == nullptr || i >= count_) return nullptr;
        unsigned char* const guard = base_ + i * stride_;
        if (::madvise(guard, 4096, kGuardInstall) != 0 && ::mprotect(guard, 4096, PROT_NONE) != 0) return nullptr;
        return guard + 4096;
#else
        (void)i;
        return nullptr;
#endif
    }
    std::size_t bytes() const { return stride_ - 4096; }

private:
#if defined(__linux__)
#if defined(MADV_GUARD_INSTALL)
    static constexpr int kGuardInstall = MADV_GUARD_INSTALL;
#else
    static constexpr int kGuardInstall = 102;
#endif
#endif
    unsigned char* base_ = nullptr;
    std::size_t stride_ = 0;
    std::size_t count_ = 0;
};

// The sizes of a run's files, found by its workers together in chunks taken
// from a shared counter. Each size is found once, by the worker that claims
// it: once every chunk is handed out, workers still waiting claim the sizes
// other workers have not reached yet, so a worker held off its CPU in the
// middle of a chunk does not keep the others waiting.
class Sizing {
public:
    // known runs once, on the thread that finds the last size (here when
    // there is none to find), before any waiting thread goes on.
    Sizing(const std::function<std::uint64_t(std::size_t)>& size, std::vector<std::uint64_t>& sizes,
           std::size_t workers, const std::function<void()>& known)
        : size_(size),
          sizes_(sizes),
          known_(known),
          claimed_(size ? sizes.size() : 0),
          left_(claimed_.size()),
          ready_(left_ == 0),
          readyFlag_(ready_) {
        chunk_ = std::clamp<std::size_t>(sizes.size() / (std::max<std::size_t>(workers, 1) * 8), 1, 64);
        if (ready_) known_();
    }

    // Finds sizes until every size is claimed.
    void help() {
        if (!size_) return;
        const std::size_t count = sizes_.size();
        for (;;) {
            const std::size_t first = next_.fetch_add(chunk_, std::memory_order_relaxed);
            if (first >= count) break;
            const std::size_t last = std::min(count, first + chunk_);
            std::size_t found = 0;
            for (std::size_t i = first; i < last; ++i) found += sizeIfUnclaimed(i);
            finished(found);
        }
        // From the far end: a chunk's holder works from its near end, so the
        // two meet instead of racing for the same sizes.
        for (std::size_t i = count; i-- > 0 && left_.load(std::memory_order_relaxed) != 0;) finished(sizeIfUnclaimed(i));
    }

    // Returns once every size is known. The last sizes are usually a few
    // system calls away: a short spin spares the sleep and the wake-up,
    // which on a busy machine can cost a whole time slice.
    void wait() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        for (unsigned spin = 1; !readyFlag_.load(std::memory_order_acquire); ++spin) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            if (spin % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
        }
        if (readyFlag_.load(std::memory_order_acquire)) return;
        std::unique_lock lock(mutex_);
        allKnown_.wait(lock, [this] { return ready_; });
    }

private:
    std::size_t sizeIfUnclaimed(std::size_t i) {
        if (claimed_[i].load(std::memory_order_relaxed) || claimed_[i].exchange(true, std::memory_order_relaxed))
            return 0;
        sizes_[i] = size_(i);
        return 1;
    }

    // Counts sizes found; the thread that finds the last one (whose count
    // reaches zero sees every size written before) makes them known.
    void finished(std::size_t found) {
        if (found == 0 || left_.fetch_sub(found, std::memory_order_acq_rel) != found) return;
        known_();
        {
            std::lock_guard lock(mutex_);
            ready_ = true;
        }
        readyFlag_.store(true, std::memory_order_release);
        allKnown_.notify_all();
    }

    const std::function<std::uint64_t(std::size_t)>& size_;
    std::vector<std::uint64_t>& sizes_;
    const std::function<void()>& known_;
    std::vector<std::atomic<bool>> claimed_;
    std::size_t chunk_ = 1;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> left_;
    std::mutex mutex_;
    std::condition_variable allKnown_;
    bool ready_;
    std::atomic<bool> readyFlag_;
};

}  // namespace

std::size_t workersFor(const std::vector<std::uint64_t>& sizes, std::size_t cores, const FileQueueLimits& limits) {
    const std::uint64_t perWorker = std::max<std::uint64_t>(limits.workerCostBytes, 1);
    std::uint64_t work = 0;
    for (const std::uint64_t size : sizes) {
        const std::uint64_t cost = size > UINT64_MAX - limits.fileCostBytes ? UINT64_MAX : size + limits.fileCostBytes;
        work = cost > UINT64_MAX - work ? UINT64_MAX : work + cost;
    }
    const std::uint64_t worth = work / perWorker + (work % perWorker != 0 ? 1 : 0);
    std::size_t n = std::min<std::uint64_t>({worth, cores, sizes.size()});
    return std::max<std::size_t>(n, 1);
}

void runFileQueue(const std::vector<std::uint64_t>& sizes, std::size_t workers, const FileQueueLimits& limits,
                  const std::function<void(std::size_t, std::size_t)>& analyse,
                  const std::function<void(std::size_t)>& emit, const std::function<void(std::size_t)>& retire) {
    FileQueue queue(sizes, limits, analyse, emit);
    queue.plan();
    workers = std::max<std::size_t>(1, std::min(workers, sizes.size()));
    std::vector<std::thread> threads;
    threads.reserve(workers - 1);
    for (std::size_t w = 1; w < workers; ++w) {
        threads.emplace_back([&queue, &retire, w] {
            makeThreadHeap();
            queue.work(w);
            if (retire) retire(w);
        });
    }
    queue.work(0);
    if (retire) retire(0);
    for (std::thread& t : threads) t.join();
}

}  // namespace ca::clients

namespace ca::clients {

void runFiles(std::size_t count, std::size_t cores, const FileQueueLimits& limits, const FileQueueCalls& calls) {
    std::vector<std::uint64_t> sizes(count, 0);
    // Before the sizes are known only the fixed cost of each file counts.
    const std::size_t first = workersFor(sizes, cores, limits);
    FileQueue queue(sizes, limits, calls.analyse, calls.emit, &calls.drained);
    const std::size_t workerCount = std::max<std::size_t>(1, std::min(cores, count));
    // Worker w > 0 runs on stack w - 1. Made before the threads, it outlives
    // them even when a failed start ends the run early.
    WorkerStacks stacks(workerCount - 1);
    // Room for every worker workersFor may want: the vector never grows
    // while threads store into it.
    std::vector<WorkerThread> threads(workerCount);
    const std::function<void()> known = [&queue] { queue.plan(); };
    Sizing sizing(calls.size, sizes, first, known);
    auto finish = [&](std::size_t w) {
        queue.work(w);
        if (calls.retire) calls.retire(w);
    };
    // The first workers start in a tree: worker w starts 2w+1 and 2w+2, so
    // starting them takes a few thread starts one after another instead of
    // one per worker. A parent's number is below its children's, so joining
    // in order finds every thread stored.
    std::function<void(std::size_t)> startChildren = [&](std::size_t w) {
        for (std::size_t c = 2 * w + 1; c <= 2 * w + 2 && c < first; ++c) {
            threads[c].start([&, c] {
                startChildren(c);
                ownFileTable();
                makeThreadHeap();
                sizing.help();
                // A worker that would find no file left does not prepare.
                if (!queue.allTaken() && calls.prepare) calls.prepare(c);
                sizing.wait();
                finish(c);
            }, stacks.stack(c - 1), stacks.bytes());
        }
    };
    startChildren(0);
    // The first worker prepares while the others find the sizes: the first
    // analyzer also makes what the later ones share.
    if (calls.prepare && count > 0) calls.prepare(0);
    sizing.help();
    sizing.wait();
    const std::size_t all = std::min(threads.size(), std::max(first, workersFor(sizes, cores, limits)));
    for (std::size_t w = first; w < all; ++w) {
        threads[w].start([&, w] {
            ownFileTable();
            if (!queue.allTaken() && calls.prepare) calls.prepare(w);
            finish(w);
        }, stacks.stack(w - 1), stacks.bytes());
    }
    finish(0);
    for (WorkerThread& t : threads)
        if (t.joinable()) t.join();
}

}  // namespace ca::clients
