// The entity of filters that yield calls: CALL, DCALL and the outermost DOT
// of a dotted name.
#pragma once

#include <memory>

#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

template <class T>
class Splitter;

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

    // Shares this filter between two branches of one rule.
    std::shared_ptr<Splitter<FunctionCall>> split();
};

}  // namespace ca::rulesystem
