// The child fields of every node kind as the developer hooks walk them: the
// label of each field (the "Type" of its parent edges in the graph export),
// its shape and the children it holds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/astapi/Tree.hpp"

namespace ca::devhooks {

enum class FieldShape : std::uint8_t {
    One,          // a single child, always present
    Optional,     // a single child that may be absent
    List,         // zero or more children in order
    Alternative,  // InputArgument's two fields: the first present one is taken
};

// A child as a walk meets it: the field's label and, for a list element
// after the first, the element before it in the same list.
struct LabelledChild {
    const astapi::Node* node;
    const char* label;
    const astapi::Node* previous;
};

struct ChildField {
    const char* label;
    FieldShape shape;
    // Appends the field's children to out with the label and no previous.
    void (*append)(const astapi::Node& node, const char* label, std::vector<LabelledChild>& out);
};

// The graph export visits ArgumentsBlock's "Arguments" before its
// "Attributes"; the pre-order numbering, the node count and the duplicate
// finder take "Attributes" first. Every other kind has one order.
enum class ChildOrder : std::uint8_t { Walk, Numbering };

// The fields of a kind in walk order; empty for the 14 leaf kinds and for
// values outside 1 to 66.
std::span<const ChildField> childFieldsOf(unsigned kind);

// Appends the children of n to out, field by field in the given order, each
// list's elements in list order. Throws std::logic_error "Unhandled node kind
// encountered in AstDispatcher" for a kind outside 1 to 66 and
// "InputArgument has neither an Identifier nor an Ignored" for an
// InputArgument with neither child (its "Input" wins when it has both).
void appendChildren(const astapi::Node& n, ChildOrder order, std::vector<LabelledChild>& out);

}  // namespace ca::devhooks
