// Settings: one instruction each that changes which messages are reported
// and how. Settings name messages and groups by ID only.
#pragma once

#include <optional>
#include <string>

#include "platform/analysis/MessageTypes.hpp"

class MessageDictionary;

namespace ca::messages {

// Base of the settings: an ID plus an optional enabled state. Callers hold any kind through this
// class and let the virtual call choose the dictionary operation.
class DescriptorSetting {
public:
    // Declaring the copy operations and the destructor suppresses the implicit moves, so moving
    // this base copies it and leaves the source's ID and state intact.
    DescriptorSetting(const DescriptorSetting&) = default;
    DescriptorSetting& operator=(const DescriptorSetting&) = default;
    virtual ~DescriptorSetting() = default;

    // The overrides accept a null dictionary and then do nothing. Being const, they let one
    // setting be applied to several dictionaries.
    virtual void configureMessageDictionary(MessageDictionary* dictionary) const = 0;

    std::u16string getMessageId() const { return messageId_; }
    // Empty until a constructor or setEnabled supplies a value, which keeps "not stated" apart
    // from "disabled".
    std::optional<bool> getEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

protected:
    explicit DescriptorSetting(const std::u16string& messageId) : messageId_(messageId) {}

private:
    std::u16string messageId_;
    std::optional<bool> enabled_;
};

// For a message ID or suppression ID: enabled state, severity, custom text.
class MessageSetting : public DescriptorSetting {
public:
    // States nothing but the ID: enabled state and severity stay empty, and there is no custom
    // text.
    explicit MessageSetting(const std::u16string& messageId) : DescriptorSetting(messageId) {}
    MessageSetting(const std::u16string& messageId, bool enabled) : DescriptorSetting(messageId) { setEnabled(enabled); }
    MessageSetting(const MessageSetting&) = default;
    MessageSetting& operator=(const MessageSetting&) = default;
    // A move takes the text and copies the rest.
    MessageSetting(MessageSetting&& o) noexcept
        : DescriptorSetting(o), messageText_(std::move(o.messageText_)), severity_(o.severity_) {
        // A moved-from string has an unspecified value, so it is cleared to leave the source
        // surely without text.
        o.messageText_.clear();
    }
    MessageSetting& operator=(MessageSetting&& o) noexcept {
        // The parameter is an lvalue here and the base has no move, so ID and enabled state are
        // copied and the source keeps them.
        DescriptorSetting::operator=(o);
        messageText_ = std::move(o.messageText_);
        o.messageText_.clear();
        severity_ = o.severity_;
        return *this;
    }

    void configureMessageDictionary(MessageDictionary* dictionary) const override;

    std::u16string getMessageText() const { return messageText_; }
    void setMessageText(const std::u16string& text) { messageText_ = text; }
    // Empty when no severity was set, so a default is not mistaken for a choice.
    std::optional<Severity> getSeverity() const { return severity_; }
    void setSeverity(const Severity& level) { severity_ = level; }

private:
    std::u16string messageText_;
    std::optional<Severity> severity_;
};

// Switches every member of a group.
class GroupSetting : public DescriptorSetting {
public:
    // Demands a state, because a group setting without one would have no effect.
    GroupSetting(const std::u16string& groupId, bool enabled) : DescriptorSetting(groupId) { setEnabled(enabled); }
    GroupSetting(const GroupSetting&) = default;
    GroupSetting& operator=(const GroupSetting&) = default;
    // Moves here act as copies, as the only data is in the base.
    GroupSetting(GroupSetting&&) = default;
    GroupSetting& operator=(GroupSetting&&) = default;

    void configureMessageDictionary(MessageDictionary* dictionary) const override;
};

// Switches off every message that can be disabled.
class DisableAllMessagesSetting : public DescriptorSetting {
public:
    // Applying this setting reads neither ID nor enabled state, so the base just gets a
    // default-constructed string.
    DisableAllMessagesSetting() : DescriptorSetting(std::u16string()) {}
    DisableAllMessagesSetting(const DisableAllMessagesSetting&) = default;
    DisableAllMessagesSetting& operator=(const DisableAllMessagesSetting&) = default;
    DisableAllMessagesSetting(DisableAllMessagesSetting&&) = default;
    DisableAllMessagesSetting& operator=(DisableAllMessagesSetting&&) = default;

    void configureMessageDictionary(MessageDictionary* dictionary) const override;
};

}  // namespace ca::messages
