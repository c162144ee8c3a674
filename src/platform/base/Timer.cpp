#include "platform/base/Timer.hpp"

#include <mutex>

namespace ca::astapi {

namespace {
std::mutex& sinkMutex() { static std::mutex m; return m; }
Timer::Sink& startSink() { static Timer::Sink s; return s; }
Timer::EndSink& endSink() { static Timer::EndSink s; return s; }
}  // namespace

Timer::Timer(std::string name) : name_(std::move(name)), start_(std::chrono::steady_clock::now()) {
    std::lock_guard lock(sinkMutex());
    if (startSink()) startSink()(name_);
}

Timer::~Timer() {
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::lock_guard lock(sinkMutex());
    if (endSink()) endSink()(name_, s);
}

void Timer::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    startSink() = std::move(sink);
}

void Timer::setEndSink(EndSink sink) {
    std::lock_guard lock(sinkMutex());
    endSink() = std::move(sink);
}

}  // namespace ca::astapi
