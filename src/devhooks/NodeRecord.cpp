// Node records of the graph export: kind name, own text, position, line,
// column, closing position and context names of one node.
#include <array>
#include <map>
#include <type_traits>

#include "ast/NodeImpl.hpp"
#include "core/Printers.hpp"
#include "core/WideStream.hpp"
#include "devhooks/GraphExport.hpp"
#include "devhooks/KindNames.hpp"
#include "platform/base/Text.hpp"

namespace ca::devhooks {

using foundation::json::Value;

// Builds the JSON record of a single node and appends it to the export state. The helpers each
// produce one UTF-8 string, and writeNodeRecord combines them with the node's positions. Kind
// names are converted once, into a table shared by later calls; everything else is computed per
// node.
std::string getNodeKindNameUtf8(std::uint8_t kind) {
    static const std::array<std::string, 256> names = [] {
        std::array<std::string, 256> t;
        for (unsigned k = 0; k < t.size(); ++k) t[k] = ca::text::toUtf8(getNodeKindName(static_cast<std::uint8_t>(k)));
        return t;
    }();
    // The table has 256 entries, so every value of the 8-bit kind is a valid index.
    return names[kind];
}

namespace {
template <class T>
std::string ownText(const astapi::Node& node) {
    // Decided at compile time for each node class, so the cast is compiled only where the class
    // derives from SourceText.
    if constexpr (std::is_base_of_v<ca::astapi::SourceText, T>) {
        return ca::text::toUtf8(static_cast<const T&>(node).getTextView());
    } else {
        return std::string();
    }
}
}  // namespace

std::string getNarrowSourceText(const astapi::Node& node) {
    switch (node.getKind()) {
#define CA_DEVHOOKS_TEXT(Name, K) \
    case lf::astapi::NodeKind::Name: \
        return ownText<astapi::Name>(node);
        // Expands to one case per listed kind, each calling ownText with the matching class; other
        // kinds reach the empty string below.
        LF_ASTAPI_FOR_EACH_KIND(CA_DEVHOOKS_TEXT)
#undef CA_DEVHOOKS_TEXT
    }
    return std::string();
}

std::string getNarrowContextText(const ca::core::ContextSet& set) {
    ca::core::WideStream text;
    ca::core::printContextSet(text, set);
    return ca::text::toUtf8(text.str());
}

ca::core::ContextSet contextSetOf(const astapi::Node& node) {
    const ca::ast::NodeData* data = ca::ast::nodeDataOf(node);
    return data != nullptr ? data->Context : ca::core::ContextSet();
}

void writeNodeRecord(ASTGraphState& state, const astapi::Node& node) {
    const auto kind = static_cast<std::uint8_t>(node.getKind());
    std::string kindName = getNodeKindNameUtf8(kind);
    std::string sourceText = getNarrowSourceText(node);
    // Must precede the move of kindName into the record. A node without text, or whose text is
    // empty, shows its kind name here.
    if (sourceText.empty()) sourceText = kindName;
    std::map<std::string, Value> record;
    record.emplace("Index", static_cast<std::uint32_t>(node.Index));
    record.emplace("NodeKind", std::move(kindName));
    record.emplace("SourceText", std::move(sourceText));
    record.emplace("Position", node.getPosition());
    record.emplace("Line", node.getLine());
    record.emplace("Column", node.getColumn());
    record.emplace("ClosingPosition", astapi::getClosingPositionOf(node));
    record.emplace("Context", getNarrowContextText(contextSetOf(node)));
    state.nodeArray.emplace_back(std::move(record));
}

}  // namespace ca::devhooks
