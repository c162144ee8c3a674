// The definition diagnostics pass: turns the name linker's records into
// messages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "messaging/Items.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/StringId.hpp"

class MessageDictionary;

namespace ca::messaging {
class MSG_OUT;
}

namespace ca::core {

// Reports every record in order; codes beyond the table are skipped, and so
// is a record without the nodes its code needs (a null node counts as
// missing). A node without a line map where a line number is needed throws
// FatalInternalException (what was reported before it stays).
void reportDefinitionDiagnostics(const std::vector<DefinitionDiagnostic>& diagnostics, ca::messaging::MSG_OUT& out,
                                 const MessageDictionary& dictionary);

// A message item for the built-in message with two hole texts; empty when the
// dictionary has no such message.
std::unique_ptr<::MessageItem> makeMessageItem(const MessageDictionary& dictionary,
                                                            const ca::astapi::StringId& messageId,
                                                            const std::u16string& hole1, const std::u16string& hole2);

}  // namespace ca::core
