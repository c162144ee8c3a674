// Builders of the shared rule chains over calls, arguments and field
// references.
#include "rulesystem/RulePatterns.hpp"

#include "rulesystem/Classdef.hpp"
#include "rulesystem/ClassdefKey.hpp"
#include "rulesystem/Combinators.hpp"
#include "rulesystem/Expression.hpp"
#include "rulesystem/FunctionCall.hpp"
#include "rulesystem/FunctionCallSources.hpp"
#include "rulesystem/Identifier.hpp"
#include "rulesystem/Splitter.hpp"
#include "rulesystem/VariableDotField.hpp"

namespace ca::rulesystem {

using ca::usedef::SetterStyle;

std::shared_ptr<FunctionCall> createFunctionCall(ca::core::IdKey function) {
    return std::make_shared<FunctionCallWithIdKey>(function);
}

std::shared_ptr<Identifier> createSuperClassWithName(ca::core::IdKey className) {
    std::shared_ptr<Classdef> classes = std::make_shared<ClassdefKey>();
    // Yields the superclass name nodes, not the class definitions that list them.
    return classes->getAllSuperClasses()->isName(className);
}

std::tuple<std::shared_ptr<FunctionCall>, std::shared_ptr<Expression>, std::shared_ptr<FunctionCall>>
createSingleArgumentCallToFunction(ca::core::IdKey function, ca::core::IdKey argumentFunction, SetterStyle style) {
    // The count is checked before argument 1 is taken, so the filter returned first already leaves
    // out calls with any other number of arguments.
    std::shared_ptr<FunctionCall> calls = createFunctionCall(function)->hasStaticInputArgumentCount(1);
    std::shared_ptr<Expression> argument = calls->getInputArgument(1);
    std::shared_ptr<FunctionCall> argumentCall = argument->isFunctionCall(argumentFunction, style);
    // The three filters form one chain, each the source of the next. Pulling the last moves the
    // other two, whose current nodes then belong to the same match; pulling one of those
    // separately would break that.
    return {std::move(calls), std::move(argument), std::move(argumentCall)};
}

std::pair<std::shared_ptr<FunctionCall>, std::shared_ptr<Expression>> createSingleArgumentOfKnownDataType(
    ca::core::IdKey function) {
    std::shared_ptr<FunctionCall> calls = createFunctionCall(function);
    // The count filter sits only in the argument's chain, so the first filter returned still
    // stands for every call of the function, unlike in createSingleArgumentCallToFunction.
    std::shared_ptr<Expression> argument =
        calls->hasStaticInputArgumentCount(1)->getInputArgument(1)->isKnownDataType();
    return {std::move(calls), std::move(argument)};
}

std::shared_ptr<Expression> createDottedCallParameter(const std::vector<ca::core::IdKey>& dottedName,
                                                      const std::u16string& parameter) {
    std::shared_ptr<FunctionCall> calls = std::make_shared<FunctionCallWithDottedIdKey>(dottedName);
    // Tests the name alone; whatever value follows it is accepted.
    return calls->getParameterName(parameter);
}

std::pair<std::shared_ptr<FunctionCall>, std::shared_ptr<VariableLastDot>> createDotFieldOfDottedCallResult(
    ca::core::IdKey field, const std::vector<ca::core::IdKey>& dottedName) {
    std::shared_ptr<VariableLastDot> dotField = std::make_shared<VariableDotField>(field);
    // The call test is built on top of the field reference, so pulling it advances dotField as
    // well, and dotField's current node is the reference whose variable passed.
    std::shared_ptr<FunctionCall> variableTest =
        dotField->getVariable()->isDottedFunctionCall(dottedName, SetterStyle::AnyIgnorePartial);
    return {std::move(variableTest), std::move(dotField)};
}

std::pair<std::shared_ptr<FunctionCall>, std::shared_ptr<VariableLastDot>> createFieldOfCallResult(
    ca::core::IdKey field, const ca::core::IdKey& function) {
    std::shared_ptr<VariableLastDot> dotField = std::make_shared<VariableDotField>(field);
    // Same chain as createDotFieldOfDottedCallResult, but the variable is tested against a call of
    // one plain name.
    std::shared_ptr<FunctionCall> variableTest =
        dotField->getVariable()->isFunctionCall(function, SetterStyle::AnyIgnorePartial);
    return {std::move(variableTest), std::move(dotField)};
}

std::shared_ptr<Expression> createParameterWithDottedCallValue(ca::core::IdKey function,
                                                               const std::u16string& parameter,
                                                               const std::vector<ca::core::IdKey>& dottedName) {
    std::shared_ptr<FunctionCall> calls = createFunctionCall(function);
    // Both conditions must look at the same call. Two separate call filters would advance
    // independently and could pair a parameter of one call with an argument of another.
    std::shared_ptr<Splitter<FunctionCall>> splitter = calls->split();
    std::shared_ptr<Expression> first = splitter->getPrimary()->getParameterName(parameter);
    // The secondary branch does not advance the calls: it hands out the one the primary stands on,
    // and only after the splitter is armed.
    std::shared_ptr<FunctionCall> second =
        splitter->getSecondary()->getInputArgument(1)->isDottedFunctionCall(dottedName, SetterStyle::AnyIgnorePartial);
    // The name expression comes first because it is what the pattern yields: h(x, 'P', 1) gives
    // 'P' when x is set from a call of the dotted function. The splitter is passed along because
    // the second condition finds nothing unless it is armed.
    return std::make_shared<And<Expression, FunctionCall, FunctionCall>>(std::move(first), std::move(second),
                                                                         std::move(splitter));
}

}  // namespace ca::rulesystem
