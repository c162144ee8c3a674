/*
 * Formats printf-style traces into a stack buffer and passes them to the parsing logger.
 */
#include "parsing/ParserTrace.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/Loggers.hpp"

namespace ca::core {

void traceText(std::string_view text) { ca::globals::parsingLogger().write(ca::globals::kTraceLevel, text); }

void traceLine(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters plus terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    traceText(buffer);
}

}  // namespace ca::core
