// The report steps of the rule callbacks.
#include "messagegen/RuleReporting.hpp"

#include <memory>
#include <stdexcept>

#include "core/TreeUtils.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"

namespace ca::messagegen {



namespace {

// MessageItem takes its hole texts as separate arguments, so the vector's size picks the
// constructor call: two holes give MessageItem(d, h[0], h[1]). A sixth hole would need a case here
// as well as a matching constructor.
std::unique_ptr<MessageItem> makeItem(const MessageDictionary& dictionary, const ca::astapi::StringId& id,
                                      const std::vector<std::u16string>& h) {
    const IMessageDescriptor* d = dictionary.getBuiltinMessage(id);
    switch (h.size()) {
        case 0: return std::make_unique<MessageItem>(d);
        case 1: return std::make_unique<MessageItem>(d, h[0]);
        case 2: return std::make_unique<MessageItem>(d, h[0], h[1]);
        case 3: return std::make_unique<MessageItem>(d, h[0], h[1], h[2]);
        case 4: return std::make_unique<MessageItem>(d, h[0], h[1], h[2], h[3]);
        case 5: return std::make_unique<MessageItem>(d, h[0], h[1], h[2], h[3], h[4]);
        // Thrown while the argument of addItem is still being made, so the collector gets no item
        // from the failed report.
        default: throw std::invalid_argument("a message has at most five hole texts");
    }
}

}  // namespace

// The new item is handed over as a temporary unique_ptr, so the caller keeps no pointer to it
// afterwards.
void reportMessage(ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary, const ca::astapi::StringId& id,
                   const ca::core::TreeNode* node, const std::vector<std::u16string>& holes) {
    out.addItem(makeItem(dictionary, id, holes), node);
}

void reportMessage(ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary, const ca::astapi::StringId& id,
                   ca::astapi::SourceRange range, const std::vector<std::u16string>& holes) {
    out.addItem(makeItem(dictionary, id, holes), range);
}

void reportMessageOverNode(ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary,
                           const ca::astapi::StringId& id, const ca::core::TreeNode* node,
                           const std::vector<std::u16string>& holes) {
    // The node's position is turned into an explicit range first, so the collector gets the range
    // form and never sees the node.
    auto const r = ca::core::getPositionRange(node);
    out.addItem(makeItem(dictionary, id, holes), ca::astapi::SourceRange(r.first, r.last));
}

// The item names neither a node nor a message; only the order of calls ties the fix to its
// message. Call this straight after the report it belongs to.
void reportFix(ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary, const ca::astapi::StringId& fixId) {
    out.addItem(std::make_unique<FixItem>(dictionary.getBuiltinFix(fixId)));
}

}  // namespace ca::messagegen
