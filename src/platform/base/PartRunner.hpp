// A process-wide pool of threads that runs the independent parts of a job.
#pragma once

#include <cstddef>

namespace ca::utils {

// What a job does with one part. `worker` is the slot of the thread that
// runs it: 0 for the calling thread, below partWorkers() for the others; a
// slot is held by one thread at a time, so state kept per slot needs no lock.
class PartJob {
public:
    virtual void runPart(std::size_t worker, std::size_t part) = 0;

protected:
    ~PartJob() = default;
};

// The slots a job may use: the calling thread and one per CPU the process
// may run on, less one (1 on one CPU).
std::size_t partWorkers();

// Starts the pool's threads, when the process may use more than one CPU and
// they have not been started, without waiting for them: a caller that knows
// a job will come starts them early, so that they are ready for it.
void startPartWorkers();

// The helpers a job posted now would take: idle CPUs, at most
// partWorkers() - 1; 0 while another job holds the pool.
std::size_t availablePartHelpers();

// Runs job.runPart once for each part below count, on the calling thread and
// as many of the pool's threads as there are idle CPUs, which take the parts
// in order, `chunk` at a time. The
// calling thread takes parts too, so a busy or absent pool never delays the
// job: while another job holds the pool, the caller runs every part itself.
// As a loop over the parts in order would, an exception stops the parts
// after it that have not begun, and the exception of the first part that
// threw is rethrown once every part begun has ended.
void runParts(PartJob& job, std::size_t count, std::size_t chunk);

}  // namespace ca::utils
