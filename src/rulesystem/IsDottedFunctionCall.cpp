// The call filter of a dotted name over an expression filter.
#include <span>

#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "rulesystem/ExpressionValueTests.hpp"
#include "rulesystem/IsFunctionCall.hpp"
#include "rulesystem/SymbolTests.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

SymbolTableCondition getCondition(std::vector<ca::core::IdKey> dottedName, const ca::usedef::SetterStyle& style) {
    return [dottedName = std::move(dottedName), style](const ca::core::SymbolTable* symbols,
                                                       const TreeNode* node) -> const TreeNode* {
        const TreeNode* s = selectValue(node, style);
        const TreeNode* dot = nullptr;
        if (s->getKind() == TKIND::DOT) dot = s;
        else if (s->getKind() == TKIND::SUBSCR && ca::core::index::getBase(s)->getKind() == TKIND::DOT)
            dot = ca::core::index::getBase(s);
        if (dot == nullptr) return nullptr;
        // The head's Clue is read only when its value names a record; a head
        // without one is no package name either.
        const TreeNode* head = dot->getLastLeftDescendant();
        if (findSymbolRecord(symbols, head) == nullptr || isVariableIdentifier(symbols, head)) return nullptr;
        return ca::core::isStructFieldChain(dot, std::span<const ca::core::IdKey>(dottedName)) ? dot : nullptr;
    };
}

}  // namespace

IsDottedFunctionCall::IsDottedFunctionCall(std::shared_ptr<Filter> source, std::vector<ca::core::IdKey> dottedName,
                                           const ca::usedef::SetterStyle& style)
    : FilterWithSymbolTableCondition<FunctionCall>(std::move(source), getCondition(std::move(dottedName), style)) {}

IsDottedFunctionCall::~IsDottedFunctionCall() = default;

}  // namespace ca::rulesystem
