// The analyzer's text output: the finished message records of a file and
// the free text lines of the debugging options.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "messaging/Items.hpp"
#include "platform/analysis/Message.hpp"
#include "platform/base/LineColumnMap.hpp"

namespace ca::utils {
class CodeManager;
}

namespace ca::messaging {

class IO {
public:
    IO() = default;

    // Empties both lists; the source maps stay.
    void reset();
    void setSourceMaps(const ca::astapi::LineColumnMap* lineColumnMap, const ca::utils::CodeManager* codeManager);

    void addOutputLine(const std::u16string& line) { outputLines_.push_back(line); }
    const std::vector<std::u16string>& getOutput() const { return outputLines_; }
    const std::vector<ca::messages::Message>& getMessages() const { return messages_; }
    std::vector<ca::messages::Message>& getMessages() { return messages_; }

    // A message record from the item (not taken), the position triple and
    // the suppression state (0, 1 or 2).
    void addMessage(const IItem& item, ca::messages::Position position, std::uint32_t suppressionState);
    // The same with the item's text already formatted, held once for all
    // records that read the same.
    void addMessage(const IItem& item, ca::messages::SharedText text, ca::messages::Position position,
                    std::uint32_t suppressionState);
    // A fix of the last message.
    void addFix(const IItem& fixItem);
    // The same with the fix's text already formatted.
    void addFix(const IItem& fixItem, std::u16string text);
    // A change of the last fix of the last message; positions 1-based, end
    // inclusive (end = start - 1 for an insertion).
    void addChange(const IItem& fixItem, const std::u16string& replacement, std::uint32_t start, std::uint32_t end);
    // Drops the message records only (a repeated dump rewrites them); the
    // records written next get a line buffer of their own.
    void clearMessages() {
        messages_.clear();
        // Most files have no message: then nothing more to drop.
        if (lines_ || lastLine_ != 0) dropLines();
    }

    // The text of a source line without its line end; empty for line 0,
    // an empty line or no source.
    std::u16string getSourceLineText(std::uint32_t line) const;

private:
    // The line's range in the line buffer, its text appended when the
    // record before was on another line (records come in position order).
    // Past its first 32 K characters the buffer is one of several.
    ca::messages::LineRange lineRange(std::uint32_t line);
    void dropLines();

    std::vector<std::u16string> outputLines_;
    std::vector<ca::messages::Message> messages_;
    const ca::astapi::LineColumnMap* lineColumnMap_ = nullptr;
    const ca::utils::CodeManager* codeManager_ = nullptr;
    std::shared_ptr<std::u16string> lines_;
    std::uint32_t lastLine_ = 0;
    ca::messages::LineRange lastRange_;
};

}  // namespace ca::messaging
