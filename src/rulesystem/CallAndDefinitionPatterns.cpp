// The definition-name and call-parameter chains.
#include "rulesystem/CallAndDefinitionPatterns.hpp"

#include "rulesystem/FunctionCallSources.hpp"
#include "rulesystem/FunctionOrMethodFilters.hpp"

namespace ca::rulesystem {

// The filter is a temporary here; only the chain that getName returns leaves the function.
std::shared_ptr<Identifier> createNameOfFunctionOrMethod(ca::core::IdKey name) {
    return std::make_shared<FunctionOrMethodWithIdKey>(name)->getName();
}

// Passes parameter on unchanged, without folding its case here, to the name step of the call
// filter.
std::shared_ptr<Expression> createCallParameter(const ca::core::IdKey& function, const std::u16string& parameter) {
    return std::make_shared<FunctionCallWithIdKey>(function)->getParameterName(parameter);
}

}  // namespace ca::rulesystem
