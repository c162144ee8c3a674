// The call filter of a known name over an expression filter.
#include "rulesystem/IsFunctionCall.hpp"

#include "core/Accessors.hpp"
#include "rulesystem/ExpressionValueTests.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

// Turns an expression filter into a call filter: selectValue picks the node that stands for the
// expression's value under the given style, and that node is yielded if it is a CALL or DCALL of
// one of the names. The names and style are copied into the condition, since it runs at pull time,
// after the constructor's arguments may be gone.
NodeCondition getCondition(const std::forward_list<ca::core::IdKey>& names, ca::usedef::SetterStyle style) {
    return [names, style](const TreeNode* node) -> const TreeNode* {
        if (names.empty()) return nullptr;
        const TreeNode* s = selectValue(node, style);
        if (s->isNull() || (s->getKind() != TKIND::CALL && s->getKind() != TKIND::DCALL)) return nullptr;
        const TreeNode* function = ca::core::call::getFunction(s);
        // A callee that is not a plain ID has no name to compare, so such a call is dropped before
        // its key is read.
        if (function->getKind() != TKIND::ID) return nullptr;
        for (ca::core::IdKey k : names)
            if (function->getIdKey() == k) return s;
        return nullptr;
    };
}

}  // namespace

IsFunctionCall::IsFunctionCall(std::shared_ptr<Filter> source, const std::forward_list<ca::core::IdKey>& names,
                               ca::usedef::SetterStyle style)
    : FilterWithCondition<FunctionCall>(std::move(source), getCondition(names, style)) {}

IsFunctionCall::IsFunctionCall(std::shared_ptr<Filter> source, ca::core::IdKey name, ca::usedef::SetterStyle style)
    : IsFunctionCall(std::move(source), std::forward_list<ca::core::IdKey>{name}, style) {}

IsFunctionCall::~IsFunctionCall() = default;

}  // namespace ca::rulesystem
