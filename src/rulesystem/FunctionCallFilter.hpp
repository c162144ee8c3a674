// The call filter of the input-count methods, and the comparison result it
// tests.
#pragma once

#include <cstdint>

#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/FunctionCall.hpp"

namespace ca::rulesystem {

// How a given value compares with a count.
enum class CompareValueResult : std::uint32_t {
    Less = 0,     // the value is smaller than the count
    Equal = 1,
    Greater = 2,  // the value is larger than the count
};

class FunctionCallFilter : public FilterWithCondition<FunctionCall> {
public:
    using FilterWithCondition<FunctionCall>::FilterWithCondition;
};

}  // namespace ca::rulesystem
