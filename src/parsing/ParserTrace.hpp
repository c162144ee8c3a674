// Debug traces of the parser: 8-bit text to the parsing logger at level 8.
// They never change a result.
#pragma once

#include <string_view>

namespace ca::core {

void traceText(std::string_view text);
[[gnu::format(printf, 1, 2)]] void traceLine(const char* format, ...);

}  // namespace ca::core

// Inside the parser: writes when tracing was on at the start of the parse.
#define PARSER_TRACE(...)                            \
    do {                                             \
        if (trace_) ::ca::core::traceLine(__VA_ARGS__); \
    } while (0)
