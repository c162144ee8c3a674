// The chain of an option name in calls whose first argument comes from a
// call of a dotted function: two branches over one call filter.
#include "rulesystem/Combinators.hpp"
#include "rulesystem/Expression.hpp"
#include "rulesystem/FunctionCall.hpp"
#include "rulesystem/FunctionCallSources.hpp"
#include "rulesystem/RulePatterns.hpp"
#include "rulesystem/Splitter.hpp"

namespace ca::rulesystem {

std::shared_ptr<Expression> createParameterWithDottedCallValue(ca::core::IdKey function,
                                                               const std::u16string& parameter,
                                                               const std::vector<ca::core::IdKey>& dottedName) {
    std::shared_ptr<FunctionCall> const calls = std::make_shared<FunctionCallWithIdKey>(function);
    std::shared_ptr<Splitter<FunctionCall>> const splitter = calls->split();
    std::shared_ptr<Expression> const first = splitter->getPrimary()->getParameterName(parameter);
    std::shared_ptr<FunctionCall> const second = splitter->getSecondary()->getInputArgument(1)->isDottedFunctionCall(
        dottedName, ca::usedef::SetterStyle::AnyIgnorePartial);
    return std::make_shared<And<Expression, FunctionCall, FunctionCall>>(first, second, splitter);
}

}  // namespace ca::rulesystem
