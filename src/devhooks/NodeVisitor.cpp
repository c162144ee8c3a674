// The pre-order walk.
#include "devhooks/NodeVisitor.hpp"

#include <stdexcept>
#include <vector>

#include "devhooks/ChildFields.hpp"

namespace ca::devhooks {

// Visits a subtree in pre-order, handing each node to the stored callback before its children are
// gathered, so an exception from the callback ends the walk at that node.
void NodeVisitor::walk(const astapi::Node& root) const {
    std::vector<const astapi::Node*> stack{&root};
    std::vector<LabelledChild> children;
    while (!stack.empty()) {
        const astapi::Node* n = stack.back();
        stack.pop_back();
        const unsigned kind = static_cast<unsigned>(n->getKind());
        if (kind == 0 || kind > lf::astapi::kLastNodeKind)
            throw std::logic_error("Unhandled node kind encountered in AstDispatcher");
        callback_(*n);
        children.clear();
        appendChildren(*n, ChildOrder::Numbering, children);
        // The stack is last in, first out, hence the reverse order.
        for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(c->node);
    }
}

}  // namespace ca::devhooks
