#include "messaging/PragmaChecker.hpp"

#include "core/CodeManager.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "pragmas/MessagePragmas.hpp"

// g++ 12 at -O3 reports false positives inside inlined string operations.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace ca::messaging {

namespace {

const ca::astapi::StringId& msnu() { return ca::ids::msg::MSNU(); }
const ca::astapi::StringId& msne() { return ca::ids::msg::MSNE(); }
const ca::astapi::StringId& msnuf() { return ca::ids::fix::MSNUf(); }

}  // namespace

PragmaChecker::PragmaChecker(const ca::utils::CodeManager* codeManager, const MessageDictionary* dictionary,
                             const ca::astapi::LineColumnMap* lineColumnMap, ca::core::MessagePragmas* pragmas)
    : lineColumnMap_(lineColumnMap), pragmas_(pragmas), codeManager_(codeManager), dictionary_(dictionary) {}

bool PragmaChecker::isSuppressedForFile(const IMessageDescriptor& d) const {
    if (ignore_ || !pragmas_) return false;
    if (pragmas_->isSuppressedForFile(d.getSuppressionID())) return true;
    for (const auto& s : d.getSecondarySuppressionIDs()) {
        if (pragmas_->isSuppressedForFile(s)) return true;
    }
    return false;
}

bool PragmaChecker::isSuppressedByPragma(const IMessageDescriptor& d, std::uint32_t position) {
    if (d.getSuppressionID() == msnu().getString()) return false;
    if (ignore_ || !pragmas_) return false;
    // The default severity picks the lookup, so a severity changed by a setting has no influence
    // here.
    const bool byId = d.getDefaultSeverity() == 5;
    auto lookUp = [&](const std::u16string& id) {
        return byId ? pragmas_->isSuppressedById(id, position) : pragmas_->isSuppressed(id, position);
    };
    bool result = lookUp(d.getSuppressionID());
    for (const auto& s : d.getSecondarySuppressionIDs()) {
        if (lookUp(s)) result = true;
    }
    return result;
}

// Positions count from 1, so the last valid one equals length. Outside the buffer the result is 0,
// which ends the scans below.
char16_t PragmaChecker::characterAt(std::uint64_t position) const {
    if (!codeManager_ || !codeManager_->data || position == 0 || position > codeManager_->length) return 0;
    return codeManager_->data[position - 1];
}

void PragmaChecker::reportUnusedPragmas(MSG_OUT& out, bool includeUnused, bool withFix) {
    if (!pragmas_ || !dictionary_) return;
    for (const auto& [id, position] : pragmas_->getRequestedMessages()) {
        const IMessageDescriptor* d = dictionary_->findMessage(ca::astapi::StringId(id));
        if (!d) continue;
        out.addItem(d->createItemWithDefaults(), position, 4);
    }
    if (!includeUnused || ignore_) return;
    for (const auto& r : pragmas_->getUnusedPragmas()) reportUnusedPragma(out, r, withFix);
}

// Picks the message, narrows the inclusive range s to e to the unused ID, then emits the message,
// the fix and the fix's change in that order. The caller has already checked dictionary_.
void PragmaChecker::reportUnusedPragma(MSG_OUT& out, const ca::core::LinePragma& r, bool withFix) {
    const IMessageDescriptor* message = nullptr;
    if (r.id.empty()) {
        message = dictionary_->getBuiltinMessage(msnu());
    } else {
        const IMessageDescriptor* named = dictionary_->findMessage(ca::astapi::StringId(r.id));
        if (!named) {
            message = dictionary_->getBuiltinMessage(msne());
        } else if (!named->isEnabled()) {
            // With the named message switched off, nothing could be silenced, so neither message
            // nor fix is emitted.
            return;
        } else {
            message = dictionary_->getBuiltinMessage(msnu());
        }
    }
    std::uint64_t s = r.pragmaStart;
    std::uint64_t e = r.pragmaEnd;
    bool whole = true;
    bool listFound = true;
    if (!r.id.empty()) {
        // Find the ID in the list that follows the pragma text.
        listFound = characterAt(e + 1) == u'<';
        if (listFound) {
            std::uint64_t itemStart = e + 2;
            std::size_t matched = 0;
            bool mismatch = false;
            for (std::uint64_t p = e + 2;; ++p) {
                const char16_t c = characterAt(p);
                if (c == u',') {
                    whole = false;
                    if (!mismatch && matched == r.id.size()) {
                        s = itemStart;
                        e = p - 1;
                        break;
                    }
                    itemStart = p + 1;
                    matched = 0;
                    mismatch = false;
                } else if (c == u'>' || c == 0 || c == u'\n' || c == u'\r') {  // any line end closes the list
                    if (mismatch || matched != r.id.size()) {
                        listFound = false;
                    } else if (whole) {
                        e = c == u'>' ? p : p - 1;
                    } else {
                        s = itemStart;
                        e = p - 1;
                    }
                    break;
                } else if (!mismatch && matched < r.id.size() && c == r.id[matched]) {
                    ++matched;
                } else {
                    mismatch = true;
                }
            }
        }
        if (!listFound) {
            // Not where it should be: report the pragma itself, without a fix.
            s = r.pragmaStart;
            e = r.pragmaEnd;
            whole = true;
        }
    }
    if (message) {
        // The positions are unsigned, so an end before the start must give 0 and not a wrapped
        // length.
        const auto length = static_cast<std::uint32_t>(e >= s ? e - s + 1 : 0);
        out.addItem(std::make_unique<MessageItem>(message), static_cast<std::uint32_t>(s), length);
    }
    if (!withFix || !listFound) return;
    const IFixDescriptor* fix = dictionary_->getBuiltinFix(msnuf());
    if (!fix) return;
    out.addItem(std::make_unique<FixItem>(fix));
    std::u16string replacement;
    if (whole) {
        std::uint64_t p = e + 1;
        while (characterAt(p) == u' ' || characterAt(p) == u'\t') ++p;
        const char16_t c = characterAt(p);
        if (c != 0 && c != u'\n' && c != u'\r') replacement = u"%";
    } else if (characterAt(s - 1) == u',') {
        // One comma must go with the item. In the example above, CD widens to 17 to 19 and leaves
        // "<AB>".
        s = s - 1;
    } else {
        // The first item takes the comma after it: AB at 15 to 16 becomes 15 to 17 and leaves
        // "<CD>".
        e = e + 1;
    }
    out.replacePosition(static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(e), replacement);
}

}  // namespace ca::messaging
