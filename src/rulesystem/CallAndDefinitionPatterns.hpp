// Two chains offered to rule files: the names of the definitions of one
// function, and one name-value parameter's name in the calls of one function.
#pragma once

#include <memory>
#include <string>

#include "core/IdKey.hpp"
#include "rulesystem/Expression.hpp"
#include "rulesystem/Identifier.hpp"

namespace ca::rulesystem {

// The name node of every FUNCTION and PROTO named name.
std::shared_ptr<Identifier> createNameOfFunctionOrMethod(ca::core::IdKey name);
// The name argument of the name-value pair called parameter (ignoring case)
// in every call of function.
std::shared_ptr<Expression> createCallParameter(const ca::core::IdKey& function, const std::u16string& parameter);

}  // namespace ca::rulesystem
