// Analysing a source text with option words as the command line does, the
// findings as (ID, line, columns, holes), and the text a fix makes.
// Header-only: a test binary that includes it links vlint_clients.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "clients/BasicAnalyzer.hpp"
#include "platform/analysis/Message.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "platform/base/Text.hpp"

namespace vlint_test {

struct Finding {
    std::u16string id;
    std::uint32_t line = 0;
    std::uint32_t startColumn = 0;
    std::uint32_t endColumn = 0;
    std::vector<std::u16string> holes;
    friend bool operator==(Finding const&, Finding const&) = default;
};

inline std::ostream& operator<<(std::ostream& os, Finding const& f) {
    os << ca::text::toUtf8(f.id) << " L" << f.line << " C" << f.startColumn << "-" << f.endColumn;
    for (auto const& h : f.holes) os << " [" << ca::text::toUtf8(h) << "]";
    return os;
}

// A finding without holes: Finding{id, line, start, end}.
inline Finding at(std::u16string id, std::uint32_t line, std::uint32_t start, std::uint32_t end,
                  std::vector<std::u16string> holes = {}) {
    return Finding{std::move(id), line, start, end, std::move(holes)};
}

struct LintRun {
    std::u16string source;
    std::vector<ca::messages::Message> messages;

    std::vector<Finding> findings() const {
        std::vector<Finding> list;
        for (auto const& m : messages) {
            auto const p = m.getPosition();
            list.push_back(Finding{m.getMessageTag(), p.line, p.startColumn, p.endColumn, m.getHoleContents()});
        }
        return list;
    }
    std::vector<std::u16string> ids() const {
        std::vector<std::u16string> list;
        for (auto const& m : messages) list.push_back(m.getMessageTag());
        return list;
    }
    bool has(std::u16string const& id) const {
        return std::any_of(messages.begin(), messages.end(),
                           [&](ca::messages::Message const& m) { return m.getMessageTag() == id; });
    }
    // The first message with the ID, or null.
    ca::messages::Message const* find(std::u16string const& id) const {
        for (auto const& m : messages)
            if (m.getMessageTag() == id) return &m;
        return nullptr;
    }
    // The tags of the fixes of the first message with the ID.
    std::vector<std::u16string> fixesOf(std::u16string const& id) const {
        std::vector<std::u16string> list;
        if (auto const* m = find(id))
            for (auto const& f : m->getFixes()) list.push_back(f.getMessageTag());
        return list;
    }
    // The source with the fix (by its tag) of the first message that has it
    // applied; "<no fix>" when none has it, "<bad fix>" when its changes
    // overlap or name a place outside the text.
    std::u16string applyFix(std::u16string const& fixId) const {
        for (auto const& m : messages)
            for (auto const& f : m.getFixes())
                if (f.getMessageTag() == fixId) return apply(f);
        return u"<no fix>";
    }
    std::u16string apply(ca::messages::Fix const& fix) const {
        struct Edit {
            std::uint32_t start;  // 0-based
            std::uint32_t count;
            std::u16string replacement;
        };
        ca::astapi::LineColumnMap const map(source);
        std::vector<Edit> edits;
        for (auto const& c : fix.getChanges()) {
            std::uint32_t const start = positionOf(map, c.getStartPosition());
            std::uint32_t const end = positionOf(map, c.getEndPosition());
            if (start == 0 || start > source.size() + 1 || end > source.size()) return u"<bad fix>";
            edits.push_back({start - 1, end >= start ? end + 1 - start : 0, c.getReplacement()});
        }
        std::stable_sort(edits.begin(), edits.end(), [](Edit const& a, Edit const& b) { return a.start > b.start; });
        for (std::size_t i = 1; i < edits.size(); ++i)
            if (edits[i].start + edits[i].count > edits[i - 1].start) return u"<bad fix>";
        std::u16string result = source;
        for (Edit const& e : edits) result.replace(e.start, e.count, e.replacement);
        return result;
    }

private:
    // Column 0 names the line end before the line.
    static std::uint32_t positionOf(ca::astapi::LineColumnMap const& map, ca::messages::LineColumn lc) {
        if (lc.first >= 1 && lc.second == 0 && lc.first <= map.lineCount()) return map.lineStarts_[lc.first - 1] - 1;
        return map.mapLineColumnToPosition(lc);
    }
};

// Analyses the text (as the file name given, empty: a text without file)
// with the option words, as "vlint WORDS FILE" does.
inline LintRun analyse(std::u16string source, std::vector<std::u16string> const& words = {},
                       std::u16string const& fileName = u"") {
    zizudavirudo::BasicAnalyzer analyzer;
    analyzer.setArguments(words);
    LintRun run;
    run.source = std::move(source);
    run.messages = analyzer.getMessages(run.source, fileName, ca::clients::velmorUse::Default);
    return run;
}

// The findings with the given IDs only, in order.
inline std::vector<Finding> only(std::vector<Finding> const& all, std::vector<std::u16string> const& ids) {
    std::vector<Finding> list;
    for (auto const& f : all)
        if (std::find(ids.begin(), ids.end(), f.id) != ids.end()) list.push_back(f);
    return list;
}

}  // namespace vlint_test
