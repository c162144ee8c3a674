// The JSON graph export of a file's syntax tree: the per-call state, the
// writers of node records and edges, the walk and the export entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/NodeEnums.hpp"
#include "platform/analysis/Analysis.hpp"
#include "platform/json/Json.hpp"

namespace ca::devhooks {

// The state of one export call. Members are destroyed in reverse order, so
// the analysis, which owns the tree the arrays were made from, goes last.
struct ASTGraphState {
    std::shared_ptr<ca::Analysis> analysis;
    std::vector<foundation::json::Value> nodeArray;
    std::vector<foundation::json::Value> edgeArray;
    std::vector<foundation::json::Value> nextEdgeArray;
    std::vector<foundation::json::Value> symbolTableArray;
};

// The kind's name (getNodeKindName) in UTF-8.
std::string getNodeKindNameUtf8(std::uint8_t kind);
// The node's own text in UTF-8 for the nine kinds that carry one, else "".
std::string getNarrowSourceText(const astapi::Node& node);
// The names of the set's contexts in ascending order, each after one blank
// ("" for the empty set), in UTF-8.
std::string getNarrowContextText(const ca::core::ContextSet& set);
// The context set the tree builder stored in the node; empty for the kinds
// that are never built.
ca::core::ContextSet contextSetOf(const astapi::Node& node);

// Appends the node's record of eight members to nodeArray. Index, Position,
// Line, Column and ClosingPosition are written as unsigned 32-bit values
// (Index: its low 32 bits).
void writeNodeRecord(ASTGraphState& state, const astapi::Node& node);
// Appends {Source: parent, Target: child, Type: label} to edgeArray unless
// either node is null.
void writeParentEdge(ASTGraphState& state, const astapi::Node* parent, const astapi::Node* child, const char* label);
// Appends {Source: previous, Target: node, Type: "Next"} to nextEdgeArray
// unless either node is null.
void writeNextEdge(ASTGraphState& state, const astapi::Node* previous, const astapi::Node* node);
// Appends a "NextSymbol" edge between each two successive occurrences of
// every symbol of the table, symbol by symbol in the table's order.
void writeSymbolTableEdges(ASTGraphState& state, const ca::SymbolTable& table);

// Writes the record, parent edge and next edge of every node under root, in
// pre-order with the children field by field in walk order, on an explicit
// stack; root gets no parent or next edge of the walk's own. Throws
// std::logic_error "Unhandled node kind encountered in AstDispatcher" for a
// kind outside 1 to 66 (before that node's record) and "InputArgument has
// neither an Identifier nor an Ignored" (after that node's edges).
void walkGraph(ASTGraphState& state, const astapi::Node& root);

// Analyses the named file with default options, walks its tree, links the
// symbols and returns the serialised document; "" when anything throws.
std::string writeAstJsonGraph(ASTGraphState& state, std::u16string fileName);
// writeAstJsonGraph with a fresh state.
std::string exportAstJsonGraph(const std::u16string& fileName);

}  // namespace ca::devhooks
