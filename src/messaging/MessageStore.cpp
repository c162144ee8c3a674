/*
 * Collects the messages, fixes and text changes of a run in a linked chain sorted by position, and
 * hands them to the output on flush. insertMessage filters a report, links it in and remembers it
 * in prevmess_; saveFixOrChange then attaches fixes and changes to that record, so a message must
 * come first, then its fix, then the changes of that fix. Whatever drops a report clears
 * prevmess_, which drops its fixes and changes too. Records come from a limited set of blocks, and
 * running out puts the store in an overflow state that lasts until reset. flush leaves the chain
 * in place; reset empties it.
 */
#include "messaging/MessageStore.hpp"

#include <algorithm>

#include "core/CodeManager.hpp"
#include "core/Loggers.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/MessageDictionary.hpp"
#include "messaging/PragmaChecker.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"

// g++ 12 at -O3 reports false positives inside inlined string operations.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wrestrict"
#endif

namespace ca::messaging {

namespace {

constexpr unsigned kLevel = ca::globals::kTraceLevel;

foundation::log::basic_diagnostic_logger& logger() { return ca::globals::messagingLogger(); }

std::string narrow(const std::u16string& s) { return ca::text::toUtf8(s); }

// Trace text such as "ID (120) 4": descriptor ID, position, extent. A record without an item, as a
// change is, shows "?" for the ID.
std::string describe(const MessageRecord* r) {
    if (!r) return " <VOID>";
    std::string out = r->item ? narrow(r->item->getDescriptor()->descriptorId()) : std::string("?");
    out += " (" + std::to_string(r->position) + ") " + std::to_string(r->extent);
    return out;
}

// The Unicode embedding and override controls (U+202A to U+202E) and the isolates (U+2066 to
// U+2069).
bool isBidiControl(char16_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }
bool isWordCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.';
}
bool isBlankOrLineEnd(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The texts formatted last in a flush: reports of one kind with the same
// hole texts read the same, and nothing changes a descriptor while the
// store is written out, so each such text is formatted and held once.
class RecentTexts {
public:
    // Inline at both of its calls: one is on the path of every message.
    [[gnu::always_inline]] const std::u16string& text(const IDescriptor* d, const std::vector<std::u16string>& holes) {
        // The reference is good only until a later lookup replaces the entry, so use it at once.
        // sharedText gives a share that outlives the entry.
        return *entry(d, holes).text;
    }
    [[gnu::always_inline]] ca::messages::SharedText sharedText(const IDescriptor* d,
                                                               const std::vector<std::u16string>& holes) {
        return entry(d, holes).text;
    }

private:
    static constexpr std::size_t kKept = 8;
    struct Entry {
        const IDescriptor* descriptor = nullptr;
        std::vector<std::u16string> holes;
        ca::messages::SharedText text;
    };
    // A linear search by descriptor and hole texts. The first eight misses append entries; after
    // that the oldest slot is overwritten in turn, so the ninth new text takes entry 0 and the
    // tenth entry 1.
    [[gnu::always_inline]] const Entry& entry(const IDescriptor* d, const std::vector<std::u16string>& holes) {
        for (const Entry& e : entries_)
            if (e.descriptor == d && e.holes == holes) return e;
        // Formatted first: a text that fails to format leaves no entry behind.
        auto text = std::make_shared<const std::u16string>(d->getFormattedMessage(holes));
        Entry& e = entries_.size() < kKept ? entries_.emplace_back() : entries_[next_++ % kKept];
        // Cleared before the holes are copied and set again last: if the copy throws, the
        // half-filled entry matches no descriptor and cannot return the wrong text.
        e.descriptor = nullptr;
        e.holes = holes;
        e.text = std::move(text);
        e.descriptor = d;
        return e;
    }

    std::vector<Entry> entries_;
    std::size_t next_ = 0;
};

}  // namespace

MessageStore::MessageStore(PragmaChecker* checker, IO* output, MessageDictionary* dictionary, const ca::astapi::LineColumnMap* lineColumnMap,
                           const ca::utils::CodeManager* codeManager,
                           const std::vector<ca::astapi::SourceRange>* excludedRanges,
                           const ca::core::MessagePragmas* pragmas)
    : checker_(checker),
      lineColumnMap_(lineColumnMap),
      codeManager_(codeManager),
      output_(output),
      dictionary_(dictionary),
      excludedRanges_(excludedRanges),
      pragmas_(pragmas) {}

MessageStore::~MessageStore() = default;

void MessageStore::reset() {
    // The first blocks are emptied and kept for the next file. Only the
    // records handed out since the last reset hold anything: the blocks
    // before the current one whole, the current one up to nextFree_.
    const std::uint32_t used = std::min(blockCount_, kMaxBlocks);
    // Blocks are filled from index 0 without gaps, so the first null ends the walk. On overflow
    // the count exceeds the array, hence the cap in used.
    for (std::uint32_t b = 0; b < kMaxBlocks && blocks_[b]; ++b) {
        if (b >= kRetainedBlocks) {
            blocks_[b].reset();
            continue;
        }
        if (b >= used) continue;
        MessageRecord* const first = blocks_[b].get();
        // Only the current block can be partly used. When it is full, nextFree_ is already one
        // past its last record, so the same expression covers both cases.
        MessageRecord* const end = b + 1 == used ? nextFree_ : first + kRecordsPerBlock;
        // Assigning a blank record frees the item and replacement text and clears the links, as
        // newRecord hands out a kept block's records without clearing them.
        for (MessageRecord* r = first; r != end; ++r) *r = MessageRecord{};
    }
    blockCount_ = 0;
    beginmess_ = prevmess_ = nextFree_ = blockEnd_ = nullptr;
}

MessageRecord* MessageStore::newRecord() {
    // blockEnd_ is the last usable record, not one past it, so the comparison includes equality.
    if (nextFree_ && nextFree_ <= blockEnd_) return nextFree_++;
    if (blockCount_ >= kMaxBlocks) {
        // Being full is not yet overflow: with blockCount_ at kMaxBlocks the last block may still
        // have room. Only a request that finds none sets kOverflow, which the "> kMaxBlocks" tests
        // and flush look for.
        blockCount_ = kOverflow;
        return nullptr;
    }
    // A block kept by reset is reused; otherwise one is allocated here.
    if (!blocks_[blockCount_]) blocks_[blockCount_] = std::make_unique<MessageRecord[]>(kRecordsPerBlock);
    MessageRecord* first = blocks_[blockCount_].get();
    ++blockCount_;
    blockEnd_ = first + kRecordsPerBlock - 1;
    nextFree_ = first + 1;
    return first;
}

// After an overflow insertMessage stores nothing more, but it still traces each report, so the
// answer is false while tracing is on.
bool MessageStore::dropsEverything() const { return blockCount_ > kMaxBlocks && !logger().isEnabled(kLevel); }

bool MessageStore::suppressAll() const {
    if (ignorePragmas_) return false;
    return pragmas_ && pragmas_->suppressAllMessages();
}

// Walks back to the nearest message record, the record itself included. A fix thus sorts and
// compares under the message ahead of it; null means there is none.
const MessageRecord* MessageStore::owner(const MessageRecord* r) {
    while (r && !(r->item && r->item->getDescriptor()->isMessage())) r = r->prev;
    return r;
}

// a after b: greater position, or equal position and greater owner ID
// (code units compared unsigned, a prefix first).
bool MessageStore::sortsAfter(const MessageRecord* a, const MessageRecord* b) {
    if (!a || !b) return false;
    if (a->position != b->position) return a->position > b->position;
    const MessageRecord* oa = owner(a);
    const MessageRecord* ob = owner(b);
    // Without an owner on both sides there is no ID to compare, and neither record counts as
    // later.
    if (!oa || !ob) return false;
    return oa->item->getDescriptor()->descriptorId() > ob->item->getDescriptor()->descriptorId();
}

// Compares owners, so a fix next to a new message stands for the message it belongs to.
bool MessageStore::duplicates(const MessageRecord* a, const MessageRecord* b) {
    if (!a || !b || a->position != b->position) return false;
    const MessageRecord* oa = owner(a);
    const MessageRecord* ob = owner(b);
    return oa && ob && oa->item->isSame(ob->item.get());
}

void MessageStore::insertMessage(std::unique_ptr<MessageItem> item, std::uint32_t start, std::uint32_t end) {
    if (!item || !item->getDescriptor()) {
        // A report without a descriptor is dropped like a disabled one.
        prevmess_ = nullptr;
        return;
    }
    const std::uint32_t position = start;
    // Both ends are inclusive: 10 to 12 gives 3, and an empty range passed as 10 to 9 gives 0.
    const std::uint32_t length = end - start + 1;
    const IMessageDescriptor* desc = item->getDescriptor();
    VLINT_TRACE(logger(), kLevel,
                "new message " + narrow(desc->descriptorId()) + ", position " + std::to_string(position) + ", sz " +
                    std::to_string(length) + "\n");
    if (blockCount_ > kMaxBlocks || suppressAll() || !desc->isEnabled()) {
        VLINT_TRACE(logger(), kLevel, "    message not saved, prevmess = nullptr\n");
        prevmess_ = nullptr;
        return;
    }
    // Each answer is asked for once: the pragma lookup gives the same answer
    // again and only marks the same pragmas used.
    const bool forFile = checker_->isSuppressedForFile(*desc);
    bool byPragmaKnown = false;
    bool byPragma = false;
    if (!suppression_ && !forFile) {
        byPragma = checker_->isSuppressedByPragma(*desc, position);
        byPragmaKnown = true;
    }
    if (!suppression_ && (forFile || (byPragma && desc->canBeDisabled()))) {
        VLINT_TRACE(logger(), kLevel, "    message suppression is not saved, prevmess = nullptr\n");
        prevmess_ = nullptr;
        return;
    }
    MessageRecord* rec = newRecord();
    if (!rec) {
        prevmess_ = nullptr;
        return;
    }
    // A message that overlaps an excluded range is still reported, but its fixes and changes are
    // dropped. Both ranges include their ends, so a message at 30 to 35 touches an excluded 20 to
    // 30.
    bool attachable = true;
    if (excludedRanges_) {
        for (const auto& r : *excludedRanges_) {
            if (r.start <= end && r.end >= start) {
                attachable = false;
                break;
            }
        }
    }
    rec->position = position;
    rec->extent = length;
    rec->item = std::move(item);
    if (forFile) {
        rec->suppressionState = 2;
    } else if (byPragmaKnown ? byPragma : checker_->isSuppressedByPragma(*desc, position)) {
        rec->suppressionState = 1;
    } else {
        rec->suppressionState = 0;
    }
    VLINT_TRACE(logger(), kLevel, "    beginmess= " + describe(beginmess_) + ", prevmess= " + describe(prevmess_) + "\n");

    if (!beginmess_) {
        beginmess_ = rec;
    } else if (sortsAfter(beginmess_, rec)) {
        // The old head sorts strictly after the new record, so no duplicate check is needed here.
        rec->next = beginmess_;
        beginmess_->prev = rec;
        beginmess_ = rec;
    } else {
        // The search starts at the last attachable record when there is one and can go either way
        // from it.
        MessageRecord* cur = prevmess_ ? prevmess_ : beginmess_;
        if (!sortsAfter(cur, rec)) {
            while (cur->next && sortsAfter(rec, cur->next)) cur = cur->next;
        } else {
            while (cur->prev && sortsAfter(cur->prev, rec)) cur = cur->prev;
            // Steps to the record that the new one must follow. It is never null: the head was
            // found above not to sort after rec, so the walk back stops behind it.
            cur = cur->prev;
        }
        // Both neighbours are compared, since an equal report can lie on either side of the
        // insertion point.
        if (duplicates(cur, rec) || (cur->next && duplicates(cur->next, rec))) {
            // Stays allocated, unlinked, until the store is emptied.
            prevmess_ = nullptr;
            return;
        }
        rec->next = cur->next;
        rec->prev = cur;
        if (cur->next) cur->next->prev = rec;
        cur->next = rec;
    }
    // From here on fixes and changes go to this record, or nowhere if it lies in an excluded
    // range.
    prevmess_ = attachable ? rec : nullptr;
}

void MessageStore::saveFixOrChange(std::unique_ptr<IItem> item, std::uint32_t start, std::uint32_t end,
                                   const std::u16string& replacement) {
    // A fix is announced by this special pair of values; any other pair is the range of a change.
    const bool isFix = start == kFixStart && end == 0;
    VLINT_TRACE(logger(), kLevel,
                "saveFixOrChange(): " + std::to_string(start) + " " + std::to_string(end) + ": '" + narrow(replacement) +
                    "' (" + (isFix ? "fix" : "change") + " message)\n");
    if (!prevmess_ || suppressAll() || blockCount_ > kMaxBlocks) {
        VLINT_TRACE(logger(), kLevel, "    ...previous message suppressed\n");
        prevmess_ = nullptr;
        return;
    }
    // A message is waiting for fixes although fixes are off. storeChange returns early in that
    // state, so only a direct call gets here.
    if (!fix_) throw ca::utils::FatalInternalException();
    if (isFix && !(item && item->isFix() && item->getDescriptor())) {
        // A fix without a descriptor: its changes must not reach the previous fix.
        prevmess_ = nullptr;
        return;
    }
    VLINT_TRACE(logger(), kLevel,
                "    ...attach to " + narrow(prevmess_->item->getDescriptor()->descriptorId()) + " (position " +
                    std::to_string(prevmess_->position) + ")\n");
    MessageRecord* rec = newRecord();
    if (!rec) return;
    rec->replacement = replacement;
    // A fix takes the position of the record it follows, which keeps the chain sorted by position.
    rec->position = prevmess_->position;
    rec->changeStart = start;
    // For a change, extent holds the end position, not a length; flush passes it on as such.
    rec->extent = end;
    rec->item = std::move(item);
    VLINT_TRACE(logger(), kLevel, "    ... position set to " + std::to_string(rec->position) + "\n");
    if (!isFix) {
        MessageRecord* head = prevmess_->changes;
        // Changes are kept by descending start, and equal starts stay in order of arrival. With 30
        // and 10 in the list, 20 goes between them and 40 becomes the head.
        if (head && head->changeStart >= rec->changeStart) {
            MessageRecord* cur = head;
            while (cur->next && cur->next->changeStart >= rec->changeStart) cur = cur->next;
            rec->next = cur->next;
            rec->prev = cur;
            if (cur->next) cur->next->prev = rec;
            cur->next = rec;
            VLINT_TRACE(logger(), kLevel,
                        "    ... change msg. added to list for " + narrow(prevmess_->item->getDescriptor()->descriptorId()) + "\n");
        } else {
            rec->next = head;
            if (head) head->prev = rec;
            prevmess_->changes = rec;
            VLINT_TRACE(logger(), kLevel,
                        "    ... change msg. goes at head of list for " +
                            narrow(prevmess_->item->getDescriptor()->descriptorId()) + "\n");
        }
        return;
    }
    VLINT_TRACE(logger(), kLevel,
                "    ... linking " + narrow(rec->item->getDescriptor()->descriptorId()) + " into chain for " +
                    narrow(prevmess_->item->getDescriptor()->descriptorId()) + "\n");
    // A fix joins the main chain directly behind the current record and then becomes the current
    // one, so later changes attach to it and a further fix follows it.
    rec->next = prevmess_->next;
    rec->prev = prevmess_;
    if (prevmess_->next) prevmess_->next->prev = rec;
    prevmess_->next = rec;
    prevmess_ = rec;
}

char16_t MessageStore::characterAt(std::uint32_t position) const {
    // Positions count from 1, so position 1 reads data[0]. Anything outside the text gives 0,
    // which is neither a word character nor a blank.
    if (!codeManager_ || position == 0 || position > codeManager_->length || !codeManager_->data) return 0;
    return codeManager_->data[position - 1];
}

void MessageStore::storeChange(std::uint32_t start, std::uint32_t end, const std::u16string& replacement) {
    if (!fix_) return;
    std::u16string text = replacement;
    // Deleting a range between two word characters would join them: leave a blank.
    if (text.empty() && start >= 2 && end >= start && end < 0xFFFFFFFFu && isWordCharacter(characterAt(start - 1)) &&
        isWordCharacter(characterAt(end + 1)) && !isBidiControl(characterAt(start))) {
        text = u" ";
    }
    saveFixOrChange(nullptr, start, end, text);
}

ca::messages::Position MessageStore::positionTriple(const MessageRecord& r) const {
    std::pair<std::uint32_t, std::uint32_t> lc{0, 0};
    if (lineColumnMap_) lc = lineColumnMap_->mapPositionToLineAndColumn(r.position);
    const auto [line, column] = lc;
    std::uint32_t last = r.position + r.extent - 1;
    if (r.extent > 1 && lineColumnMap_) {
        const std::uint32_t lineLength = lineColumnMap_->getLineLength(line);
        // The end is held to the line the message starts on: position 100 in column 5 with extent
        // 20 on a line of length 12 gives last = 107, which is column 12. The sum is made in 64
        // bits so that a huge extent cannot wrap.
        if (static_cast<std::uint64_t>(column) + r.extent - 1 > lineLength) last = lineLength + r.position - column;
        // Back over trailing blanks and line ends, but never before the start.
        std::uint32_t p = std::min<std::uint32_t>(last, codeManager_ ? codeManager_->length : 0);
        while (p > r.position && isBlankOrLineEnd(characterAt(p))) --p;
        // Also covers a missing code text, where p is 0: the end then falls back to the start, and
        // the unsigned subtraction below cannot wrap.
        last = std::max(p, r.position);
    }
    // An empty range ends one column before it starts (never below 0).
    if (r.extent == 0) return {line, column, column > 0 ? column - 1 : 0};
    return {line, column, column + (last - r.position)};
}

void MessageStore::traceChain() const {
    // Leaves before any text is built, so the walk costs nothing with tracing off.
    if (!logger().isEnabled(kLevel)) return;
    logger().write(kLevel, "DUMPING MESSAGES\n");
    for (const MessageRecord* r = beginmess_; r; r = r->next) {
        std::string line = " " + describe(r) + ":  next= " + describe(r->next) + ",  prev= " + describe(r->prev);
        if (lineColumnMap_) {
            line += " (" + std::to_string(lineColumnMap_->pos2line(r->position)) + "/" +
                    std::to_string(lineColumnMap_->pos2char(r->position)) + ")\n";
        }
        logger().write(kLevel, line + "\n");
    }
}

void MessageStore::flush() {
    traceChain();
    output_->clearMessages();
    // The output's list is made once at its size, not grown by doubling
    // (one more for TMMSG).
    std::size_t messages = 1;
    for (const MessageRecord* r = beginmess_; r; r = r->next)
        if (r->item && r->item->isMessage()) ++messages;
    output_->getMessages().reserve(messages);
    // Made anew for each flush, so no text is reused after its descriptor has changed. Messages
    // and fixes have one each and do not push out each other's entries.
    RecentTexts texts;
    RecentTexts fixTexts;
    for (const MessageRecord* r = beginmess_; r; r = r->next) {
        // Changes hang from their record's own list, so a record in the main chain must have an
        // item.
        if (!r->item) throw ca::utils::FatalInternalException();
        if (r->item->isFix()) {
            // Fixes stored before a failed run switched fixes off are dropped.
            if (!fix_) continue;
            const IDescriptor* const d = r->item->getDescriptor();
            if (d)
                output_->addFix(*r->item, fixTexts.text(d, r->item->holeTexts()));
            else
                output_->addFix(*r->item);
            // Written straight after their fix, in list order, so from the highest start down.
            for (const MessageRecord* c = r->changes; c; c = c->next) {
                output_->addChange(*r->item, c->replacement, c->changeStart, c->extent);
            }
            continue;
        }
        if (!r->item->isMessage()) throw ca::utils::FatalInternalException();
        const IDescriptor* const d = r->item->getDescriptor();
        if (!d) {
            output_->addMessage(*r->item, positionTriple(*r), r->suppressionState);
            continue;
        }
        // The output gets a share of the text, which stays alive when the entry is overwritten or
        // the flush ends.
        output_->addMessage(*r->item, texts.sharedText(d, r->item->holeTexts()), positionTriple(*r),
                            r->suppressionState);
    }
    if (blockCount_ == kOverflow) {
        const IMessageDescriptor* d = dictionary_ ? dictionary_->getBuiltinMessage(ca::ids::msg::TMMSG()) : nullptr;
        if (d) {
            output_->addMessage(MessageItem(d), {1, 1, 1}, 0);
        }
        throw TooManyMessagesGenerated();
    }
}

}  // namespace ca::messaging
