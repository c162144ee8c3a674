// The pre-order walk.
#include "devhooks/NodeVisitor.hpp"

#include <stdexcept>
#include <vector>

namespace ca::devhooks {

void NodeVisitor::walk(const astapi::Node& root) const {
    std::vector<const astapi::Node*> stack{&root};
    std::vector<const astapi::Node*> children;
    while (!stack.empty()) {
        const astapi::Node* n = stack.back();
        stack.pop_back();
        const unsigned kind = static_cast<unsigned>(n->getKind());
        if (kind == 0 || kind > lf::astapi::kLastNodeKind)
            throw std::logic_error("Unhandled node kind encountered in AstDispatcher");
        callback_(*n);
        children.clear();
        lf::astapi::forEachChild(*n, [&](const astapi::Node& c) { children.push_back(&c); });
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

}  // namespace ca::devhooks
