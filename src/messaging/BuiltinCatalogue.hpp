// The hook where the built-in catalogue fills the message dictionary. The
// definitions live in src/autogeneration/.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "messaging/BuiltinDescriptors.hpp"
#include "platform/base/StringId.hpp"

class MessageDictionary;

using BuiltinMessageMap = std::unordered_map<ca::astapi::StringId, std::unique_ptr<IMessageDescriptor>>;
using BuiltinFixMap = std::unordered_map<ca::astapi::StringId, std::unique_ptr<IFixDescriptor>>;
using BuiltinGroupMap = std::unordered_map<ca::astapi::StringId, std::unique_ptr<IGroupDescriptor>>;
using TemplateMessageMap = std::unordered_map<ca::astapi::StringId, std::unique_ptr<BuiltinMessage>>;
using GroupMembers = std::vector<IMessageDescriptor*>;

namespace ca::autogeneration {

// Every built-in message under its ID.
BuiltinMessageMap createBuiltinMessageMap();
// Every built-in fix under its ID.
BuiltinFixMap createBuiltinFixMap();
// Every built-in group under its ID, with priority and internal flag.
BuiltinGroupMap createBuiltinGroupMap();
// The template messages "functionCall" and "variableName".
TemplateMessageMap createTemplateMessageMap();
// The catalogue's shared tables (interned IDs, the rows' fixed parts) are
// made once per process, in parts; prepareCatalogue(part) makes part
// `part % kCatalogueParts` and the IDs now, so threads that are about to
// fill dictionaries can make the parts side by side.
inline constexpr std::size_t kCatalogueParts = 7;
void prepareCatalogue(std::size_t part);
// The group's built-in members in catalogue order, each looked up with
// dictionary.getMutableBuiltinMessage. Throws ca::utils::FatalInternalException
// for a group the catalogue does not list.
std::shared_ptr<GroupMembers> fillBuiltinGroupMembers(MessageDictionary& dictionary, const IGroupDescriptor* group);

}  // namespace ca::autogeneration
