#include "messaging/MessagePrinter.hpp"

#include "messaging/MessageDictionary.hpp"
#include "platform/base/Text.hpp"

namespace ca::messaging {

namespace {

using ca::text::FormatArg;

std::int64_t num(std::uint32_t v) { return static_cast<std::int64_t>(v); }

}  // namespace

MessagePrinter::MessagePrinter(ca::clients::Options options) : options_(options) {}

std::u16string MessagePrinter::print(const ca::messages::Change& change) {
    reset();
    const auto [sl, sc] = change.getStartPosition();
    const auto [el, ec] = change.getEndPosition();
    buffer_ << ca::text::format(u"----CHANGE MESSAGE L %d (C %d);  L %d (C %d):   <%s>",
                                {num(sl), num(sc), num(el), num(ec), std::u16string_view(change.getReplacement())});
    return buffer_.str();
}

std::u16string MessagePrinter::print(const ca::messages::Fix& fix) {
    reset();
    if (options_.getPrintIds()) {
        buffer_ << ca::text::format(u"----FIX MESSAGE<%s>  <%s>", {std::u16string_view(fix.getMessageTag()),
                                                                  std::u16string_view(fix.getMessage())});
    } else {
        buffer_ << ca::text::format(u"----FIX MESSAGE  <%s>", {std::u16string_view(fix.getMessage())});
    }
    return buffer_.str();
}

std::u16string MessagePrinter::print(const ca::messages::Message& message) {
    reset();
    const auto pos = message.getPosition();
    // Written piece by piece: the lines of a large file are many.
    ca::text::TextBuilder& b = buffer_.builder();
    b.append(u"L ").appendDecimal(num(pos.line)).append(u" (C ").appendDecimal(num(pos.startColumn));
    if (pos.startColumn < pos.endColumn) b.append(u'-').appendDecimal(num(pos.endColumn));
    b.append(u"): ");
    if (options_.getPrintIds()) b.append(message.getMessageTag()).append(u": ");
    if (options_.getPrintSeverity())
        b.append(u"VL").appendDecimal(std::int64_t{static_cast<std::int32_t>(message.getSeverity())}).append(u": ");
    if (options_.getPrintSuppression()) b.append(suppressionText(message.getSuppression())).append(u": ");
    b.append(message.getMessage());
    if (options_.getPrintFixes() && message.hasFixes()) b.append(u"  (CAN FIX)");
    if (options_.getEscapeHtml()) return escapeHtmlCharacters(buffer_.str());
    return buffer_.str();
}

std::u16string_view suppressionText(ca::messages::Suppression state) {
    switch (state) {
        case ca::messages::NotSuppressed: return u"active";
        case ca::messages::SuppressedOnLine: return u"silenced on line";
        case ca::messages::SuppressedInFile: return u"silenced in file";
    }
    return u"unknown";
}

std::u16string escapeHtmlCharacters(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text) {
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
