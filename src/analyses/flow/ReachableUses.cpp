// The marking walk of the use flags of reached identifiers.
#include "analyses/flow/ReachableUses.hpp"

#include <boost/container/small_vector.hpp>

#include "analyses/flow/ReachabilityAnalysis.hpp"

namespace ca::reachability {

using ca::core::TKIND;
using ca::core::TreeNode;
using uses::Descent;

void markReachableUses(ca::core::SymbolTable const& symbols, ReachabilityAnalysis const* reachability,
                       TreeNode* node, TreeNode* stop) {
    struct Pending {
        TreeNode* node;
        TreeNode* stop;
    };
    boost::container::small_vector<Pending, 64> lists{{node, stop}};
    auto push = [&lists](Pending p) {
        if (p.node->isNull()) return;
        // Taken only after the rest of the current list: time to arrive.
        ca::core::walk::prefetchNode(p.node);
        lists.push_back(p);
    };
    while (!lists.empty()) {
        auto const [first, end] = lists.back();
        lists.pop_back();
        // The flags do not depend on the order of the walk: the lists below a
        // node wait on the stack.
        for (TreeNode* x = first; !x->isNull() && x != end; x = x->next) {
            ca::core::walk::prefetchNode(x->next);
            if (reachability && reachability->isUnreached(x)) continue;
            switch (uses::descentOf(x->getKind())) {
                case Descent::Identifier:
                    uses::markIdentifier(symbols, x);
                    break;
                case Descent::Both:
                    push({x->left, ca::core::nullNode()});
                    push({x->right, ca::core::nullNode()});
                    break;
                case Descent::RightOnly:
                    push({x->right, ca::core::nullNode()});
                    break;
                case Descent::Methods:
                    for (TreeNode* m = x->right; !m->isNull(); m = m->next) {
                        if (m->is(TKIND::FUNCTION)) {
                            push({m->left, ca::core::nullNode()});
                            push({m->right, ca::core::nullNode()});
                        } else if (m->is(TKIND::PROTO)) {
                            push({m->left, ca::core::nullNode()});
                        }
                    }
                    break;
                case Descent::None:
                    break;
            }
        }
    }
}

}  // namespace ca::reachability
