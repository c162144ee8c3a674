#include "messaging/IO.hpp"

#include <algorithm>
#include <typeinfo>

#include "core/CodeManager.hpp"
#include "platform/base/Exception.hpp"

// g++ 12 at -O3 reports false positives inside the inlined string moves of
// the record types' vector growth.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace ca::messaging {

namespace {

// Characters of a line buffer past which it is no longer grown.
constexpr std::size_t kLinesChunk = 32 * 1024;

}  // namespace

void IO::reset() {
    clearMessages();
    outputLines_.clear();
}

void IO::dropLines() {
    lines_.reset();
    lastLine_ = 0;
    lastRange_ = {};
}

void IO::setSourceMaps(const ca::astapi::LineColumnMap* lineColumnMap, const ca::utils::CodeManager* codeManager) {
    lineColumnMap_ = lineColumnMap;
    codeManager_ = codeManager;
    if (lastLine_ != 0) dropLines();
}

std::u16string IO::getSourceLineText(std::uint32_t line) const {
    if (line == 0 || !lineColumnMap_ || !codeManager_ || codeManager_->length == 0) return {};
    const std::uint32_t n = lineColumnMap_->getLineLength(line);
    if (n == 0) return {};
    // The line has characters, so it exists and its start is in the map.
    const std::uint32_t start = lineColumnMap_->lineStarts_[line - 1];
    return codeManager_->getText(start, start + n - 1);
}

ca::messages::LineRange IO::lineRange(std::uint32_t line) {
    if (line == 0 || !lineColumnMap_ || !codeManager_ || codeManager_->length == 0) return {};
    if (line == lastLine_) return lastRange_;
    const std::uint32_t n = lineColumnMap_->getLineLength(line);
    ca::messages::LineRange range;
    if (n != 0) {
        const std::uint32_t start = lineColumnMap_->lineStarts_[line - 1];
        const std::uint32_t end = start + n - 1;
        // Bounds the maps do not share with the text fail as getSourceLineText does.
        if (start > codeManager_->length || end > codeManager_->length || end < start)
            throw ca::utils::FatalInternalException();
        if (!lines_) {
            lines_ = std::make_shared<std::u16string>();
        } else if (lines_->size() + n > lines_->capacity() && lines_->size() >= kLinesChunk) {
            // A full buffer stays with the records that read it and a new
            // one is begun, so that no line is moved once copied.
            lines_ = std::make_shared<std::u16string>();
            lines_->reserve(std::max<std::size_t>(kLinesChunk, n));
        }
        range.start = static_cast<std::uint32_t>(lines_->size());
        range.length = n;
        lines_->append(codeManager_->data + (start - 1), n);
        range.lines = lines_;
    }
    lastLine_ = line;
    lastRange_ = range;
    return range;
}

namespace {

// A plain message item names its descriptor's type itself.
const IMessageDescriptor& messageDescriptorOf(const IItem& item) {
    const IMessageDescriptor* d = typeid(item) == typeid(MessageItem)
                                      ? static_cast<const MessageItem&>(item).getDescriptor()
                                      : dynamic_cast<const IMessageDescriptor*>(item.getDescriptor());
    if (!d) throw ca::utils::FatalInternalException();
    return *d;
}

}  // namespace

void IO::addMessage(const IItem& item, ca::messages::Position position, std::uint32_t suppressionState) {
    messageDescriptorOf(item);  // an item without one fails before its text is asked for
    addMessage(item, std::make_shared<const std::u16string>(item.getFormattedMessage()), position, suppressionState);
}

void IO::addMessage(const IItem& item, ca::messages::SharedText text, ca::messages::Position position,
                    std::uint32_t suppressionState) {
    const IMessageDescriptor& d = messageDescriptorOf(item);
    messages_.emplace_back(d.getDescriptorID(), std::move(text), position, d.getCurrentSeverity(),
                           static_cast<ca::messages::Suppression>(suppressionState), item.getMessageHoleContents(),
                           lineRange(position.line));
}

void IO::addFix(const IItem& fixItem) {
    const auto* d = dynamic_cast<const IFixDescriptor*>(fixItem.getDescriptor());
    if (!d || messages_.empty()) throw ca::utils::FatalInternalException();
    messages_.back().addFix(d->getDescriptorID(), fixItem.getFormattedMessage(), d->getReliability());
}

void IO::addFix(const IItem& fixItem, std::u16string text) {
    const auto* d = dynamic_cast<const IFixDescriptor*>(fixItem.getDescriptor());
    if (!d || messages_.empty()) throw ca::utils::FatalInternalException();
    messages_.back().addFix(d->getDescriptorID(), std::move(text), d->getReliability());
}

void IO::addChange(const IItem&, const std::u16string& replacement, std::uint32_t start, std::uint32_t end) {
    if (messages_.empty() || !messages_.back().hasFixes()) throw ca::utils::FatalInternalException();
    ca::messages::LineColumn s{0, 0};
    ca::messages::LineColumn e{0, 0};
    if (lineColumnMap_) {
        s = lineColumnMap_->mapPositionToLineAndColumn(start);
        e = lineColumnMap_->mapPositionToLineAndColumn(end);
    }
    messages_.back().getLastFix().addChange(replacement, s, e);
}

}  // namespace ca::messaging
