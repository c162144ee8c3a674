// Lines people read: one per message, fix or change record; and the
// listing of every catalogue message by group ("-msg", "-allmsg").
#pragma once

#include <string>

#include "printoptions/PrintOptions.hpp"
#include "core/WideStream.hpp"
#include "platform/analysis/Message.hpp"

class MessageDictionary;

namespace ca::messaging {

class MessagePrinter {
public:
    explicit MessagePrinter(ca::clients::Options options);
    MessagePrinter(MessagePrinter&&) = default;
    MessagePrinter& operator=(MessagePrinter&&) = default;
    ~MessagePrinter() = default;

    // Each line stays valid until the printer's next call.
    // "----CHANGE MESSAGE L 3 (C 5);  L 3 (C 7):   <x>"
    const std::u16string& print(const ca::messages::Change& change);
    // "----FIX MESSAGE  <text>", with IDs "----FIX MESSAGE<ID>  <text>"
    const std::u16string& print(const ca::messages::Fix& fix);
    // "L 12 (C 5-9): [ID: ][VL1: ][state: ]text[  (CAN FIX)]", HTML-escaped
    // as a whole when asked.
    const std::u16string& print(const ca::messages::Message& message);

private:
    ca::clients::Options options_;
    ca::text::TextBuilder buffer_;
    std::u16string escaped_;
};

// The words written for a suppression state.
std::u16string_view suppressionText(ca::messages::Suppression state);
// &, <, >, " and ' as character references.
std::u16string escapeHtmlCharacters(std::u16string_view text);

struct MessageListing {
    const MessageDictionary* dictionary = nullptr;
    bool allGroups = false;  // internal groups too
};

// Per group (internal ones only with allGroups) a heading, then one row per
// member: ID, default level and text with placeholder holes.
void printMessageListing(ca::core::WideStream& out, const MessageListing& listing);
ca::core::WideStream& operator<<(ca::core::WideStream& out, const MessageListing& listing);

}  // namespace ca::messaging
