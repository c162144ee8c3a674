// A named timer around a stage or a lazily built analysis. The elapsed time
// is recorded when the timer ends, also when an exception passes. A test
// sink, when installed, receives the name of every timer as it starts.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace ca::astapi {

class Timer {
public:
    explicit Timer(std::string name);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& name() const { return name_; }

    // Receives each timer's name when it starts; an empty function removes
    // the sink. Process-wide; for tests and profiling.
    using Sink = std::function<void(const std::string& name)>;
    static void setSink(Sink sink);
    // Receives (name, seconds) when a timer ends.
    using EndSink = std::function<void(const std::string& name, double seconds)>;
    static void setEndSink(EndSink sink);

private:
    std::string name_;
    std::chrono::steady_clock::time_point start_{};
    bool timed_ = false;
};

}  // namespace ca::astapi
