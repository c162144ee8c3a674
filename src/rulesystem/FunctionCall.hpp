// The entity of filters that yield calls: CALL, DCALL and the outermost DOT
// of a dotted name.
#pragma once

#include <memory>
#include <string>

#include "core/IdKey.hpp"

#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

template <class T>
class Splitter;
class Expression;

class FunctionCall : public virtual Filter, public std::enable_shared_from_this<FunctionCall> {
public:
    void start(CodeLookup& lookup) override;  // caches nothing
    bool acceptsNode(const ca::core::TreeNode* node) const override;  // CALL, DCALL, DOT

    // Input counts: fewest counts the arguments that are neither CELL nor
    // DOT, most adds 1,000,000 for each of those (saturating).
    // Exactly n arguments, none of them CELL or DOT.
    std::shared_ptr<FunctionCall> hasStaticInputArgumentCount(unsigned n);
    // At least one plain argument, and possibly more than n.
    std::shared_ptr<FunctionCall> hasInputArgumentCountGreaterThan(unsigned n);
    // Fewer than n plain arguments, and a bounded most.
    std::shared_ptr<FunctionCall> hasInputArgumentCountLessThan(unsigned n);
    // The call's output count (outputArgumentCount) is n / greater than n.
    std::shared_ptr<FunctionCall> hasStaticOutputArgumentCount(unsigned n);
    std::shared_ptr<FunctionCall> hasStaticOutputArgumentCountGreaterThan(unsigned n);
    // The call lies inside a FUNCTION.
    std::shared_ptr<FunctionCall> isInFunction();
    // The nearest enclosing FUNCTION has a FUNCTION among its top-level
    // statements.
    std::shared_ptr<FunctionCall> isInFunctionWithNestedFunction();
    std::shared_ptr<FunctionCall> where(NodePredicate predicate);

    // Arguments. The n-th input argument from 1 (n = 0 none).
    std::shared_ptr<Expression> getInputArgument(unsigned n);
    std::shared_ptr<Expression> getAllInputArguments();
    // The arguments at name positions (counted from the end, a CELL or DOT
    // argument restarting the count) whose value is the text name,
    // ignoring case.
    std::shared_ptr<Expression> getParameterName(const std::u16string& name);
    // The same, followed by the text value (ignoring case), by the integer
    // value, or by a call of the function value.
    std::shared_ptr<Expression> getParameterNameWithValue(const std::u16string& name, std::u16string value);
    std::shared_ptr<Expression> getParameterNameWithValue(const std::u16string& name, int value);
    std::shared_ptr<Expression> getParameterNameWithValue(const std::u16string& name, ca::core::IdKey value);
    // The node that stands for the call's value: a CALL itself, a dotted
    // call with its SUBSCR when it has one; nothing for a DCALL.
    std::shared_ptr<Expression> resolvesToExpression();

    // Shares this filter between two branches of one rule.
    std::shared_ptr<Splitter<FunctionCall>> split();
};

}  // namespace ca::rulesystem
