#include "analyses/flow/ContextAnalysis.hpp"

#include <vector>

#include "platform/base/Exception.hpp"

namespace ca::context {

using ca::core::TreeNode;

namespace {

// Every FOR and PARFOR must hold its ETC loop header on the left.
void checkLoopHeaders(TreeNode* root) {
    std::vector<TreeNode*> stack;
    for (TreeNode* n = root; !ca::core::isNull(n); n = n->getNext()) stack.push_back(n);
    while (!stack.empty()) {
        TreeNode* x = stack.back();
        stack.pop_back();
        if ((x->is(TKIND::FOR) || x->is(TKIND::PARFOR)) && !x->getLeft()->is(TKIND::ETC))
            throw ca::utils::FatalInternalException();
        for (TreeNode* c : {x->getLeft(), x->getRight()})
            for (TreeNode* n = c; !ca::core::isNull(n); n = n->getNext()) stack.push_back(n);
    }
}

}  // namespace

ContextAnalysis::ContextAnalysis(TreeNode* root, ca::core::SymbolTable const&) : root_(root) {
    checkLoopHeaders(root);
}

}  // namespace ca::context
