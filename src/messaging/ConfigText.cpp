/*
 * Parses a line-based configuration text into a list of settings and applies such a list to a
 * dictionary. Parsing only asks the dictionary which IDs are groups and leaves it unchanged;
 * applyConfigResult makes the changes, in line order. The first malformed line ends parsing, but
 * the settings before it stay in the result.
 */
#include "messaging/ConfigText.hpp"

#include "messaging/MessageDictionary.hpp"

namespace ca::messaging {

namespace {

// Only its group lookup is used.
const MessageDictionary& groupDictionary() {
    // Built at the first call and then reused by later ones.
    static const MessageDictionary dictionary;
    return dictionary;
}

}  // namespace

ConfigResult processConfigText(std::u16string_view text) { return processConfigText(text, groupDictionary()); }

ConfigResult processConfigText(std::u16string_view text, const MessageDictionary& dictionary) {
    ConfigResult result;
    std::uint32_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // One line without its end (LF, CRLF or CR).
        std::size_t end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
        std::u16string_view line = text.substr(pos, end - pos);
        pos = end;
        // CRLF is stepped over as one end, otherwise it would count as two lines and shift
        // errorLine.
        if (pos < text.size()) pos += (text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n') ? 2 : 1;
        ++lineNumber;

        if (line.empty()) continue;
        const char16_t mark = line[0];
        if (mark == u'#') continue;
        if (mark != u'0' && mark != u'1') {
            result.errorLine = lineNumber;
            result.errorText = std::u16string(line);
            break;
        }
        std::size_t idStart = 1;
        // One digit after the mark is skipped: "1ABC" and "10ABC" both enable ABC.
        if (line.size() > 1 && line[1] >= u'0' && line[1] <= u'9') idStart = 2;
        const std::u16string id(line.substr(std::min(idStart, line.size())));
        const bool enabled = mark == u'1';
        // Only a disabling line treats * as all messages.
        if (!enabled && id == u"*") {
            result.settings.push_back(std::make_shared<ca::messages::DisableAllMessagesSetting>());
        } else if (dictionary.findGroup(id)) {
            result.settings.push_back(std::make_shared<ca::messages::GroupSetting>(id, enabled));
        } else {
            result.settings.push_back(std::make_shared<ca::messages::MessageSetting>(id, enabled));
        }
    }
    return result;
}

void applyConfigResult(const ConfigResult& result, MessageDictionary& dictionary) {
    for (const auto& s : result.settings) s->configureMessageDictionary(&dictionary);
}

}  // namespace ca::messaging
