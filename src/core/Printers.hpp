// Debug printers of the core tree: enumeration names, flag sets, node texts
// and references, the one-node dump, the node dump of a whole tree ("-tree")
// and the call listing ("-calls", "-callops").
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>

#include "core/NodeEnums.hpp"
#include "core/TreeNode.hpp"
#include "core/WideStream.hpp"
#include "platform/base/LineColumnMap.hpp"

namespace ca::core {

// Enumeration printers; a value outside the table writes nothing.
WideStream& operator<<(WideStream& out, clue::Clue v);
WideStream& operator<<(WideStream& out, DataType v);
WideStream& operator<<(WideStream& out, IdClassification v);
WideStream& operator<<(WideStream& out, idUse::IdUse v);  // 12 wide, right-aligned
WideStream& operator<<(WideStream& out, VcosAnnotation v);
WideStream& operator<<(WideStream& out, VcosClassification v);
WideStream& operator<<(WideStream& out, NodeFlag v);
WideStream& operator<<(WideStream& out, Context v);  // with a leading blank
// The same for a standard 16-bit stream (unformatted: there are no char16_t
// facets).
std::basic_ostream<char16_t>& operator<<(std::basic_ostream<char16_t>& out, Context v);

// Set printers: the names of the members, in bit order.
WideStream& printContextSet(WideStream& out, ContextSet set);
WideStream& printNodeFlags(WideStream& out, NodeFlags flags);
WideStream& printUseFlags(WideStream& out, std::uint32_t useFlags);
WideStream& printIdClassifications(WideStream& out, IdClassificationSet set);
WideStream& printVcosClassifications(WideStream& out, VcosClassificationSet set);
WideStream& printVcosAnnotations(WideStream& out, VcosAnnotationSet set);

// Kinds whose nodes carry a source text of their own.
bool isLeafKind(TKIND kind);

// "<VOID>" for the null node; the text of a leaf; else the kind's display text.
WideStream& printNodeText(WideStream& out, const TreeNode* node);
// "<NullNode>"; "<serial> text idUse (value)" for a leaf; "<serial> KIND " else.
WideStream& printNodeRef(WideStream& out, const TreeNode* node);

struct TreeNodePrinter {
    // The two-line dump of one node.
    struct Details {
        const TreeNode* node;
    };
};
// Throws FatalInternalException for a node without a line/column map.
WideStream& operator<<(WideStream& out, TreeNodePrinter::Details d);

// The dump of every node of the tree ("-tree").
WideStream& printSubtreeNodes(WideStream& out, const TreeNode* node);

// What the call listing needs from the engine.
struct CallListingContext {
    const TreeNode* root = nullptr;
    std::uint32_t symbolCount = 0;
    const ca::astapi::LineColumnMap* lineMap = nullptr;
    // Whether a called name is listed.
    std::function<bool(const TreeNode*)> listed;
};
// The call listing ("-calls", "-callops").
WideStream& printSubtree(WideStream& out, const CallListingContext& context);

}  // namespace ca::core
