// The host's records of one reported message, its automatic fixes and their
// text changes, as the analysis interface hands them to a client.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Severity and Reliability are the message model's value types.
#include "platform/analysis/MessageTypes.hpp"

namespace ca::messages {

// Suppression state of a message: 0 not suppressed, 1 by a line pragma,
// 2 for the whole file.
enum Suppression : std::uint32_t {
    NotSuppressed = 0,
    SuppressedOnLine = 1,
    SuppressedInFile = 2,
};

// Line and column of a character (1-based; line 0 stands for the whole file).
using LineColumn = std::pair<std::uint32_t, std::uint32_t>;

// Where a message stands: its line and its first and last column.
struct Position {
    std::uint32_t line = 0;
    std::uint32_t startColumn = 0;
    std::uint32_t endColumn = 0;

    friend bool operator==(Position const&, Position const&) = default;
};

// One text change of a fix: replace the characters from start to end
// (inclusive) by the replacement. An insertion has its end on the character
// before the start.
class Change {
public:
    Change(std::u16string replacement, LineColumn start, LineColumn end)
        : replacement_(std::move(replacement)), start_(start), end_(end) {}

    std::u16string const& getReplacement() const { return replacement_; }
    LineColumn getStartPosition() const { return start_; }
    LineColumn getEndPosition() const { return end_; }

private:
    std::u16string replacement_;
    LineColumn start_;
    LineColumn end_;
};

// One automatic fix of a message, with its text changes in order.
class Fix {
public:
    Fix(std::u16string tag, std::u16string text, Reliability reliability)
        : tag_(std::move(tag)), text_(std::move(text)), reliability_(reliability) {}

    void addChange(std::u16string replacement, LineColumn start, LineColumn end) {
        changes_.emplace_back(std::move(replacement), start, end);
    }

    std::u16string const& getMessageTag() const { return tag_; }
    std::u16string const& getMessage() const { return text_; }
    Reliability getReliability() const { return reliability_; }
    std::vector<Change> const& getChanges() const { return changes_; }

private:
    std::u16string tag_;
    std::u16string text_;
    Reliability reliability_;
    std::vector<Change> changes_;
};

// One reported message of a file.
class Message {
public:
    Message(std::u16string tag, std::u16string text, Position position, Severity severity,
            Suppression suppression, std::vector<std::u16string> holes, std::u16string lineText)
        : tag_(std::move(tag)),
          text_(std::move(text)),
          position_(position),
          severity_(severity),
          suppression_(suppression),
          holes_(std::move(holes)),
          lineText_(std::move(lineText)) {}

    Fix& addFix(std::u16string tag, std::u16string text, Reliability reliability) {
        fixes_.emplace_back(std::move(tag), std::move(text), reliability);
        return fixes_.back();
    }
    // The fix added last; the message must have one.
    Fix& getLastFix() { return fixes_.back(); }
    Fix const& getLastFix() const { return fixes_.back(); }

    std::u16string const& getMessageTag() const { return tag_; }
    std::u16string const& getMessage() const { return text_; }
    Position getPosition() const { return position_; }
    Severity getSeverity() const { return severity_; }
    Suppression getSuppression() const { return suppression_; }
    std::vector<std::u16string> const& getHoleContents() const { return holes_; }
    std::u16string const& getLineText() const { return lineText_; }
    bool hasFixes() const { return !fixes_.empty(); }
    std::vector<Fix> const& getFixes() const { return fixes_; }

private:
    std::u16string tag_;
    std::u16string text_;
    Position position_;
    Severity severity_;
    Suppression suppression_;
    std::vector<std::u16string> holes_;
    std::u16string lineText_;
    std::vector<Fix> fixes_;
};

}  // namespace ca::messages
