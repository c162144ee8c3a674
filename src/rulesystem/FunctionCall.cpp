// The call entity: its kinds, the count and placement methods and split.
#include "rulesystem/FunctionCall.hpp"

#include <limits>

#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "rulesystem/CallArguments.hpp"
#include "rulesystem/FunctionCallFilter.hpp"
#include "rulesystem/IsInFunction.hpp"
#include "rulesystem/Splitter.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

// Narrows a sequence of calls: a query method wraps the filter it is called on in a new one, so
// chained methods nest and their conditions run when the outermost filter is pulled. The
// input-count methods share one helper that tests two bounds against two counts of a call; the
// others bring their own condition or a ready filter. Because the wrappers take shared_from_this,
// the filter must already be owned by a shared_ptr.
constexpr unsigned kMostBound = std::numeric_limits<std::uint32_t>::max();

// The result describes the value, not the count: compareValue(0, 3) is Less. A caller that wants a
// count above n therefore passes n with Less.
CompareValueResult compareValue(unsigned value, std::uint32_t count) {
    if (value < count) return CompareValueResult::Less;
    return value == count ? CompareValueResult::Equal : CompareValueResult::Greater;
}

// Keeps a call when a compares with its fewest as ra and b with its most
// as rb.
std::shared_ptr<FunctionCall> compareFunctionCallInputArgumentCount(std::shared_ptr<FunctionCall> source, unsigned a,
                                                                    CompareValueResult ra, unsigned b,
                                                                    CompareValueResult rb) {
    return std::make_shared<FunctionCallFilter>(std::move(source), [=](const TreeNode* call) -> const TreeNode* {
        ca::core::ArgumentCounts counts;
        // A call with no first argument skips the counting and is compared using the
        // default-constructed counts.
        if (const TreeNode* first = firstInputArgument(call)) counts = ca::core::countArguments(first);
        if (compareValue(a, counts.plain) != ra) return nullptr;
        return compareValue(b, counts.weighted) == rb ? call : nullptr;
    });
}

}  // namespace

void FunctionCall::start(CodeLookup&) {}

bool FunctionCall::acceptsNode(const TreeNode* node) const {
    // Null is what next returns at the end of a sequence, so it is accepted, and it must be tested
    // before the kind is read.
    if (node == nullptr) return true;
    auto const k = node->getKind();
    return k == TKIND::CALL || k == TKIND::DCALL || k == TKIND::DOT;
}

std::shared_ptr<FunctionCall> FunctionCall::hasStaticInputArgumentCount(unsigned n) {
    // Requiring n of both counts rules out CELL and DOT arguments: with n = 2, two plain arguments
    // give 2 and 2 and pass, while a further CELL argument makes the second count 1,000,002 and
    // the call is dropped.
    return compareFunctionCallInputArgumentCount(shared_from_this(), n, CompareValueResult::Equal, n,
                                                 CompareValueResult::Equal);
}

std::shared_ptr<FunctionCall> FunctionCall::hasInputArgumentCountGreaterThan(unsigned n) {
    // The first pair demands a plain count above 0, the second a weighted count above n. With n =
    // 2, one plain and one CELL argument give 1 and 1,000,001 and pass; a lone CELL argument fails
    // the first test.
    return compareFunctionCallInputArgumentCount(shared_from_this(), 0, CompareValueResult::Less, n,
                                                 CompareValueResult::Less);
}

std::shared_ptr<FunctionCall> FunctionCall::hasInputArgumentCountLessThan(unsigned n) {
    // The second pair rejects a call only when its weighted count has reached the largest 32-bit
    // value. With n = 3, one plain and one CELL argument still pass; n = 0 keeps nothing.
    return compareFunctionCallInputArgumentCount(shared_from_this(), n, CompareValueResult::Greater, kMostBound,
                                                 CompareValueResult::Greater);
}

std::shared_ptr<FunctionCall> FunctionCall::hasStaticOutputArgumentCount(unsigned n) {
    return std::make_shared<FilterWithCondition<FunctionCall>>(
        shared_from_this(),
        [n](const TreeNode* call) -> const TreeNode* { return outputArgumentCount(call) == n ? call : nullptr; });
}

std::shared_ptr<FunctionCall> FunctionCall::hasStaticOutputArgumentCountGreaterThan(unsigned n) {
    return std::make_shared<FilterWithCondition<FunctionCall>>(
        shared_from_this(),
        [n](const TreeNode* call) -> const TreeNode* { return outputArgumentCount(call) > n ? call : nullptr; });
}

std::shared_ptr<FunctionCall> FunctionCall::isInFunction() {
    return std::make_shared<IsInFunction<FunctionCall>>(shared_from_this());
}

std::shared_ptr<FunctionCall> FunctionCall::isInFunctionWithNestedFunction() {
    return std::make_shared<FilterWithCondition<FunctionCall>>(
        shared_from_this(), [](const TreeNode* call) -> const TreeNode* {
            // The nearest FUNCTION decides: a call inside the nested function is judged by that
            // function's own body, not by the outer one.
            const TreeNode* function = ca::core::getEnclosingOfKind(call, TKIND::FUNCTION);
            if (function->isNull()) return nullptr;
            // Walks the sibling statements without descending, so a FUNCTION deeper inside another
            // statement is not found.
            for (const TreeNode* s = ca::core::function::getBody(function); !s->isNull(); s = s->getNext())
                if (s->getKind() == TKIND::FUNCTION) return call;
            return nullptr;
        });
}

std::shared_ptr<FunctionCall> FunctionCall::where(NodePredicate predicate) {
    return createWhere<FunctionCall>(shared_from_this(), std::move(predicate));
}

std::shared_ptr<Splitter<FunctionCall>> FunctionCall::split() {
    return std::make_shared<Splitter<FunctionCall>>(shared_from_this());
}

}  // namespace ca::rulesystem
