/*
 * Turns recorded definition diagnostics into message items, handling the records one at a time in
 * their given order. A record's code indexes a fixed table of message ids and also decides how
 * many nodes the record must carry and which texts fill the message. Records that fail these
 * checks are passed over; the others end in one addItem call on the output, placed at a node
 * except when an ambiguity message is disabled.
 */
#include "nameresolution/DefinitionDiagnostics.hpp"

#include <array>

#include "core/TreeUtils.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"

namespace ca::core {

namespace {

using ca::astapi::StringId;
namespace msg = ca::ids::msg;


constexpr std::uint32_t kCodeCount = 9;

// The position in this list is the diagnostic code, so the order must match the cases in
// reportDefinitionDiagnostics: code 2 picks SHVAU and code 8 picks REDEF. The list is built on the
// first call.
const std::array<StringId, kCodeCount>& messageIds() {
    static const std::array<StringId, kCodeCount> ids = {
        msg::MFAMB(),   msg::FVNST(), msg::SHVAU(),   msg::SHVAI(), msg::GPFST(),
        msg::REDEFGI(), msg::CLTWO(), msg::REDEFGG(), msg::REDEF(),
    };
    return ids;
}

std::u16string lineText(const TreeNode* n) { return ca::messaging::toU16String(n->getPosition().getLine()); }

bool isPresent(const TreeNode* n) { return n != nullptr && !n->isNull(); }

}  // namespace

std::unique_ptr<MessageItem> makeMessageItem(const MessageDictionary& dictionary, const StringId& messageId,
                                             const std::u16string& hole1, const std::u16string& hole2) {
    const auto* d = dictionary.getBuiltinMessage(messageId);
    return d ? std::make_unique<MessageItem>(d, hole1, hole2) : nullptr;
}

void reportDefinitionDiagnostics(const std::vector<DefinitionDiagnostic>& diagnostics, ca::messaging::MSG_OUT& out,
                                 const MessageDictionary& dictionary) {
    const auto& ids = messageIds();
    // Every name taken for a function gives one: the message is looked up
    // once, and a disabled one is dropped without its node being read.
    const auto* ambiguous = dictionary.getBuiltinMessage(ids[0]);
    // A message absent from the dictionary does not count as dropped; it takes the ordinary path
    // in case 0.
    const bool ambiguousDropped = ambiguous && !ambiguous->isEnabled();
    for (const DefinitionDiagnostic& d : diagnostics) {
        if (d.code >= kCodeCount) continue;
        const DiagnosticNodes& nodes = d.nodes;
        // Codes 2 and 8 name a second place, so nodes[1] is read only for them.
        const std::size_t needed = (d.code == 2 || d.code == 8) ? 2 : 1;
        if (nodes.size() < needed) continue;
        bool complete = true;
        for (std::size_t i = 0; i < needed; ++i) complete = complete && isPresent(nodes[i]);
        if (!complete) continue;
        const TreeNode* n1 = nodes[0];
        const StringId& id = ids[d.code];
        switch (d.code) {
            case 0:
                // The node is a linked name: a dropped report needs no place
                // from it, and still ends what the report before it began.
                if (ambiguousDropped) {
                    out.addItem(std::unique_ptr<MessageItem>(), ca::astapi::SourceRange());
                    break;
                }
                out.addItem(ca::messaging::makeBuiltinMessageItemWithArgument(dictionary, id, getNodeText(n1)), n1);
                break;
            case 2: {
                // Both line texts are taken before the dictionary lookup, so a node without a line
                // map throws even when the message does not exist.
                const std::u16string line2 = lineText(nodes[1]);
                const std::u16string line1 = lineText(n1);
                const auto* descriptor = dictionary.getBuiltinMessage(id);
                out.addItem(descriptor ? std::make_unique<MessageItem>(descriptor, getNodeText(n1), line1, line2)
                                       : nullptr,
                            n1);
                break;
            }
            // The report sits on the later node and cites the earlier one's line. With positions
            // 40 and 12, the first node is later: it gives the name and place, the second the
            // line.
            case 8: {
                // Equal positions: node 2 is the later one.
                const bool firstIsLater = n1->getPos() > nodes[1]->getPos();
                const TreeNode* later = firstIsLater ? n1 : nodes[1];
                const TreeNode* earlier = firstIsLater ? nodes[1] : n1;
                const std::u16string line = lineText(earlier);
                out.addItem(makeMessageItem(dictionary, id, getNodeText(later), line), later);
                break;
            }
            default:
                out.addItem(ca::messaging::makeBuiltinMessageItem(dictionary, id), n1);
                break;
        }
    }
}

}  // namespace ca::core
