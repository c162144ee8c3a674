#include "pragmas/MessagePragmas.hpp"

#include <algorithm>

namespace ca::core {

void MessagePragmas::addPragma(std::u16string_view a, std::uint32_t pragmaPosition, std::uint32_t pragmaTextLength,
                               std::uint32_t lineStart) {
    // An empty ID stands for every ID. The parameter order differs from addLinePragma's, and since
    // all three numbers have one type, a swap would still compile.
    if (a.empty() || a[0] != u'<') {
        addLinePragma(std::u16string(), lineStart, pragmaPosition, pragmaTextLength);
        return;
    }
    const std::size_t n = a.size();
    if (n < 2) return;
    std::size_t i = 1;
    std::size_t t = 1;  // the character that ended the previous element
    // For "<A,*B>" the first pass stores A and stops at the comma (t = 2, i = 3); the second skips
    // '*', stores B and stops at '>'. A list without '>' ends with the text.
    while (t < n && a[t] != u'>') {
        const char16_t c = a[i];
        if (c == u'*' || c == u'!') ++i;
        std::size_t j = i;
        while (j < n && a[j] != u'>' && a[j] != u',') ++j;
        std::u16string element(a.substr(i, j - i));
        // Empty elements, as in "<A,,B>", must be dropped: stored as a line record, one would
        // silence everything.
        if (!element.empty()) {
            if (c == u'!') {
                requestedMessages_.emplace_back(std::move(element), pragmaPosition);
            } else if (c == u'*') {
                fileWideIds_.push_back(std::move(element));
            } else {
                addLinePragma(std::move(element), lineStart, pragmaPosition, pragmaTextLength);
            }
        }
        t = j;
        i = j + 1;
        if (i >= n) break;
    }
}

void MessagePragmas::addLinePragma(std::u16string id, std::uint32_t lineStart, std::uint32_t pragmaStart,
                                   std::uint32_t pragmaTextLength) {
    LinePragma r{std::move(id), lineStart, pragmaStart, pragmaStart + pragmaTextLength - 1, false};
    // An insertion can shift the indexes, so the cursor starts over.
    lookupCursor_ = 0;
    if (linePragmas_.empty() || r.lineStart >= linePragmas_.back().lineStart) {
        linePragmas_.push_back(std::move(r));
        return;
    }
    auto at = std::upper_bound(linePragmas_.begin(), linePragmas_.end(), r.lineStart,
                               [](std::uint32_t v, const LinePragma& p) { return v < p.lineStart; });
    linePragmas_.insert(at, std::move(r));
}

bool MessagePragmas::isSuppressedForFile(const std::u16string& id) const {
    return std::find(fileWideIds_.begin(), fileWideIds_.end(), id) != fileWideIds_.end();
}

bool MessagePragmas::findLinePragma(const std::u16string& id, std::uint32_t position, bool emptyIdMatches) {
    if (linePragmas_.empty()) return false;
    if (lookupCursor_ >= linePragmas_.size()) lookupCursor_ = 0;
    // The cursor only helps while positions rise; an earlier position needs a scan from the start.
    if (position < linePragmas_[lookupCursor_].lineStart && lookupCursor_ != 0) lookupCursor_ = 0;
    bool result = false;
    std::size_t k = lookupCursor_;
    std::uint32_t group = linePragmas_[k].lineStart;
    for (; k < linePragmas_.size(); ++k) {
        LinePragma& r = linePragmas_[k];
        if (position < r.lineStart) break;
        // With lineStart values 1, 1, 40, position 50 moves the cursor to index 2, the first
        // record of its group.
        if (r.lineStart != group) {
            lookupCursor_ = k;
            group = r.lineStart;
        }
        if (position > r.pragmaStart) continue;
        // No early return here, because every matching record has to be marked used.
        if ((r.id.empty() && emptyIdMatches) || r.id == id) {
            result = true;
            r.used = true;
        }
    }
    return result;
}

bool MessagePragmas::isSuppressed(const std::u16string& id, std::uint32_t position) {
    return findLinePragma(id, position, true);
}

bool MessagePragmas::isSuppressedById(const std::u16string& id, std::uint32_t position) {
    return findLinePragma(id, position, false);
}

std::vector<LinePragma> MessagePragmas::getUnusedPragmas() const {
    std::vector<LinePragma> out;
    for (const auto& r : linePragmas_) {
        if (!r.used) out.push_back(r);
    }
    return out;
}

void MessagePragmas::clear() {
    fileWideIds_.clear();
    requestedMessages_.clear();
    linePragmas_.clear();
    lookupCursor_ = 0;
    suppressAllMessages_ = false;
}

}  // namespace ca::core
