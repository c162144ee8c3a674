// Descriptors: the static description of a kind of finding (message, fix or
// group) with its current settings. The message dictionary owns them.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/analysis/MessageTypes.hpp"

class MessageItem;
class FixItem;
class GroupItem;

class IDescriptor {
public:
    explicit IDescriptor(std::u16string id) : id_(std::move(id)) {}
    virtual ~IDescriptor() = default;
    IDescriptor(const IDescriptor&) = delete;
    IDescriptor& operator=(const IDescriptor&) = delete;
    IDescriptor(IDescriptor&&) = delete;
    IDescriptor& operator=(IDescriptor&&) = delete;

    std::u16string getDescriptorID() const { return id_; }
    // Reference form, for hot paths.
    const std::u16string& descriptorId() const { return id_; }

    virtual std::u16string getFormattedMessageWithDefaults() const = 0;
    virtual std::u16string getFormattedMessage(const std::vector<std::u16string>& holeTexts) const = 0;
    virtual bool isMessage() const { return false; }
    virtual bool isGroup() const { return false; }
    virtual bool isFix() const { return false; }

private:
    std::u16string id_;
};

// The fixed part of a message descriptor. Built-in descriptors of one
// catalogue row share one; other descriptors own theirs.
struct MessageDefinition {
    std::u16string suppressionId;
    std::u16string groupId;
    std::vector<ca::messaging::FormatSpecifier> formatSpecifiers;
    std::vector<std::u16string> secondarySuppressionIds;
    std::map<ca::messages::ReleaseInformation, std::u16string> releaseInformation;
    std::u16string docAnchorId;
    std::u16string helpFolder;
    std::u16string helpMap;
    std::vector<std::u16string> presetHoleTexts;  // used by BuiltinMessage
};

class IMessageDescriptor : public IDescriptor {
public:
    IMessageDescriptor(std::u16string id, std::u16string suppressionId, Severity severity, std::u16string groupId,
                       const ca::EnabledState* state, std::u16string docAnchorId, std::u16string helpFolder,
                       std::u16string helpMap);
    // The default enabled state follows the named feature switch: on when
    // the switch is on, offHidden when it is off (from the first change on).
    IMessageDescriptor(std::u16string id, std::u16string suppressionId, Severity severity, std::u16string groupId,
                       const ca::EnabledState* state, std::u16string docAnchorId, std::u16string helpFolder,
                       std::u16string helpMap, const std::string& featureName);
    // Over a given definition; featureName empty: no feature switch.
    IMessageDescriptor(std::u16string id, std::shared_ptr<const MessageDefinition> definition, Severity severity,
                       const ca::EnabledState* state, const std::string& featureName);
    ~IMessageDescriptor() override;

    bool isMessage() const override { return true; }
    virtual std::unique_ptr<MessageItem> createItemWithDefaults() const = 0;
    virtual std::uint64_t numHolesToFill() const = 0;

    Severity getDefaultSeverity() const { return defaultSeverity_; }
    Severity getCurrentSeverity() const { return currentSeverity_; }
    std::u16string getGroupId() const { return definition_->groupId; }
    const std::u16string& getSuppressionID() const { return definition_->suppressionId; }
    const std::vector<std::u16string>& getSecondarySuppressionIDs() const {
        return definition_->secondarySuppressionIds;
    }
    const std::u16string& getDocAnchorID() const { return definition_->docAnchorId; }
    const std::u16string& getHelpFolder() const { return definition_->helpFolder; }
    const std::u16string& getHelpMap() const { return definition_->helpMap; }
    const std::u16string& getCustomMessageText() const { return customText_; }
    const std::string& getFeatureName() const { return featureName_; }
    bool followsFeature() const { return featureConnection_ >= 0; }
    std::u16string getReleaseInformation(ca::messages::ReleaseInformation key) const;
    const std::vector<ca::messaging::FormatSpecifier>& getFormatSpecifiers() const {
        return definition_->formatSpecifiers;
    }
    bool isFormatSpecifier(std::uint64_t index, ca::messaging::FormatSpecifier f) const;

    const ca::EnabledState* getDefaultEnabledState() const {
        return featureState_ ? featureState_->load() : defaultState_;
    }
    const ca::EnabledState* getCurrentEnabledState() const { return currentState_; }
    bool isEnabled() const { return currentState_->isEnabled(); }
    bool isEnabledByDefault() const { return getDefaultEnabledState()->isEnabled(); }
    bool canBeConfigured() const { return getDefaultEnabledState()->canBeDisabled(); }
    bool canBeDisabled() const { return canBeConfigured(); }
    // Exact comparison with the suppression ID and the secondary ones.
    bool isSuppressedBy(const std::u16string& id) const;

    // The three setters do nothing unless the default state is off or on.
    void setEnabled(bool enabled);
    void setSeverity(const Severity& level);
    void setCustomMessageText(const std::u16string& text);
    // Current state, severity and custom text back to the defaults.
    void reset();

    // From now on the first setter that changes this descriptor after a
    // reset appends it to changed (listed at once when it differs from its
    // defaults already). Null stops the listing.
    void listChangesIn(std::vector<IMessageDescriptor*>* changed);

protected:
    // Throws std::out_of_range("invalid vector subscript") out of range.
    ca::messaging::FormatSpecifier getFormatSpecifier(std::uint64_t index) const;
    const MessageDefinition& definition() const { return *definition_; }
    const std::shared_ptr<const MessageDefinition>& sharedDefinition() const { return definition_; }

    std::u16string customText_;

    // The default state follows the named feature switch from now on.
    void followFeature(const std::string& featureName);

private:
    void noteChange();

    std::shared_ptr<const MessageDefinition> definition_;
    Severity defaultSeverity_;
    Severity currentSeverity_;
    const ca::EnabledState* defaultState_;
    const ca::EnabledState* currentState_;
    // Only for a default that follows a feature switch; shared with the
    // callback, which may still run on another thread after the descriptor
    // is gone.
    std::shared_ptr<std::atomic<const ca::EnabledState*>> featureState_;
    std::string featureName_;
    int featureConnection_ = -1;
    std::vector<IMessageDescriptor*>* changed_ = nullptr;
    bool listed_ = false;
};

// The fixed part of a fix descriptor. Built-in fixes of one catalogue row
// share one.
struct FixDefinition {
    std::unordered_set<std::u16string> usedWith;
    std::vector<ca::messaging::FormatSpecifier> formatSpecifiers;
    std::vector<std::u16string> presetHoleTexts;  // used by BuiltinFix
};

class IFixDescriptor : public IDescriptor {
public:
    IFixDescriptor(std::u16string id, ca::messages::Reliability reliability)
        : IFixDescriptor(std::move(id), std::make_shared<const FixDefinition>(), reliability) {}
    IFixDescriptor(std::u16string id, std::shared_ptr<const FixDefinition> definition,
                   ca::messages::Reliability reliability)
        : IDescriptor(std::move(id)), definition_(std::move(definition)), reliability_(reliability) {}

    bool isFix() const override { return true; }
    virtual std::unique_ptr<FixItem> createItemWithDefaults() const = 0;
    virtual std::uint64_t numHolesToFill() const = 0;

    ca::messages::Reliability getReliability() const { return reliability_; }
    std::size_t getNumMessagesUsedWith() const { return definition_->usedWith.size(); }
    bool isUsedWith(std::u16string messageId) const { return definition_->usedWith.count(messageId) != 0; }
    const std::vector<ca::messaging::FormatSpecifier>& getFormatSpecifiers() const {
        return definition_->formatSpecifiers;
    }

protected:
    const FixDefinition& definition() const { return *definition_; }

private:
    std::shared_ptr<const FixDefinition> definition_;
    ca::messages::Reliability reliability_;
};

class IGroupDescriptor : public IDescriptor {
public:
    IGroupDescriptor(std::u16string id, std::uint64_t priority, bool internal)
        : IDescriptor(std::move(id)), internal_(internal), priority_(priority) {}

    bool isGroup() const override { return true; }
    // The caller owns the result.
    virtual GroupItem* createItemWithDefaults() const = 0;

    std::uint64_t getPriority() const { return priority_; }
    bool isInternal() const { return internal_; }

private:
    bool internal_;
    std::uint64_t priority_;
};
