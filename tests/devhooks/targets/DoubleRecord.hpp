// What the stand-in developer library received at load, read by the load
// test through the library's "devtoolsDoubleRecord".
#pragma once

#include <cstdint>
#include <string>

#include "devhooks/DeveloperHooks.hpp"

struct DoubleRecord {
    std::string order;  // one letter per setter call: P, F, C
    PrettyPrintASTBridge* prettyPrint = nullptr;
    DuplicateFinderBridge* finder = nullptr;
    ASTDataCollector* collector = nullptr;
    // Filled when the environment names a file to use at once: what each
    // hook gave for it inside its setter, "threw" when it threw.
    std::u16string printedAtOnce;
    std::size_t chunksAtOnce = 0;
    std::uint64_t countAtOnce = 0;
    std::string failure;
};

// The environment variable naming the file the setters use at once.
inline constexpr const char* kCallAtOnceVariable = "VLINT_DEVTOOLS_DOUBLE_FILE";

using DoubleRecordQuery = DoubleRecord* (*)();
