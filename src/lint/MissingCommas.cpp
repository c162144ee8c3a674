// The check for list elements written without a comma between them.
#include "lint/MissingCommas.hpp"

#include "core/TreeUtils.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "stage/StageContext.hpp"

using ca::core::isNull;
using ca::core::TreeNode;

namespace ca::lint {

void reportMissingCommas(ca::stage::StageContext& context, TreeNode const* first) {
    // A lone element, the usual assignment target, has no comma to miss.
    bool const matrix = first->is(ca::core::TKIND::LB);
    if (!matrix && first->next.isNull()) return;
    TreeNode const* e = matrix ? first->left.get() : first;  // an LB's rows, else the list
    for (; !isNull(e); e = e->getNext()) {
        TreeNode const* n = e->getNext();
        if (isNull(n) || !n->isNoComma()) continue;
        auto item = ca::messaging::makeBuiltinMessageItem(context.dictionary, ca::ids::msg::NCOMMA());
        if (!item) continue;
        context.out.addItem(std::move(item), n->getLastLeftDescendant());
        if (auto f = ca::messaging::makeBuiltinFixItem(context.dictionary, ca::ids::fix::NCOMMAf())) {
            context.out.addItem(std::move(f));
            // Inserted after the element's last character, in front of the
            // one that follows it.
            std::uint32_t const p = ca::core::subtreeLastPosition(e) + 1;
            context.out.replacePosition(p, p - 1, u",");
        }
    }
}

}  // namespace ca::lint
