#include "ast/Numbering.hpp"

#include <stdexcept>
#include <vector>

namespace ca::ast {

// The same order as NodeNumberingVisitor, on an explicit stack, so that very
// deep trees cannot exhaust the call stack.
std::uint64_t numberTree(astapi::Program& root) {
    std::uint64_t next = 1;
    std::vector<astapi::Node*> stack{&root};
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
    return next - 1;
}

}  // namespace ca::ast
