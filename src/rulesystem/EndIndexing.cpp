// The filters of end uses by place, and the classification they share.
#include "rulesystem/EndIndexing.hpp"

#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/FunctionCall.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

// Sorts nodes by what encloses them: both public filters wrap the given sequence in a condition
// filter that runs classifyEndIndexing on a node and keeps it when the number is the wanted one.
// The node's own kind is judged first, then its ancestors from the nearest outwards until one of
// them settles the answer. A node classified 0 passes neither filter, and no node passes both.
std::shared_ptr<FunctionCall> keepClassified(std::shared_ptr<FunctionCall> calls, int wanted) {
    return std::make_shared<FilterWithCondition<FunctionCall>>(
        std::move(calls),
        [wanted](const TreeNode* n) { return classifyEndIndexing(n) == wanted ? n : nullptr; });
}

}  // namespace

int classifyEndIndexing(const TreeNode* node) {
    if (node->getKind() == TKIND::DOT) return 0;
    const TreeNode* p = node->getParent();
    if (node->getKind() == TKIND::CALL && node->getValue() != 0) return 0;
    if (p->isNull()) return 2;
    if (node->getKind() == TKIND::CALL && p->getKind() == TKIND::QUEST) return 0;
    bool insideCall = false;
    // The nearest deciding ancestor wins, and calls are only noted on the way. A node under CALL,
    // then SUBSCR, then EXPR sets insideCall and then returns 0 at the SUBSCR; under CALL and then
    // EXPR it returns 1, and directly under EXPR 2.
    for (const TreeNode* a = p; !a->isNull(); a = a->getParent()) {
        switch (a->getKind()) {
        case TKIND::IF:
        case TKIND::SWITCH:
        case TKIND::WHILE:
        case TKIND::TRY:
        case TKIND::FOR:
        case TKIND::PARFOR:
        case TKIND::EQUALS:
        case TKIND::EXPR:
        case TKIND::PRINT:
        case TKIND::ANON:
            return insideCall ? 1 : 2;
        case TKIND::CELL:
        case TKIND::SUBSCR:
            return 0;
        case TKIND::LP:
        case TKIND::CALL:
            insideCall = true;
            break;
        default:
            break;
        }
    }
    return insideCall ? 1 : 2;
}

std::shared_ptr<FunctionCall> endIndexingWithoutVariable(std::shared_ptr<FunctionCall> calls) {
    return keepClassified(std::move(calls), 1);
}

std::shared_ptr<FunctionCall> invalidEndIndexing(std::shared_ptr<FunctionCall> calls) {
    return keepClassified(std::move(calls), 2);
}

}  // namespace ca::rulesystem
