// The suppression pragmas of one file: IDs silenced in the whole file, IDs
// requested with "!", and per-line records that silence messages from the
// start of their line up to the pragma.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ca::core {

struct LinePragma {
    std::u16string id;  // empty for a pragma without an ID list: matches every ID
    std::uint32_t lineStart = 0;    // first position covered
    std::uint32_t pragmaStart = 0;  // the pragma's position; last position covered
    std::uint32_t pragmaEnd = 0;    // last position of the pragma text, before its ID list
    bool used = false;

    std::uint32_t getLineStart() const { return lineStart; }
    std::uint32_t getPragmaStart() const { return pragmaStart; }
    std::uint32_t getPragmaEnd() const { return pragmaEnd; }
    const std::u16string& getId() const { return id; }
    bool isUsed() const { return used; }
    void markUsed() { used = true; }
};

class MessagePragmas {
public:
    using RequestedMessage = std::pair<std::u16string, std::uint32_t>;

    // Records a message-suppression pragma at pragmaPosition whose pragma
    // text has pragmaTextLength characters and whose argument text (what
    // follows the pragma text, such as "<ID1,*ID2,!ID3>") is argumentsText.
    // Without a list ("" or not starting with "<") it silences every ID.
    void addPragma(std::u16string_view argumentsText, std::uint32_t pragmaPosition, std::uint32_t pragmaTextLength,
                   std::uint32_t lineStart);
    // One line record, kept sorted by lineStart (after equal ones).
    void addLinePragma(std::u16string id, std::uint32_t lineStart, std::uint32_t pragmaStart,
                       std::uint32_t pragmaTextLength);

    bool isSuppressedForFile(const std::u16string& id) const;
    // Marks every matching record covering the position as used. Records
    // without an ID match every ID here...
    bool isSuppressed(const std::u16string& id, std::uint32_t position);
    // ...and only an empty ID here.
    bool isSuppressedById(const std::u16string& id, std::uint32_t position);
    // Copies of the records never marked used, in store order.
    std::vector<LinePragma> getUnusedPragmas() const;

    const std::vector<std::u16string>& getFileWideIds() const { return fileWideIds_; }
    const std::vector<RequestedMessage>& getRequestedMessages() const { return requestedMessages_; }
    const std::vector<LinePragma>& getLinePragmas() const { return linePragmas_; }

    // The whole-file pragma: every message of the file is silenced.
    void setSuppressAllMessages(bool on) { suppressAllMessages_ = on; }
    bool suppressAllMessages() const { return suppressAllMessages_; }

    // Empties the lists and the flag (before each analysis).
    void clear();

private:
    bool findLinePragma(const std::u16string& id, std::uint32_t position, bool emptyIdMatches);

    std::vector<std::u16string> fileWideIds_;
    std::vector<RequestedMessage> requestedMessages_;
    std::vector<LinePragma> linePragmas_;
    std::size_t lookupCursor_ = 0;
    bool suppressAllMessages_ = false;
};

}  // namespace ca::core
