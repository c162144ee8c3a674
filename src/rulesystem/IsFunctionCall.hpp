// The call filters over an expression filter: the call of a known name, or
// the dotted name, that an expression is or is set from.
#pragma once

#include <forward_list>
#include <vector>

#include "core/IdKey.hpp"
#include "core/SetterStyle.hpp"
#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/FilterWithSymbolTableCondition.hpp"
#include "rulesystem/FunctionCall.hpp"

namespace ca::rulesystem {

// The CALL or DCALL selected for the expression by the style, when its
// called name is an identifier of one of the names.
class IsFunctionCall : public FilterWithCondition<FunctionCall> {
public:
    IsFunctionCall(std::shared_ptr<Filter> source, const std::forward_list<ca::core::IdKey>& names,
                   ca::usedef::SetterStyle style);
    IsFunctionCall(std::shared_ptr<Filter> source, ca::core::IdKey name, ca::usedef::SetterStyle style);
    ~IsFunctionCall() override;
};

// The DOT selected for the expression by the style (or indexed by the
// selected SUBSCR), when it is the outermost DOT spelling the dotted name
// and its head is an identifier with a record that is no variable.
class IsDottedFunctionCall : public FilterWithSymbolTableCondition<FunctionCall> {
public:
    IsDottedFunctionCall(std::shared_ptr<Filter> source, std::vector<ca::core::IdKey> dottedName,
                         const ca::usedef::SetterStyle& style);
    ~IsDottedFunctionCall() override;
};

}  // namespace ca::rulesystem
