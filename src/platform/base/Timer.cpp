// The sinks of the stage timers.
#include "platform/base/Timer.hpp"

#include <mutex>

namespace ca::astapi {

namespace {
std::mutex& sinkMutex() { static std::mutex m; return m; }
Timer::Sink& startSink() { static Timer::Sink s; return s; }
Timer::EndSink& endSink() { static Timer::EndSink s; return s; }
}  // namespace

constinit std::atomic<bool> Timer::anySink_{false};

namespace {
void noteSinks(std::atomic<bool>& any) { any.store(static_cast<bool>(startSink()) || static_cast<bool>(endSink())); }
}  // namespace

// The clock is read only while a sink is installed: most runs have none.
void Timer::startTimed() {
    timed_ = true;
    start_ = std::chrono::steady_clock::now();
    std::lock_guard lock(sinkMutex());
    if (startSink()) startSink()(std::string(name_));
}

void Timer::endTimed() {
    // A sink installed while this timer ran gets zero seconds.
    const double s =
        timed_ ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count() : 0.0;
    std::lock_guard lock(sinkMutex());
    if (endSink()) endSink()(std::string(name_), s);
}

void Timer::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    startSink() = std::move(sink);
    noteSinks(anySink_);
}

void Timer::setEndSink(EndSink sink) {
    std::lock_guard lock(sinkMutex());
    endSink() = std::move(sink);
    noteSinks(anySink_);
}

}  // namespace ca::astapi
