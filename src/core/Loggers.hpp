// The analyser's diagnostic loggers and its load-time constants.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Log.hpp"

namespace ca::globals {

// The text of the identifier nodes the syntax-tree builder makes.
const std::u16string& ans();

foundation::log::basic_diagnostic_logger& coreLogger();            // "ca::vlint::core"
foundation::log::basic_diagnostic_logger& driverLogger();          // "ca::vlint::driver"
foundation::log::basic_diagnostic_logger& pathLogger();            // "ca::path" (level 4)
foundation::log::basic_diagnostic_logger& messagegenLogger();      // "ca::vlint::messagegen"
foundation::log::basic_diagnostic_logger& messagingLogger();       // "ca::vlint::messaging"
foundation::log::basic_diagnostic_logger& nameresolutionLogger();  // "ca::vlint::nameresolution"
foundation::log::basic_diagnostic_logger& parsingLogger();         // "ca::vlint::parsing"
foundation::log::basic_diagnostic_logger& rulesystemLogger();      // "ca::vlint::rulesystem"

constexpr unsigned kTraceLevel = 8;

}  // namespace ca::globals

namespace ca::core {

// Whether the logger's mask shares a bit with the channel bits; only the low
// 15 bits count.
inline bool isTraceChannelEnabled(std::uint32_t mask, std::uint32_t channels) {
    return (mask & channels & 0x7fffu) != 0;
}
inline bool isTraceChannelEnabled(const foundation::log::basic_diagnostic_logger& logger, std::uint32_t channels) {
    return isTraceChannelEnabled(logger.mask(), channels);
}

}  // namespace ca::core

namespace ca::globals {
constexpr unsigned kPathTraceLevel = 4;

// Makes the constant and the eight loggers, in this order, where they do not
// exist yet. Runs at load; the developer hooks call it before they register,
// so a hook called at once finds every global made.
void createLoadTimeGlobals();

}  // namespace ca::globals
