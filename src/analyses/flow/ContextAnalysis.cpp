// The context walk over the core tree and the context sets of syntax nodes.
#include "analyses/flow/ContextAnalysis.hpp"

#include <vector>

#include <boost/container/small_vector.hpp>

#include "analyses/flow/ContextAnalysisRules.hpp"
#include "ast/NodeImpl.hpp"

namespace ca::context {

using ca::core::CX_SCRIPT;
using ca::core::TreeNode;

namespace {

struct Pending {
    TreeNode const* node;
    std::uint32_t set;
};

// Depth first over the whole list, in source order: a node's next sibling
// waits below its children on the stack, with the set the node was given.
void runStackWalk(TreeNode const* root, ca::core::SymbolTable const& symbols) {
    std::vector<Pending> stack;
    stack.reserve(256);
    struct Give {
        std::vector<Pending>& stack;
        void operator()(TreeNode const* n, std::uint32_t set) const {
            if (!n->isNull()) stack.push_back({n, set});
        }
        void operator()(ca::core::NodeLink n, std::uint32_t set) const {
            if (!n.isNull()) stack.push_back({n.get(), set});
        }
    } push{stack};
    stack.push_back({root, rules::bit(CX_SCRIPT)});
    while (!stack.empty()) {
        Pending const p = stack.back();
        stack.pop_back();
        push(p.node->next, p.set);
        rules::apply(const_cast<TreeNode*>(p.node), p.set, symbols, push);
    }
}

}  // namespace

namespace rules {

void stepSubtree(TreeNode* node, ca::core::SymbolTable const& symbols) {
    step(node, symbols);
    boost::container::small_vector<TreeNode*, 64> lists;
    if (!node->right.isNull()) lists.push_back(node->right.get());
    if (!node->left.isNull()) lists.push_back(node->left.get());
    while (!lists.empty()) {
        TreeNode* n = lists.back();
        lists.pop_back();
        for (; !n->isNull(); n = n->next) {
            step(n, symbols);
            if (!n->right.isNull()) lists.push_back(n->right.get());
            if (!n->left.isNull()) lists.push_back(n->left.get());
        }
    }
}

}  // namespace rules

ContextAnalysis::ContextAnalysis(TreeNode const* root, ca::core::SymbolTable const& symbols) {
    runStackWalk(root, symbols);
}

ContextSet ContextAnalysis::getContext(ca::astapi::Node const& node) const {
    ca::ast::NodeData const* d = ca::ast::nodeDataOf(node);
    return d ? d->Context : ContextSet();
}

void ContextAnalysis::setContextSet(ca::astapi::Node& node, ContextSet const& set) const {
    ca::ast::NodeData* d = ca::ast::nodeDataOf(node);
    if (d && &d->Context != &set) d->Context = set;
}

}  // namespace ca::context
