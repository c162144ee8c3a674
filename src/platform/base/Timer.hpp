// A named timer around a stage or a lazily built analysis. The elapsed time
// is recorded when the timer ends, also when an exception passes. A test
// sink, when installed, receives the name of every timer as it starts.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ca::astapi {

class Timer {
public:
    // The name is a literal: the timer keeps it without a copy, and without a
    // sink does nothing else.
    template <std::size_t N>
    explicit Timer(const char (&name)[N]) : name_(name, N - 1) {
        if (anySink_.load(std::memory_order_relaxed)) startTimed();
    }
    ~Timer() {
        if (anySink_.load(std::memory_order_relaxed)) endTimed();
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    std::string_view name() const { return name_; }

    // Receives each timer's name when it starts; an empty function removes
    // the sink. Process-wide; for tests and profiling.
    using Sink = std::function<void(const std::string& name)>;
    static void setSink(Sink sink);
    // Receives (name, seconds) when a timer ends.
    using EndSink = std::function<void(const std::string& name, double seconds)>;
    static void setEndSink(EndSink sink);

private:
    void startTimed();
    void endTimed();

    // Set while a sink is installed: without one, timers take no lock and
    // read no clock.
    static std::atomic<bool> anySink_;

    std::string_view name_;
    std::chrono::steady_clock::time_point start_{};
    bool timed_ = false;
};

}  // namespace ca::astapi
