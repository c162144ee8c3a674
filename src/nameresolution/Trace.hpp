// Debug traces of the name linker on channel 8 of "ca::vlint::core"; no text
// is built unless the channel is on.
#pragma once

#include <string>
#include <string_view>

#include "core/Loggers.hpp"

namespace ca::core {

constexpr std::uint32_t kLinkerTraceChannel = 8;

inline bool coreTraceEnabled() { return isTraceChannelEnabled(ca::globals::coreLogger(), kLinkerTraceChannel); }
inline void traceText(std::string const& text) { ca::globals::coreLogger().write(kLinkerTraceChannel, text); }
std::string narrow(std::u16string_view text);

}  // namespace ca::core
