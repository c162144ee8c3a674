#include "platform/base/Timer.hpp"

#include <atomic>
#include <mutex>

namespace ca::astapi {

namespace {
std::mutex& sinkMutex() { static std::mutex m; return m; }
Timer::Sink& startSink() { static Timer::Sink s; return s; }
Timer::EndSink& endSink() { static Timer::EndSink s; return s; }
// Set while a sink is installed: without one, timers on many threads take
// no lock.
std::atomic<bool> anySink{false};
void noteSinks() { anySink.store(static_cast<bool>(startSink()) || static_cast<bool>(endSink())); }
}  // namespace

// The clock is read only while a sink is installed: most runs have none.
Timer::Timer(std::string name) : name_(std::move(name)) {
    if (!anySink.load()) return;
    timed_ = true;
    start_ = std::chrono::steady_clock::now();
    std::lock_guard lock(sinkMutex());
    if (startSink()) startSink()(name_);
}

Timer::~Timer() {
    if (!anySink.load()) return;
    // A sink installed while this timer ran gets zero seconds.
    const double s =
        timed_ ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() : 0.0;
    std::lock_guard lock(sinkMutex());
    if (endSink()) endSink()(name_, s);
}

void Timer::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    startSink() = std::move(sink);
    noteSinks();
}

void Timer::setEndSink(EndSink sink) {
    std::lock_guard lock(sinkMutex());
    endSink() = std::move(sink);
    noteSinks();
}

}  // namespace ca::astapi
