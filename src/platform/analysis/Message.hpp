// The host's records of one reported message, its automatic fixes and their
// text changes, as the analysis interface hands them to a client.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// Texts that the records of one file share: a text reported many times is
// held once, and the source lines of all its messages lie in one buffer.
// The records and their copies own them, so they stay valid after the next
// analysis.
using SharedText = std::shared_ptr<const std::u16string>;

// Where a record's source line lies in its file's shared line buffer.
struct LineRange {
    SharedText lines;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// One reported message of a file.
class Message {
public:
    Message(std::u16string tag, std::u16string text, Position position, Severity severity,
            Suppression suppression, std::vector<std::u16string> holes, std::u16string lineText)
        : Message(std::move(tag), std::make_shared<const std::u16string>(std::move(text)), position, severity,
                  suppression, std::move(holes), ownLine(std::move(lineText))) {}
    Message(std::u16string tag, SharedText text, Position position, Severity severity, Suppression suppression,
            std::vector<std::u16string> holes, LineRange line)
        : tag_(std::move(tag)),
          text_(std::move(text)),
          position_(position),
          severity_(severity),
          suppression_(suppression),
          holes_(std::move(holes)),
          line_(std::move(line)) {}

    Fix& addFix(std::u16string tag, std::u16string text, Reliability reliability) {
        fixes_.emplace_back(std::move(tag), std::move(text), reliability);
        return fixes_.back();
    }
    // The fix added last; the message must have one.
    Fix& getLastFix() { return fixes_.back(); }
    Fix const& getLastFix() const { return fixes_.back(); }

    std::u16string const& getMessageTag() const { return tag_; }
    std::u16string const& getMessage() const { return text_ ? *text_ : emptyText(); }
    Position getPosition() const { return position_; }
    Severity getSeverity() const { return severity_; }
    Suppression getSuppression() const { return suppression_; }
    std::vector<std::u16string> const& getHoleContents() const { return holes_; }
    // The text of the message's line without its line end; valid while this
    // record or a copy of it lives.
    std::u16string_view getLineText() const {
        if (!line_.lines) return {};
        return std::u16string_view(*line_.lines).substr(line_.start, line_.length);
    }
    bool hasFixes() const { return !fixes_.empty(); }
    std::vector<Fix> const& getFixes() const { return fixes_; }

private:
    static std::u16string const& emptyText() {
        static const std::u16string empty;
        return empty;
    }
    static LineRange ownLine(std::u16string text) {
        const auto length = static_cast<std::uint32_t>(text.size());
        if (length == 0) return {};
        return {std::make_shared<const std::u16string>(std::move(text)), 0, length};
    }

    std::u16string tag_;
    SharedText text_;
    Position position_;
    Severity severity_;
    Suppression suppression_;
    std::vector<std::u16string> holes_;
    LineRange line_;
    std::vector<Fix> fixes_;
};

}  // namespace ca::messages
