// The hook where the built-in catalogue fills the message dictionary. The
// definitions live in src/autogeneration/.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <utility>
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
// The built-in catalogue as every dictionary of the process shares it, made
// once and read-only after: message rows by slot (catalogue order, the first
// row of an ID winning), the fixes, groups and templates themselves. A
// dictionary makes its own descriptor of a message from its slot; the fixed
// parts of descriptors (definitions, IDs) are shared and made at first use.
class SharedCatalogue {
public:
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    // Made at the first call (which interns the catalogue's IDs).
    static const SharedCatalogue& get();
    SharedCatalogue(const SharedCatalogue&) = delete;
    SharedCatalogue& operator=(const SharedCatalogue&) = delete;

    std::size_t messageCount() const;
    // kNoSlot for an ID that is no built-in message.
    std::uint32_t messageSlot(const ca::astapi::StringId& id) const;
    ca::astapi::StringId messageId(std::uint32_t slot) const;
    // A new descriptor of the slot's message in its default settings.
    std::unique_ptr<IMessageDescriptor> makeMessage(std::uint32_t slot) const;
    // The defaults a new descriptor of the slot starts from.
    Severity defaultSeverity(std::uint32_t slot) const;
    const ca::EnabledState* defaultState(std::uint32_t slot) const;
    // Slots whose default state follows a feature switch.
    std::span<const std::uint32_t> featureSlots() const;
    // (secondary suppression ID, slot) for every secondary ID of every
    // message; the IDs are interned at the first call.
    const std::vector<std::pair<ca::astapi::StringId, std::uint32_t>>& secondaryIds() const;

    const IFixDescriptor* fix(const ca::astapi::StringId& id) const;
    const IGroupDescriptor* group(const ca::astapi::StringId& id) const;
    // Every group, in catalogue order.
    const std::vector<const IGroupDescriptor*>& groups() const { return groups_; }
    const TemplateMessageMap& templates() const { return templates_; }

private:
    SharedCatalogue();

    // The slots and lookups themselves are program data
    // (autogeneration/CatalogueRows.hpp).
    std::vector<const IGroupDescriptor*> groups_;
    TemplateMessageMap templates_;
    mutable std::once_flag secondaryOnce_;
    mutable std::vector<std::pair<ca::astapi::StringId, std::uint32_t>> secondaryIds_;
};

// Makes the shared catalogue now (see SharedCatalogue::get); any part
// number does the same, so threads about to make dictionaries can each
// call it.
void prepareCatalogue(std::size_t part);
// The group's built-in members in catalogue order, each looked up with
// dictionary.getMutableBuiltinMessage. Throws ca::utils::FatalInternalException
// for a group the catalogue does not list.
std::shared_ptr<GroupMembers> fillBuiltinGroupMembers(MessageDictionary& dictionary, const IGroupDescriptor* group);

}  // namespace ca::autogeneration
