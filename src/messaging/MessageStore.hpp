// The ordered store of one file's reports: a chain of message and fix
// records ordered by position and then by the owning message's ID, each fix
// following its message and carrying its changes in descending start order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "messaging/IO.hpp"
#include "messaging/Items.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "platform/base/SourceRange.hpp"

class MessageDictionary;

namespace ca::core {
class MessagePragmas;
}  // namespace ca::core
namespace ca::utils {
class CodeManager;
}

namespace ca::messaging {

class PragmaChecker;

struct MessageRecord {
    MessageRecord* next = nullptr;
    MessageRecord* prev = nullptr;
    MessageRecord* changes = nullptr;
    std::unique_ptr<IItem> item;
    std::u16string replacement;
    std::uint32_t position = 0;
    std::uint32_t changeStart = 0;
    std::uint32_t extent = 0;
    std::uint32_t suppressionState = 0;
};

class MessageStore {
public:
    static constexpr std::uint32_t kRecordsPerBlock = 100;
    static constexpr std::uint32_t kMaxBlocks = 100;
    static constexpr std::uint32_t kOverflow = kMaxBlocks + 1;
    // Blocks kept (emptied) over reset().
    static constexpr std::uint32_t kRetainedBlocks = 4;
    // start/end pair that marks a fix in saveFixOrChange.
    static constexpr std::uint32_t kFixStart = 0x7FFFEFFF;

    // The whole-file pragma flag is the pragma store's (the scanner sets it
    // there); the text is read from the source buffer.
    MessageStore(PragmaChecker* checker, IO* output, MessageDictionary* dictionary,
                 const ca::astapi::LineColumnMap* lineColumnMap, const ca::utils::CodeManager* codeManager,
                 const std::vector<ca::astapi::SourceRange>* excludedRanges, const ca::core::MessagePragmas* pragmas);
    ~MessageStore();
    MessageStore(const MessageStore&) = delete;
    MessageStore& operator=(const MessageStore&) = delete;

    void insertMessage(std::unique_ptr<MessageItem> item, std::uint32_t start, std::uint32_t end);
    void saveFixOrChange(std::unique_ptr<IItem> item, std::uint32_t start, std::uint32_t end,
                         const std::u16string& replacement);
    void storeChange(std::uint32_t start, std::uint32_t end, const std::u16string& replacement);
    // Writes the chain into the output (replacing what an earlier flush
    // wrote); throws TooManyMessagesGenerated after an overflow.
    void flush();
    void reset();

    void setFix(bool v) { fix_ = v; }
    void setSuppression(bool v) { suppression_ = v; }
    void setIgnorePragmas(bool v) { ignorePragmas_ = v; }
    bool getFix() const { return fix_; }

    // True once the store drops every message, fix and change until its
    // reset, without a trace of any: after an overflow, with tracing off.
    bool dropsEverything() const;

    // For tests and traces.
    const MessageRecord* first() const { return beginmess_; }
    std::uint32_t blockCount() const { return blockCount_; }

private:
    MessageRecord* newRecord();
    bool suppressAll() const;
    static const MessageRecord* owner(const MessageRecord* r);
    static bool sortsAfter(const MessageRecord* a, const MessageRecord* b);
    static bool duplicates(const MessageRecord* a, const MessageRecord* b);
    ca::messages::Position positionTriple(const MessageRecord& r) const;
    char16_t characterAt(std::uint32_t position) const;
    void traceChain() const;

    PragmaChecker* checker_;
    const ca::astapi::LineColumnMap* lineColumnMap_;
    const ca::utils::CodeManager* codeManager_;
    std::array<std::unique_ptr<MessageRecord[]>, kMaxBlocks> blocks_;
    IO* output_;
    MessageRecord* beginmess_ = nullptr;
    MessageRecord* prevmess_ = nullptr;
    MessageRecord* nextFree_ = nullptr;
    MessageRecord* blockEnd_ = nullptr;
    std::uint32_t blockCount_ = 0;
    bool fix_ = false;
    bool suppression_ = false;
    bool ignorePragmas_ = false;
    MessageDictionary* dictionary_;
    const std::vector<ca::astapi::SourceRange>* excludedRanges_;
    const ca::core::MessagePragmas* pragmas_;
};

}  // namespace ca::messaging
