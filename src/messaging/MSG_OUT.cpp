/*
 * Turns reports, fixes and text edits into character ranges and either stores them at once or logs
 * them for later. Messages end in storeAt and edits in storeChange; these two and the fix overload
 * of addItem test log_ to choose between store and log. A recording collector has no store or
 * checker, and a storing one takes its entries over through replay, which sends them down the same
 * paths. Order matters, since a fix belongs to the message before it and a change to the fix
 * before it.
 */
#include "messaging/MSG_OUT.hpp"

#include "core/CodeManager.hpp"
#include "core/TreeNode.hpp"
#include "core/TreeUtils.hpp"
#include "pragmas/MessagePragmas.hpp"
#include "platform/base/Exception.hpp"

namespace ca::messaging {


using ca::core::TreeNode;

namespace {

void requireNode(const TreeNode* node) {
    if (!node || node->isNull()) throw ca::utils::FatalInternalException();
}

// Inclusive end of the node's own token, not of its subtree: a 3-character token at position 5
// gives 5 + 3 - 1 = 7. An empty text gives an empty range.
std::uint32_t tokenEnd(const TreeNode* node) {
    return node->getPos() + static_cast<std::uint32_t>(node->getText().size()) - 1;
}

bool isCallOrIndex(const TreeNode* node) { return node->is(TKIND::SUBSCR) || node->is(TKIND::CALL); }

// A copy made on this thread; a null item (an unknown ID) stays null.
template <class Item>
std::unique_ptr<Item> copyOf(const std::unique_ptr<IItem>& item) {
    // The cast is unchecked. It holds because replay chooses Item by the entry's kind, and each
    // kind is recorded with the matching item type.
    return item ? std::make_unique<Item>(static_cast<const Item&>(*item)) : nullptr;
}

}  // namespace

// The store is given a plain pointer to the checker, so checker_ has to be initialised first; the
// declaration order of the two members ensures that.
MSG_OUT::MSG_OUT(IO* output, MessageDictionary* dictionary,
                 const ca::astapi::LineColumnMap* lineColumnMap, const ca::utils::CodeManager* codeManager,
                 ca::core::MessagePragmas* pragmas, const std::vector<ca::astapi::SourceRange>* excludedRanges)
    : checker_(std::make_unique<PragmaChecker>(codeManager, dictionary, lineColumnMap, pragmas)),
      store_(std::make_unique<MessageStore>(checker_.get(), output, dictionary, lineColumnMap, codeManager,
                                            excludedRanges, pragmas)),
      codeManager_(codeManager) {}

MSG_OUT::MSG_OUT(MessageLog& log, bool fix, const ca::utils::CodeManager* codeManager)
    : fix_(fix), codeManager_(codeManager), log_(&log) {}

MSG_OUT::~MSG_OUT() {
    store_.reset();
    checker_.reset();
}

void MSG_OUT::storeAt(std::unique_ptr<MessageItem> item, std::uint32_t start, std::uint32_t end) {
    if (log_) [[unlikely]]
        return record(MessageLog::Kind::Message, start, end, std::move(item), nullptr);
    store_->insertMessage(std::move(item), start, end);
}

void MSG_OUT::storeChange(std::uint32_t start, std::uint32_t end, const std::u16string& text) {
    if (log_) [[unlikely]] {
        // The store keeps no change while fixes are off.
        if (fix_) record(MessageLog::Kind::Change, start, end, nullptr, &text);
        return;
    }
    store_->storeChange(start, end, text);
}

void MSG_OUT::record(MessageLog::Kind kind, std::uint32_t start, std::uint32_t end, std::unique_ptr<IItem> item,
                     const std::u16string* text) {
    // A relaxed load is enough because no other data depends on this flag; seeing it late just
    // leaves some extra entries in the log.
    if (log_->ignored_ && log_->ignored_->load(std::memory_order_relaxed)) return;
    log_->entries_.push_back({kind, start, end, std::move(item), text ? *text : std::u16string()});
}

void MSG_OUT::replay(MessageLog& log) {
    // Clears the log on every way out, so an exception from the store can't leave entries to be
    // replayed again.
    struct Emptied {
        MessageLog& log;
        ~Emptied() { log.clear(); }
    } emptied{log};
    // Items are copied here, so that what the store keeps lies in this
    // thread's heap: a helper's heap keeps what is freed in it to itself.
    for (MessageLog::Entry& e : log.entries_) {
        switch (e.kind) {
            case MessageLog::Kind::Message:
                storeAt(copyOf<MessageItem>(e.item), e.start, e.end);
                break;
            case MessageLog::Kind::Fix:
                addItem(copyOf<FixItem>(e.item));
                break;
            case MessageLog::Kind::Change:
                storeChange(e.start, e.end, e.text);
                break;
        }
    }
}

void MSG_OUT::addItem(std::unique_ptr<MessageItem> item, const TreeNode* node) {
    if (!node || node->isNull()) throw ca::utils::FatalInternalException();
    // Nothing of a null item is kept, so its node is not read: a front end
    // drops many such reports, each on a node long out of the cache.
    if (!item) [[unlikely]]
        return storeAt(nullptr, 0, 0);
    if (node->is(TKIND::LIST) && node->getLeft()->isNull()) throw ca::utils::FatalInternalException();
    storeAt(std::move(item), node->getPos(), tokenEnd(node));
}

void MSG_OUT::addItem(std::unique_ptr<MessageItem> item, ca::astapi::SourceRange range) {
    storeAt(std::move(item), range.start, range.end);
}

void MSG_OUT::addItem(std::unique_ptr<MessageItem> item, std::uint32_t position, std::uint32_t length) {
    storeAt(std::move(item), position, position + length - 1);
}

void MSG_OUT::addItemAtBeginning(std::unique_ptr<MessageItem> item) {
    std::uint32_t p = 1;
    if (codeManager_ && codeManager_->data) {
        // Positions count from 1 and data from 0, hence i - 1. Two line feeds followed by x give p
        // = 3; a blank also ends the search.
        for (std::uint32_t i = 1; i <= codeManager_->length; ++i) {
            const char16_t c = codeManager_->data[i - 1];
            if (c != u'\n' && c != u'\r') {
                p = i;
                break;
            }
        }
    }
    storeAt(std::move(item), p, p);
}

void MSG_OUT::addItemForFile(std::unique_ptr<MessageItem> item) { storeAt(std::move(item), 0, 0); }

void MSG_OUT::addItem(std::unique_ptr<FixItem> item) {
    if (!fix_) return;
    if (log_) [[unlikely]]
        return record(MessageLog::Kind::Fix, 0, 0, std::move(item), nullptr);
    store_->saveFixOrChange(std::move(item), MessageStore::kFixStart, 0, std::u16string());
}

void MSG_OUT::insertBefore(std::uint32_t position, const std::u16string& text) {
    storeChange(position, position - 1, text);
}

void MSG_OUT::insertBeforeNode(const TreeNode* node, const std::u16string& text) {
    requireNode(node);
    insertBefore(ca::core::subtreeFirstPosition(node), text);
}

void MSG_OUT::insertAfterNode(const TreeNode* node, const std::u16string& text) {
    requireNode(node);
    insertBefore(ca::core::subtreeLastPosition(node) + 1, text);
}

void MSG_OUT::insertBeforeLastCharacter(const TreeNode* node, const std::u16string& text) {
    requireNode(node);
    insertBefore(ca::core::subtreeLastPosition(node), text);
}

void MSG_OUT::replace(const TreeNode* node, const std::u16string& text) {
    requireNode(node);
    storeChange(ca::core::subtreeFirstPosition(node), ca::core::subtreeLastPosition(node), text);
}

void MSG_OUT::replace(const TreeNode* node, const TreeNode* with) {
    requireNode(node);
    requireNode(with);
    replace(node, std::u16string(with->getText().view()));
}

void MSG_OUT::replacePosition(std::uint32_t start, std::uint32_t end, const std::u16string& text) {
    storeChange(start, end, text);
}

void MSG_OUT::replaceToken(const TreeNode* node, const std::u16string& text) {
    requireNode(node);
    storeChange(node->getPos(), tokenEnd(node), text);
}

// Takes the separator along by deleting up to the next sibling, or from the end of the previous
// one when none follows. In f(a,b,c), with f at 1, removing b deletes 5..6 and removing c deletes
// 6..7. A count beyond the last sibling stops there, and 0 acts like 1.
void MSG_OUT::remove(const TreeNode* node, std::uint32_t count) {
    requireNode(node);
    const TreeNode* last = node;
    for (std::uint32_t i = 1; i < count && !last->getNext()->isNull(); ++i) last = last->getNext();
    const TreeNode* after = last->getNext();
    // The back link may lead to something other than the previous sibling, so it counts as one
    // only if its next node is this node.
    const TreeNode* before = node->getBackLink();
    if (!after->isNull()) {
        storeChange(ca::core::subtreeFirstPosition(node), ca::core::subtreeFirstPosition(after) - 1, u"");
    } else if (!before->isNull() && before->getNext() == node) {
        storeChange(ca::core::subtreeLastPosition(before) + 1, ca::core::subtreeLastPosition(last), u"");
    } else {
        storeChange(ca::core::subtreeFirstPosition(node), ca::core::subtreeLastPosition(last), u"");
    }
}

// Walks down count - 1 levels, checking that each is the sole argument of the one above, then cuts
// off both ends. For f(g(x)) with f at 1 and count 2, inner is the call of g: 6..7 is deleted,
// then 1..4, and x is left.
void MSG_OUT::strip(const TreeNode* node, std::uint32_t count) {
    requireNode(node);
    if (!isCallOrIndex(node)) throw ca::utils::FatalInternalException();
    const TreeNode* inner = node;
    for (std::uint32_t i = 1; i < count; ++i) {
        inner = inner->getRight();
        if (inner->isNull() || !inner->getNext()->isNull() || !isCallOrIndex(inner)) {
            throw ca::utils::FatalInternalException();
        }
    }
    if (!inner->getRight()->getNext()->isNull()) throw ca::utils::FatalInternalException();
    storeChange(inner->getValue(), node->getValue(), u"");
    storeChange(node->getLeft()->getPos(), inner->getPos(), u"");
}

void MSG_OUT::set_fix(bool v) {
    fix_ = v;
    // A recording collector has no store; there the flag alone decides what is logged.
    if (store_) store_->setFix(v);
}

void MSG_OUT::set_suppression(bool v) {
    suppression_ = v;
    store_->setSuppression(v);
}

// Shares the checker's ignore switch with setIgnorePragmas, so the later call wins. ignorePragmas_
// and the store stay as they are.
void MSG_OUT::set_notok(bool v) { checker_->setIgnore(v); }

void MSG_OUT::setIgnorePragmas(bool v) {
    ignorePragmas_ = v;
    store_->setIgnorePragmas(v);
    checker_->setIgnore(v);
}

void MSG_OUT::reset_messages() {
    store_->reset();
    pragmasReported_ = false;
    fix_ = true;
    suppression_ = false;
    includeUnusedPragmas_ = true;
    ignorePragmas_ = false;
    // The switches are held here and also in the store and checker, so both sides have to be put
    // back together.
    store_->setFix(true);
    store_->setSuppression(false);
    store_->setIgnorePragmas(false);
    checker_->setIgnore(false);
}

void MSG_OUT::dump_messages() {
    try {
        if (!ignorePragmas_ && !pragmasReported_) {
            // Set before the call, so a report cut short by an exception isn't started again by
            // the next dump.
            pragmasReported_ = true;
            checker_->reportUnusedPragmas(*this, includeUnusedPragmas_, fix_);
        }
        store_->flush();
    } catch (const TooManyMessagesGenerated&) {
        // The output ends with TMMSG.
    }
}

}  // namespace ca::messaging
