/*
 * Turns message, fix and change records into single lines of text, and lists a dictionary's
 * descriptors group by group. The print overloads build their line in one shared buffer, cleared
 * at the start of each call, and return a reference to a string the printer keeps. Message lines
 * gain optional parts chosen by the print options and, last of all, may pass through the HTML
 * escaper into a second kept string. The listing uses none of this state: it reads descriptors
 * from a MessageDictionary and streams formatted rows directly.
 */
#include "messaging/MessagePrinter.hpp"

#include <algorithm>

#include "messaging/MessageDictionary.hpp"
#include "platform/base/Text.hpp"

namespace ca::messaging {

namespace {

// Widens without changing the value, so 4294967295 prints as itself and not as -1.
std::int64_t num(std::uint32_t v) { return static_cast<std::int64_t>(v); }

}  // namespace

MessagePrinter::MessagePrinter(ca::clients::Options options) : options_(options) {}

// Lines are written piece by piece into the kept buffer: a large file has
// many of them.
const std::u16string& MessagePrinter::print(const ca::messages::Change& change) {
    buffer_.clear();
    const auto [sl, sc] = change.getStartPosition();
    const auto [el, ec] = change.getEndPosition();
    buffer_.append(u"----CHANGE MESSAGE L ").appendDecimal(num(sl)).append(u" (C ").appendDecimal(num(sc));
    buffer_.append(u");  L ").appendDecimal(num(el)).append(u" (C ").appendDecimal(num(ec)).append(u"):   <");
    buffer_.append(change.getReplacement()).append(u'>');
    return buffer_.str();
}

const std::u16string& MessagePrinter::print(const ca::messages::Fix& fix) {
    buffer_.clear();
    buffer_.append(u"----FIX MESSAGE");
    if (options_.getPrintIds()) buffer_.append(u'<').append(fix.getMessageTag()).append(u'>');
    buffer_.append(u"  <").append(fix.getMessage()).append(u'>');
    return buffer_.str();
}

const std::u16string& MessagePrinter::print(const ca::messages::Message& message) {
    const auto pos = message.getPosition();
    // "L 12 (C 5-9): " is made on the stack and appended at once.
    char16_t head[3 * ca::text::kMaxDecimalDigits + 16];
    // The fixed pieces take at most 10 units, so head has room for them and three numbers. p marks
    // the end of what is written; no terminator is added, and the length comes from p - head.
    char16_t* p = head;
    auto put = [&p](std::u16string_view s) { p = std::copy(s.begin(), s.end(), p); };
    put(u"L ");
    p = ca::text::writeDecimal(p, pos.line);
    put(u" (C ");
    p = ca::text::writeDecimal(p, pos.startColumn);
    // Columns 5 and 9 give "(C 5-9)". A single character has equal columns and an empty range ends
    // before it starts, so both print the start alone, as "(C 5)".
    if (pos.startColumn < pos.endColumn) {
        *p++ = u'-';
        p = ca::text::writeDecimal(p, pos.endColumn);
    }
    put(u"): ");
    ca::text::TextBuilder& b = buffer_;
    b.clear();
    b.append(std::u16string_view(head, static_cast<std::size_t>(p - head)));
    if (options_.getPrintIds()) b.append(message.getMessageTag()).append(u": ");
    if (options_.getPrintSeverity())
        b.append(u"VL").appendDecimal(std::int64_t{static_cast<std::int32_t>(message.getSeverity())}).append(u": ");
    if (options_.getPrintSuppression()) b.append(suppressionText(message.getSuppression())).append(u": ");
    b.append(message.getMessage());
    if (options_.getPrintFixes() && message.hasFixes()) b.append(u"  (CAN FIX)");
    if (!options_.getEscapeHtml()) return buffer_.str();
    // Kept in a member because the caller gets a reference; a local string would be gone on
    // return.
    escaped_ = escapeHtmlCharacters(buffer_.str());
    return escaped_;
}

std::u16string_view suppressionText(ca::messages::Suppression state) {
    switch (state) {
        case ca::messages::NotSuppressed: return u"active";
        case ca::messages::SuppressedOnLine: return u"silenced on line";
        case ca::messages::SuppressedInFile: return u"silenced in file";
    }
    // Reached only by a value that matches none of the enumerators above.
    return u"unknown";
}

std::u16string escapeHtmlCharacters(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        // Looks at input characters only, so the ampersand that begins an inserted reference is
        // not escaped a second time.
        switch (c) {
            case u'&': out += u"&amp;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            case u'"': out += u"&quot;"; break;
            case u'\'': out += u"&#39;"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

void printMessageListing(ca::core::WideStream& out, const MessageListing& listing) {
    if (!listing.dictionary) return;
    const MessageDictionary& d = *listing.dictionary;
    for (const IGroupDescriptor* g : d.getGroupDescriptors()) {
        if (!listing.allGroups && g->isInternal()) continue;
        // Named strings, because format is given views of them and they must live until the row is
        // written.
        const std::u16string id = g->getDescriptorID();
        const std::u16string text = g->getFormattedMessageWithDefaults();
        out << ca::text::format(u"%8s    ========== %s ==========\n", {std::u16string_view(id), std::u16string_view(text)});
        for (const IMessageDescriptor* m : d.getMessagesInGroup(g)) {
            const std::u16string mid = m->getDescriptorID();
            const std::u16string mtext = m->getFormattedMessageWithDefaults();
            out << ca::text::format(u"%8s %2d   %s\n",
                                    {std::u16string_view(mid), std::int64_t{static_cast<std::int32_t>(m->getDefaultSeverity())},
                                     std::u16string_view(mtext)});
        }
    }
}

ca::core::WideStream& operator<<(ca::core::WideStream& out, const MessageListing& listing) {
    printMessageListing(out, listing);
    return out;
}

}  // namespace ca::messaging
