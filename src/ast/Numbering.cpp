// Pre-order numbering of syntax trees on an explicit stack.
#include "ast/Numbering.hpp"

#include <stdexcept>
#include <vector>

namespace ca::ast {

void NodeNumberingVisitor::visit(astapi::Node& n) { nextIndex = numberSubtree(n, nextIndex); }

// Pre-order on an explicit stack, so that very deep trees cannot exhaust the
// call stack.
std::uint64_t numberSubtree(astapi::Node& top, std::uint64_t next) {
    std::vector<astapi::Node*> stack{&top};
    std::vector<astapi::Node*> children;
    while (!stack.empty()) {
        astapi::Node* n = stack.back();
        stack.pop_back();
        const unsigned kind = static_cast<unsigned>(n->getKind());
        if (kind == 0 || kind > lf::astapi::kLastNodeKind)
            throw std::logic_error("Unhandled node kind encountered in AstDispatcher");
        n->Index = next++;
        children.clear();
        lf::astapi::forEachChild(*n, [&](const astapi::Node& c) { children.push_back(const_cast<astapi::Node*>(&c)); });
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return next;
}

std::uint64_t numberTree(astapi::Program& root) { return numberSubtree(root, 1) - 1; }

}  // namespace ca::ast
