// Makers of items for built-in descriptors, used by the diagnostic passes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "messaging/Items.hpp"
#include "platform/base/StringId.hpp"

class MessageDictionary;

namespace ca::messaging {

// Items for built-in descriptors; an empty result when the ID names none.
std::unique_ptr<FixItem> makeBuiltinFixItem(const MessageDictionary& dictionary, const ca::astapi::StringId& fixId);
std::unique_ptr<MessageItem> makeBuiltinMessageItem(const MessageDictionary& dictionary,
                                                    const ca::astapi::StringId& messageId);
std::unique_ptr<MessageItem> makeBuiltinMessageItemWithArgument(const MessageDictionary& dictionary,
                                                                const ca::astapi::StringId& messageId,
                                                                const std::u16string& argument);
// Decimal text of n.
std::u16string toU16String(std::uint32_t n);

}  // namespace ca::messaging
