// Applies the file's suppression pragmas to messages and reports the
// pragmas that silenced nothing (MSNU, MSNE, with the fix MSNUf).
#pragma once

#include <cstdint>

#include "messaging/Descriptors.hpp"
#include "platform/base/LineColumnMap.hpp"

class MessageDictionary;

namespace ca::core {
class MessagePragmas;
struct LinePragma;
}  // namespace ca::core
namespace ca::utils {
class CodeManager;
}

namespace ca::messaging {

class MSG_OUT;

class PragmaChecker {
public:
    PragmaChecker(const ca::utils::CodeManager* codeManager, const MessageDictionary* dictionary,
                  const ca::astapi::LineColumnMap* lineColumnMap, ca::core::MessagePragmas* pragmas);

    bool isSuppressedForFile(const IMessageDescriptor& d) const;
    // Marks every matching line pragma as used.
    bool isSuppressedByPragma(const IMessageDescriptor& d, std::uint32_t position);
    // Requested messages, then (when asked and not ignoring) unused pragmas.
    void reportUnusedPragmas(MSG_OUT& out, bool includeUnused, bool withFix);

    void setIgnore(bool v) { ignore_ = v; }
    bool getIgnore() const { return ignore_; }

private:
    void reportUnusedPragma(MSG_OUT& out, const ca::core::LinePragma& r, bool withFix);
    char16_t characterAt(std::uint64_t position) const;

    const ca::astapi::LineColumnMap* lineColumnMap_;
    ca::core::MessagePragmas* pragmas_;
    const ca::utils::CodeManager* codeManager_;
    bool ignore_ = false;
    const MessageDictionary* dictionary_;
};

}  // namespace ca::messaging
