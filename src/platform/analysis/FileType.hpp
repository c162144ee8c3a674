// Kind of an analysed source file.
#pragma once

#include <cstdint>

namespace ca {

enum FileType : std::uint32_t {
    Script = 0,
    FunctionFile = 1,
    ClassDefinitionFile = 2,
    Undetermined = 3,
};

}  // namespace ca
