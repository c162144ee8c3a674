// The loop checks: assignments to a loop variable, and the parfor objects.
#include "lint/LoopChecks.hpp"

#include <memory>

#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "lint/Lint.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "stage/StageContext.hpp"

namespace ca::lint {

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;
namespace idUse = ca::core::idUse;

bool reassigns(TreeNode const* q, TreeNode const* variable) {
    switch (q->idUse) {
        case idUse::VarAsg:
        case idUse::VarAsgCell:
        case idUse::VarAsgIx:
        case idUse::VarAsgIxCol:
        case idUse::VarAsgIdxDot:
            return true;
        case idUse::VarFor:
            return q != variable;
        default:
            return false;
    }
}

void reportWithText(ca::stage::StageContext& context, ca::astapi::StringId const& id, TreeNode const* at) {
    context.out.addItem(
        ca::messaging::makeBuiltinMessageItemWithArgument(context.dictionary, id, ca::core::getNodeText(at)), at);
}

}  // namespace

void lintForLoop(ca::stage::StageContext& context, TreeNode* loop) {
    TreeNode const* x = ca::core::loop::getVariable(loop);
    if (x->is(TKIND::ID) && x->value < context.symbols.getRecordCount()) {
        auto const& record = context.symbols.getRecord(x->value);
        if (record.idClassification.test(ca::core::IdClassification::CHSet))
            reportWithText(context, ca::ids::msg::FXUP(), x);
        if (loop->is(TKIND::FOR)) {
            std::uint32_t const start = loop->getPos();
            std::uint32_t const end = loop->getValue();
            for (TreeNode const* q = record.head; !q->isNull(); q = q->nextOccurrence) {
                std::uint32_t const p = q->getPos();
                if (p >= start && p <= end && reassigns(q, x)) reportWithText(context, ca::ids::msg::FXSET(), q);
            }
        }
    }
    if (loop->is(TKIND::PARFOR))
        context.work.parforLoops.push_front(std::make_shared<VLPFOR>(
            loop, &context.out, &context.dictionary, context.analyses.contexts, context.analyses.reachability));
}

}  // namespace ca::lint
