// The message catalogue: text templates compiled into the library, looked up
// by catalogue name and text key, holes filled from the key's arguments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/i18n/BaseMsgID.hpp"

namespace fl::i18n {

// The process-wide locale. There is one; it only selects the text table.
class QzLocale {
public:
    static const QzLocale& global();
};

class MessageCatalog {
public:
    // The text of the key with its holes filled. Holes are written {1}, {2},
    // ... in the template and take the key's arguments in order; "{{" is one
    // brace. A key the table lacks renders as the key followed by its
    // argument texts, each after one blank, so nothing prints blank.
    static std::u16string get_message(const resource_core::BaseMsgID& key, const QzLocale& locale);

    // The raw template of a text key, if the table has one.
    static std::optional<std::u16string_view> findTemplate(std::string_view catalogName, std::string_view textKey);
};

// Fills the holes {1}, {2}, ... of a template with the arguments in order;
// a hole beyond the arguments stays empty, "{{" is one brace.
std::u16string fillTemplate(std::u16string_view tmpl, const std::vector<resource_core::MsgArgument>& args);

// Test hook: the last key passed to get_message on this thread.
struct LastLookup {
    bool valid = false;
    resource_core::BaseMsgID key{"", "", 0};
};
const LastLookup& lastLookup();
void clearLastLookup();

}  // namespace fl::i18n
