/*
 * Turns a built-in ID into a reportable item by looking up its descriptor in the dictionary and
 * wrapping it. The item keeps a bare pointer to that descriptor, so the dictionary must outlive
 * it.
 */
#include "messaging/ItemMakers.hpp"

#include "messaging/MessageDictionary.hpp"
#include "platform/base/Text.hpp"

namespace ca::messaging {

std::unique_ptr<FixItem> makeBuiltinFixItem(const MessageDictionary& dictionary, const ca::astapi::StringId& fixId) {
    const IFixDescriptor* d = dictionary.getBuiltinFix(fixId);
    // Callers must test the result before using it.
    return d ? std::make_unique<FixItem>(d) : nullptr;
}

std::unique_ptr<MessageItem> makeBuiltinMessageItem(const MessageDictionary& dictionary,
                                                    const ca::astapi::StringId& messageId) {
    const IMessageDescriptor* d = dictionary.getBuiltinMessage(messageId);
    return d ? std::make_unique<MessageItem>(d) : nullptr;
}

std::unique_ptr<MessageItem> makeBuiltinMessageItemWithArgument(const MessageDictionary& dictionary,
                                                                const ca::astapi::StringId& messageId,
                                                                const std::u16string& argument) {
    const IMessageDescriptor* d = dictionary.getBuiltinMessage(messageId);
    // Fills exactly one hole; whether the message has one is not checked here.
    return d ? std::make_unique<MessageItem>(d, argument) : nullptr;
}

// A 64-bit count is reduced to 32 bits at the call: 4294967297 arrives as 1.
std::u16string toU16String(std::uint32_t n) { return ca::text::toDecimal(n); }

}  // namespace ca::messaging
