// Builders of the filter chains that many rules share. They only build:
// the chains are started and pulled per file by the rule evaluation.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/IdKey.hpp"
#include "core/SetterStyle.hpp"
// The chains of function names and call parameters live beside these.
#include "rulesystem/CallAndDefinitionPatterns.hpp"

namespace ca::rulesystem {

class Expression;
class FunctionCall;
class Identifier;
class VariableLastDot;

// Every call of the function.
std::shared_ptr<FunctionCall> createFunctionCall(ca::core::IdKey function);

// The superclass names of all class definitions that are the name.
std::shared_ptr<Identifier> createSuperClassWithName(ca::core::IdKey className);

// The calls with exactly one argument, that argument, and the call of the
// argument function it stands for under the style; iterate the last.
std::tuple<std::shared_ptr<FunctionCall>, std::shared_ptr<Expression>, std::shared_ptr<FunctionCall>>
createSingleArgumentCallToFunction(ca::core::IdKey function, ca::core::IdKey argumentFunction,
                                   ca::usedef::SetterStyle style);

// Every call of the function, and the single argument of those with one
// argument whose data type is known; iterate the second.
std::pair<std::shared_ptr<FunctionCall>, std::shared_ptr<Expression>> createSingleArgumentOfKnownDataType(
    ca::core::IdKey function);

// The name argument of the pair called parameter in each call of the dotted
// function.
std::shared_ptr<Expression> createDottedCallParameter(const std::vector<ca::core::IdKey>& dottedName,
                                                      const std::u16string& parameter);

// The call of the dotted function that the variable of variable.field is
// set from, and the reference; iterate the first.
std::pair<std::shared_ptr<FunctionCall>, std::shared_ptr<VariableLastDot>> createDotFieldOfDottedCallResult(
    ca::core::IdKey field, const std::vector<ca::core::IdKey>& dottedName);

// The same for a variable set from a call of the function.
std::pair<std::shared_ptr<FunctionCall>, std::shared_ptr<VariableLastDot>> createFieldOfCallResult(
    ca::core::IdKey field, const ca::core::IdKey& function);

// The name argument of the pair called parameter in each call of the
// function whose first input argument comes from a call of the dotted
// function.
std::shared_ptr<Expression> createParameterWithDottedCallValue(ca::core::IdKey function,
                                                               const std::u16string& parameter,
                                                               const std::vector<ca::core::IdKey>& dottedName);

}  // namespace ca::rulesystem
