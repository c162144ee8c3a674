// Diagnostic loggers over Boost.Log severity loggers. A logger writes a
// record only when the level shares a bit with the low 15 bits of its mask
// and logging is enabled in the core; the mask is set from outside (tests,
// developer tools), never by the analyser.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace foundation::log {

class basic_diagnostic_logger {
public:
    explicit basic_diagnostic_logger(std::string name);
    ~basic_diagnostic_logger();
    basic_diagnostic_logger(const basic_diagnostic_logger&) = delete;
    basic_diagnostic_logger& operator=(const basic_diagnostic_logger&) = delete;

    const std::string& name() const { return name_; }
    std::uint32_t mask() const { return mask_.load(std::memory_order_relaxed); }
    void setMask(std::uint32_t m) { mask_.store(m, std::memory_order_relaxed); }
    bool isEnabled(std::uint32_t level) const { return (mask() & level & 0x7fffu) != 0; }

    // Writes one record at the level when enabled.
    void write(std::uint32_t level, std::string_view text);

private:
    std::string name_;
    std::atomic<std::uint32_t> mask_{0};
    std::mutex lock_;
    // The Boost.Log source behind it; only Log.cpp sees Boost.Log.
    struct Source;
    std::unique_ptr<Source> source_;
};

}  // namespace foundation::log

// Writes a trace when its level is enabled; the text expression is only
// evaluated then.
#define VLINT_TRACE(logger, level, text)                       \
    do {                                                       \
        if ((logger).isEnabled(level)) (logger).write((level), (text)); \
    } while (0)
