// Node counting over an explicit stack, so deep trees cannot exhaust the
// call stack.
#include "devhooks/NodeCount.hpp"

#include <memory>
#include <stdexcept>
#include <vector>

#include "devhooks/ChildFields.hpp"
#include "platform/analysis/Analysis.hpp"

namespace ca::devhooks {

// Counts syntax tree nodes in pre-order, either below a given node or for a whole file analysed
// for the purpose. The counter is passed by reference so that a partial count outlives an
// exception, which countAstNodes relies on.
void countSubtreeNodes(std::uint64_t& counter, const astapi::Node& node) {
    std::vector<const astapi::Node*> stack{&node};
    std::vector<LabelledChild> children;
    while (!stack.empty()) {
        const astapi::Node* n = stack.back();
        stack.pop_back();
        const unsigned kind = static_cast<unsigned>(n->getKind());
        if (kind == 0 || kind > lf::astapi::kLastNodeKind)
            throw std::logic_error("Unhandled node kind encountered in AstDispatcher");
        // Comes after the kind check and before the children are collected, since either of them
        // can throw.
        ++counter;
        if (lf::astapi::isLeafKind(kind)) continue;
        children.clear();
        appendChildren(*n, ChildOrder::Numbering, children);
        // Pushed in reverse so that the first child is popped first.
        for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(c->node);
    }
}

std::uint64_t countAstNodes(std::uint64_t& counter, const std::u16string& fileName) {
    counter = 0;
    try {
        std::shared_ptr<ca::Analysis> analysis = ca::createAnalysis(fileName);
        countSubtreeNodes(counter, analysis->getTreeRoot());
    } catch (...) {
        // The count reached so far is the answer.
    }
    return counter;
}

}  // namespace ca::devhooks
