// The settings text of "-CFG:": one line per setting.
//   1ID  enable message or group ID     0ID  disable it
//   0*   disable every message          #... comment
// A digit right after the mark is skipped. Any other first character stops
// the reading at that line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "messaging/Settings.hpp"

namespace ca::messaging {

struct ConfigResult {
    std::vector<std::shared_ptr<ca::messages::DescriptorSetting>> settings;
    // Number (from 1) of the line that stopped the reading; 0 when none did.
    std::uint32_t errorLine = 0;
    // The text of that line, for the file-level message "BDCFGW".
    std::u16string errorText;
};

// Group IDs are told from message IDs by the built-in catalogue.
ConfigResult processConfigText(std::u16string_view text);
// The same, telling groups by the given dictionary's groups.
ConfigResult processConfigText(std::u16string_view text, const MessageDictionary& groupLookup);

// Applies the settings in order.
void applyConfigResult(const ConfigResult& result, MessageDictionary& dictionary);

}  // namespace ca::messaging
