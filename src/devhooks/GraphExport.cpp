// The graph export's edges, walk and entry.
#include "devhooks/GraphExport.hpp"

#include <map>
#include <stdexcept>

#include "devhooks/ChildFields.hpp"

namespace ca::devhooks {

using foundation::json::Value;

namespace {
Value edge(const astapi::Node& source, const astapi::Node& target, const char* type) {
    std::map<std::string, Value> members;
    members.emplace("Source", static_cast<std::uint32_t>(source.Index));
    members.emplace("Target", static_cast<std::uint32_t>(target.Index));
    members.emplace("Type", type);
    return Value(std::move(members));
}
}  // namespace

// The root has no parent and so gets no edge.
void writeParentEdge(ASTGraphState& state, const astapi::Node* parent, const astapi::Node* child, const char* label) {
    if (parent == nullptr || child == nullptr) return;
    state.edgeArray.push_back(edge(*parent, *child, label));
}

void writeNextEdge(ASTGraphState& state, const astapi::Node* previous, const astapi::Node* node) {
    if (previous == nullptr || node == nullptr) return;
    state.nextEdgeArray.push_back(edge(*previous, *node, "Next"));
}

// Chains each symbol's occurrences in the order given: three occurrences make two edges, first to
// second and second to third, and a single one makes none.
void writeSymbolTableEdges(ASTGraphState& state, const ca::SymbolTable& table) {
    for (const ca::Symbol* symbol : table.getAllSymbols()) {
        const astapi::Node* previous = nullptr;
        for (const astapi::Identifier* occurrence : symbol->getOccurrences()) {
            if (previous != nullptr) state.symbolTableArray.push_back(edge(*previous, *occurrence, "NextSymbol"));
            previous = occurrence;
        }
    }
}

// Visits the tree in pre-order with its own stack instead of recursion, so deep nesting does not
// use up the call stack. A node's record, parent edge and next edge are written together when it
// is popped.
void walkGraph(ASTGraphState& state, const astapi::Node& root) {
    std::vector<LabelledChild> stack{{&root, "", nullptr}};
    std::vector<LabelledChild> children;
    while (!stack.empty()) {
        const LabelledChild item = stack.back();
        stack.pop_back();
        const astapi::Node& n = *item.node;
        const auto kind = static_cast<unsigned>(n.getKind());
        // Tested before anything is written, so a node of an unknown kind leaves no record.
        if (kind == 0 || kind > lf::astapi::kLastNodeKind)
            throw std::logic_error("Unhandled node kind encountered in AstDispatcher");
        writeNodeRecord(state, n);
        writeParentEdge(state, n.getParent().get(), &n, item.label);
        writeNextEdge(state, item.previous, &n);
        // The vector is reused between nodes, and appendChildren only appends.
        children.clear();
        appendChildren(n, ChildOrder::Walk, children);
        // Pushed in reverse, so that the first child is popped first and its whole subtree is done
        // before its sibling.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

std::string writeAstJsonGraph(ASTGraphState& state, std::u16string fileName) {
    try {
        // Kept in state because the walk and the symbol edges use references into the analysis.
        state.analysis = ca::createAnalysis(std::move(fileName));
        walkGraph(state, state.analysis->getTreeRoot());
        writeSymbolTableEdges(state, state.analysis->getSymbolTable());
        std::map<std::string, Value> document;
        // The arrays are moved out, so a state serves for one document.
        document.emplace("EdgeArray", std::move(state.edgeArray));
        document.emplace("NextEdgeArray", std::move(state.nextEdgeArray));
        document.emplace("NodeArray", std::move(state.nodeArray));
        document.emplace("SymbolTableArray", std::move(state.symbolTableArray));
        return foundation::json::serialize(Value(std::move(document)));
    } catch (...) {
        // Any failure, of the analysis, the walk or the writer, is the empty text.
        return std::string();
    }
}

std::string exportAstJsonGraph(const std::u16string& fileName) {
    ASTGraphState state;
    // The name is copied for the by-value parameter before the callee's try begins, so a failure
    // of that copy reaches the caller.
    return writeAstJsonGraph(state, fileName);
}

}  // namespace ca::devhooks
