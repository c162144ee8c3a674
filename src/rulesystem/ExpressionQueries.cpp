// The type, context, call and field queries of the Expression entity.
#include <algorithm>

#include "analyses/flow/ContextAnalysis.hpp"
#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "rulesystem/Expression.hpp"
#include "rulesystem/ExpressionValueTests.hpp"
#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/FilterWithSymbolTableCondition.hpp"
#include "rulesystem/IsFunctionCall.hpp"
#include "rulesystem/SymbolTests.hpp"
#include "rulesystem/VariableLastDot.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

// Builds new filters on top of an Expression filter, which becomes their source. Apart from the
// function-call queries, which use filter classes of their own, a query supplies a lambda that
// returns the node to yield, or null to drop it. Queries made with passWhen yield the tested
// expression itself, while getNextArgumentIf and resolvesToVariableIndexWithField may yield a
// different node. The lambdas run long after the query has returned, so they hold their own copies
// of names, types and predicates.
template <class Test>
std::shared_ptr<Expression> passWhen(std::shared_ptr<Expression> source, Test test) {
    return std::make_shared<FilterWithCondition<Expression>>(
        std::move(source), [test = std::move(test)](const TreeNode* e) { return test(e) ? e : nullptr; });
}

// The style matters for an ID only. For x the node selected as its value is examined, while f(1)
// is examined as it stands.
const TreeNode* selectForIdentifier(const TreeNode* node, ca::usedef::SetterStyle style) {
    return node->getKind() == TKIND::ID ? selectValue(node, style) : node;
}

}  // namespace

std::shared_ptr<Expression> Expression::isCondition() {
    // The source keeps this filter alive, and with it its context analysis.
    const Expression* self = this;
    return passWhen(shared_from_this(), [self](const TreeNode* e) {
        // The analysis is fetched anew for each test, because the chain is built once and then
        // started for many files; a pointer captured while building would not follow them. Without
        // an analysis no expression passes.
        auto const& contexts = self->getContextAnalysis();
        return contexts != nullptr && contexts->hasContext(e, ca::core::CX_COND);
    });
}

std::shared_ptr<Expression> Expression::isDataType(ca::core::DataType type) {
    return passWhen(shared_from_this(), [type](const TreeNode* e) { return e->getDataType() == type; });
}

std::shared_ptr<Expression> Expression::isDataType(std::forward_list<ca::core::DataType> types) {
    return passWhen(shared_from_this(), [types = std::move(types)](const TreeNode* e) {
        // An empty list matches no type, so the filter then yields nothing.
        return std::find(types.begin(), types.end(), e->getDataType()) != types.end();
    });
}

std::shared_ptr<Expression> Expression::isKnownDataType() {
    return passWhen(shared_from_this(), [](const TreeNode* e) {
        // Two different type values count as not known, so both have to be excluded.
        return e->getDataType() != ca::core::DT_UNK && e->getDataType() != ca::core::DT_UNKNOWN;
    });
}

std::shared_ptr<Expression> Expression::notSetBySimpleFunctions(const std::vector<ca::core::IdKey>& functions,
                                                                SetterStyle style) {
    return passWhen(shared_from_this(), [functions, style](const TreeNode* e) {
        const TreeNode* v = selectForIdentifier(e, style);
        // Whatever is not a plain call of a named function is kept. With zeros as the only listed
        // name, an x whose selected value is zeros(3) is dropped, while ones(3), a literal or a
        // call through something other than an ID passes.
        if (v->getKind() != TKIND::CALL) return true;
        const TreeNode* function = ca::core::call::getFunction(v);
        if (function->getKind() != TKIND::ID) return true;
        return std::find(functions.begin(), functions.end(), function->getIdKey()) == functions.end();
    });
}

std::shared_ptr<Expression> Expression::getNextArgumentIf(NodePredicate predicate) {
    return std::make_shared<FilterWithCondition<Expression>>(
        shared_from_this(), [predicate = std::move(predicate)](const TreeNode* e) -> const TreeNode* {
            if (!predicate(selectValue(ca::core::skipParens(e), SetterStyle::AnyUseIfNoPartial))) return e;
            // The step is taken from e, not from the selected value: the value may stand in
            // another statement, where its next sibling is no argument of this call.
            return e->getNext();
        });
}

std::shared_ptr<FunctionCall> Expression::isFunctionCall(ca::core::IdKey function, SetterStyle style) {
    return std::make_shared<IsFunctionCall>(shared_from_this(), function, style);
}

std::shared_ptr<FunctionCall> Expression::isFunctionCall(const std::forward_list<ca::core::IdKey>& functions,
                                                         SetterStyle style) {
    return std::make_shared<IsFunctionCall>(shared_from_this(), functions, style);
}

std::shared_ptr<FunctionCall> Expression::isDottedFunctionCall(const std::vector<ca::core::IdKey>& names,
                                                               SetterStyle style) {
    return std::make_shared<IsDottedFunctionCall>(shared_from_this(), names, style);
}

std::shared_ptr<VariableLastDot> Expression::resolvesToVariableIndexWithField(ca::core::IdKey field,
                                                                              SetterStyle style) {
    // The symbol table arrives as an argument of each test, so the lambda stays independent of the
    // file for which the chain is running.
    return std::make_shared<FilterWithSymbolTableCondition<VariableLastDot>>(
        shared_from_this(),
        [field, style](const ca::core::SymbolTable* symbols, const TreeNode* e) -> const TreeNode* {
            const TreeNode* v = selectForIdentifier(e, style);
            if (v->getKind() != TKIND::DOT || !ca::core::isOutermostDot(v) || !ca::core::isSimpleDotAssignment(v))
                return nullptr;
            if (!isVariableIdentifier(symbols, ca::core::dot::getObject(v))) return nullptr;
            // The result is the DOT that the selection led to. When e is an identifier set from
            // s.x, the filter yields s.x and not the identifier.
            return ca::core::dot::getField(v)->getIdKey() == field ? v : nullptr;
        });
}

}  // namespace ca::rulesystem
