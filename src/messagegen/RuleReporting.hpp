// What a rule callback reports: a built-in message at a node or over a
// range, with up to five hole texts, and the fix that follows it.
#pragma once

#include <string>
#include <vector>

#include "core/TreeNode.hpp"
#include "platform/base/SourceRange.hpp"
#include "platform/base/StringId.hpp"

class MessageDictionary;
namespace ca::messaging {
class MSG_OUT;
}

namespace ca::messagegen {

// The message at the node's own text; the null node throws
// FatalInternalException (from the collector). More than five holes throw
// std::invalid_argument.
void reportMessage(ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary, const ca::astapi::StringId& id,
                   const ca::core::TreeNode* node, const std::vector<std::u16string>& holes = {});
// The message over the range (start and inclusive end).
void reportMessage(ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary, const ca::astapi::StringId& id,
                   ca::astapi::SourceRange range, const std::vector<std::u16string>& holes = {});
// The message over the node's own text, given as a range.
void reportMessageOverNode(ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary,
                           const ca::astapi::StringId& id, const ca::core::TreeNode* node,
                           const std::vector<std::u16string>& holes = {});
// The fix of the message reported last; its changes follow through the
// collector's change operations. Dropped (and the changes with it) while
// fixes are off.
void reportFix(ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary, const ca::astapi::StringId& fixId);

}  // namespace ca::messagegen
