// The shared work queue of a run over many files: worker threads take the
// largest waiting file first, and each file's result is handed on in the
// files' own order as soon as it and every file before it are done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace ca::clients {

struct FileQueueLimits {
    // Files after the last one handed on that may be started; it bounds the
    // finished results held at once.
    std::size_t window = 1024;
    // Files above this size run one at a time.
    std::uint64_t largeFileBytes = std::uint64_t{1} << 20;
    // Source bytes of the other files in flight together; a file that does
    // not fit waits, unless no other such file is in flight.
    std::uint64_t smallBytesInFlight = std::uint64_t{8} << 20;
    // The cost model of workersFor, in source bytes: the fixed cost of one
    // file, and the work that pays for starting one more worker (its thread
    // and analyzer; with fileCostBytes near 30 us of work, about 0.4 ms).
    std::uint64_t fileCostBytes = 160;
    std::uint64_t workerCostBytes = std::uint64_t{2} << 10;
};

// How many workers the files are worth, at most `cores`: one per
// workerCostBytes of estimated work (each file its size plus fileCostBytes),
// at least one, and no more than there are files.
std::size_t workersFor(const std::vector<std::uint64_t>& sizes, std::size_t cores, const FileQueueLimits& limits);

// Runs analyse(worker, index) for every index of sizes on `workers` threads
// (worker 0 is the calling thread; each worker number is used by one thread
// only), and emit(index) for every index in ascending order, one call at a
// time, each after analyse(index) has returned. Neither may throw. Returns
// when everything is emitted. retire(worker), when given, runs on each
// worker's own thread once that worker gets no more files, so workers can
// release what they hold in parallel; it may not throw either.
void runFileQueue(const std::vector<std::uint64_t>& sizes, std::size_t workers, const FileQueueLimits& limits,
                  const std::function<void(std::size_t worker, std::size_t index)>& analyse,
                  const std::function<void(std::size_t index)>& emit,
                  const std::function<void(std::size_t worker)>& retire = {});

// What runFiles calls. Every call but size and prepare is made as runFileQueue
// makes it; none may throw.
struct FileQueueCalls {
    // The size of a file as the queue orders it (0 when it cannot be told).
    // The workers ask for the sizes in parallel before any file starts.
    std::function<std::uint64_t(std::size_t index)> size;
    // Once on each worker's own thread before its first file, while sizes
    // may still be found (worker 0 before it finds any); not called for a
    // worker that would find every file taken already.
    std::function<void(std::size_t worker)> prepare;
    std::function<void(std::size_t worker, std::size_t index)> analyse;
    std::function<void(std::size_t index)> emit;
    // After the last emit of a run of emits with no further file ready.
    std::function<void()> drained;
    std::function<void(std::size_t worker)> retire;
};

// Runs `count` files as runFileQueue does, on workers started at once and
// sized from the number of files (workersFor with every size 0); once the
// sizes are known, more workers start if workersFor wants more. The calling
// thread is worker 0. Returns when everything is emitted.
void runFiles(std::size_t count, std::size_t cores, const FileQueueLimits& limits, const FileQueueCalls& calls);

}  // namespace ca::clients
