// The per-file collector every check reports into: messages placed at a
// core node, a range, a position and length, the first line or the file;
// automatic fixes; and the text changes of the fix reported last.
//
//   out.addItem(std::make_unique<MessageItem>(dict.getBuiltinMessage(id), hole1), node);
//   out.addItem(std::make_unique<FixItem>(dict.getBuiltinFix(fixId)));
//   out.replaceToken(node, u"newName");
//
// A change (start, end, text) replaces start..end (inclusive) by text; an
// end of start - 1 inserts text in front of the character at start.
#pragma once

#include <atomic>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "messaging/IO.hpp"
#include "messaging/Items.hpp"
#include "messaging/MessageStore.hpp"
#include "messaging/PragmaChecker.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "platform/base/SourceRange.hpp"

class MessageDictionary;

namespace ca::core {
class MessagePragmas;
class TreeNode;
}  // namespace ca::core
namespace ca::utils {
class CodeManager;
}

namespace ca::messaging {

// What a recording collector was asked to store, in the order asked, for a
// storing collector to store later (MSG_OUT::replay).
class MessageLog {
public:
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    // While *ignored is true, the log records nothing: set it once the store
    // the log is for drops every report (MessageStore::dropsEverything).
    void ignoreWhile(const std::atomic<bool>* ignored) { ignored_ = ignored; }

private:
    friend class MSG_OUT;
    enum class Kind : std::uint8_t { Message, Fix, Change };
    struct Entry {
        Kind kind;
        std::uint32_t start;
        std::uint32_t end;
        std::unique_ptr<IItem> item;
        std::u16string text;
    };
    std::vector<Entry> entries_;
    const std::atomic<bool>* ignored_ = nullptr;
};

class MSG_OUT {
public:
    // None of the pointers is owned; all must outlive the collector. The
    // whole-file pragma flag is read from the pragma store.
    MSG_OUT(IO* output, MessageDictionary* dictionary,
            const ca::astapi::LineColumnMap* lineColumnMap, const ca::utils::CodeManager* codeManager,
            ca::core::MessagePragmas* pragmas, const std::vector<ca::astapi::SourceRange>* excludedRanges);
    // A collector that records into log what it would store, with fixes on
    // or off as given; only the reports below are for it (the text, for
    // addItemAtBeginning, is read from codeManager).
    MSG_OUT(MessageLog& log, bool fix, const ca::utils::CodeManager* codeManager);
    ~MSG_OUT();
    MSG_OUT(const MSG_OUT&) = delete;
    MSG_OUT& operator=(const MSG_OUT&) = delete;

    // Messages. A null item (an unknown ID) is dropped like a disabled
    // message, so no later fix attaches to the report before it.
    // At the node's own token; the null node throws
    // FatalInternalException, and so does an empty LIST unless the item is
    // null (a null item's node is not read).
    void addItem(std::unique_ptr<MessageItem> item, const ca::core::TreeNode* node);
    void addItem(std::unique_ptr<MessageItem> item, ca::astapi::SourceRange range);
    // At position..position + length - 1 (length 0: an empty range).
    void addItem(std::unique_ptr<MessageItem> item, std::uint32_t position, std::uint32_t length);
    // At the first character that is not a line end (1 when none).
    void addItemAtBeginning(std::unique_ptr<MessageItem> item);
    // For the whole file (position 0).
    void addItemForFile(std::unique_ptr<MessageItem> item);
    // A fix of the message reported last (dropped when fixes are off; a null
    // item is dropped and its changes with it).
    void addItem(std::unique_ptr<FixItem> item);

    // Changes of the fix reported last. Nodes must not be the null node.
    // Insertions:
    void insertBefore(std::uint32_t position, const std::u16string& text);       // in front of the character at position
    void insertBeforeNode(const ca::core::TreeNode* node, const std::u16string& text);  // in front of the subtree
    void insertAfterNode(const ca::core::TreeNode* node, const std::u16string& text);   // after the subtree
    // In front of the subtree's last character (just inside a closing bracket).
    void insertBeforeLastCharacter(const ca::core::TreeNode* node, const std::u16string& text);
    void append(std::uint32_t position, const std::u16string& text) { insertBefore(position, text); }
    void append(const ca::core::TreeNode* node, const std::u16string& text) { insertBeforeLastCharacter(node, text); }
    // Replacements and deletions:
    void replace(const ca::core::TreeNode* node, const std::u16string& text);  // the whole subtree
    void replace(const ca::core::TreeNode* node, const ca::core::TreeNode* with);  // by with's own token
    void replacePosition(std::uint32_t start, std::uint32_t end, const std::u16string& text);
    void replaceToken(const ca::core::TreeNode* node, const std::u16string& text);  // the node's own token
    // Deletes count siblings from node on with one adjoining separator.
    void remove(const ca::core::TreeNode* node, std::uint32_t count);
    // Unwraps count nested one-argument calls or indexes, keeping the
    // innermost argument.
    void strip(const ca::core::TreeNode* node, std::uint32_t count);

    // Switches.
    void set_fix(bool v);
    void set_suppression(bool v);
    void set_notok(bool v);
    void setIgnorePragmas(bool v);
    void setIncludeUnusedPragmas(bool v) { includeUnusedPragmas_ = v; }
    bool getFix() const { return fix_; }
    bool getSuppression() const { return suppression_; }
    bool getIgnorePragmas() const { return ignorePragmas_; }
    bool getIncludeUnusedPragmas() const { return includeUnusedPragmas_; }

    // Empties the store; switches back to fix on, suppression off, unused
    // pragmas on, pragmas honoured.
    void reset_messages();
    // Reports requested and unused pragmas (once per analysis), then writes
    // every stored record into the output. Repeated calls rewrite the same
    // records without duplicating them.
    void dump_messages();

    const MessageStore& store() const { return *store_; }

    // Stores what a recording collector logged, in its order, as if each
    // report were made here now, and empties the log. Whatever the store
    // throws ends the replay: the entries after it are dropped.
    void replay(MessageLog& log);

private:
    void storeAt(std::unique_ptr<MessageItem> item, std::uint32_t start, std::uint32_t end);
    void storeChange(std::uint32_t start, std::uint32_t end, const std::u16string& text);
    [[gnu::noinline]] void record(MessageLog::Kind kind, std::uint32_t start, std::uint32_t end,
                                  std::unique_ptr<IItem> item, const std::u16string* text);

    bool fix_ = false;
    bool suppression_ = false;
    bool includeUnusedPragmas_ = true;
    bool ignorePragmas_ = false;
    bool pragmasReported_ = false;
    std::unique_ptr<PragmaChecker> checker_;
    std::unique_ptr<MessageStore> store_;
    const ca::utils::CodeManager* codeManager_;
    MessageLog* log_ = nullptr;  // set: records instead of storing
};

}  // namespace ca::messaging
