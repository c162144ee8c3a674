// The process-wide background thread that gives node pools' fresh pages their
// memory before the pools reach them, so the analysing thread takes no fault.
#pragma once

#include <cstddef>

namespace ca::core::detail {

// Queues [begin, begin + bytes) to be given its memory on the background
// thread, started on the first request. Advice only: whatever is not ready
// when it is used faults as usual, and nothing happens where the system
// refuses. owner tags the request for cancelPopulate.
void populateAhead(const void* owner, void* begin, std::size_t bytes);
// Drops owner's queued requests and waits for the step in progress of one:
// afterwards nothing of owner's is touched, so its memory may be unmapped.
void cancelPopulate(const void* owner);

// For tests: whether the thread was started; waits until every queued
// request is done; holds queued requests back while held.
bool populatorStarted();
void waitPopulated();
void holdPopulator(bool held);

}  // namespace ca::core::detail
