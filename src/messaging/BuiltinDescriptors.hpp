// The concrete descriptors the built-in catalogue instantiates. Texts come
// from the message catalogue through each descriptor's key factory.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "messaging/Descriptors.hpp"
#include "messaging/MsgIdFactory.hpp"

using ReleaseInformationMap = std::map<ca::messages::ReleaseInformation, std::u16string>;

class BuiltinMessage : public IMessageDescriptor {
public:
    // The first preset hole texts fill the first holes; the reporter fills
    // the rest (numHolesToFill = specifiers - presets).
    BuiltinMessage(std::u16string id, std::u16string suppressionId, Severity severity, std::u16string groupId,
                   const ca::EnabledState* state, std::vector<ca::messaging::FormatSpecifier> formatSpecifiers,
                   std::vector<std::u16string> secondarySuppressionIds, ReleaseInformationMap releaseInformation,
                   std::u16string docAnchorId, std::u16string helpFolder, std::u16string helpMap,
                   MsgIdFactory factory, std::vector<std::u16string> presetHoleTexts);
    BuiltinMessage(std::u16string id, std::u16string suppressionId, Severity severity, std::u16string groupId,
                   const ca::EnabledState* state, std::vector<ca::messaging::FormatSpecifier> formatSpecifiers,
                   std::vector<std::u16string> secondarySuppressionIds, ReleaseInformationMap releaseInformation,
                   std::u16string docAnchorId, std::u16string helpFolder, std::u16string helpMap,
                   MsgIdFactory factory, std::vector<std::u16string> presetHoleTexts, const std::string& featureName);
    // Over a definition that may be shared with other descriptors (its
    // preset hole texts included); featureName empty: no feature switch.
    BuiltinMessage(std::u16string id, std::shared_ptr<const MessageDefinition> definition, Severity severity,
                   const ca::EnabledState* state, MsgIdFactory factory, const std::string& featureName);

    std::u16string getFormattedMessageWithDefaults() const override;
    // Missing hole texts show their default hole texts; extra ones are ignored.
    std::u16string getFormattedMessage(const std::vector<std::u16string>& holeTexts) const override;
    // Empty when the message has more than 5 holes to fill.
    std::unique_ptr<MessageItem> createItemWithDefaults() const override;
    std::uint64_t numHolesToFill() const override;

    // A new message under newId (also its suppression ID) with this one's
    // defaults, no secondary suppression IDs, no feature and no custom text.
    std::unique_ptr<IMessageDescriptor> clone(std::u16string newId) const;
    std::unique_ptr<BuiltinMessage> cloneMessage(std::u16string newId) const;

    const std::vector<std::u16string>& getPresetHoleTexts() const { return definition().presetHoleTexts; }

private:
    std::u16string lookUp(std::vector<std::u16string> args) const;

    MsgIdFactory factory_;
};

class BuiltinFix : public IFixDescriptor {
public:
    BuiltinFix(std::u16string id, std::vector<ca::messaging::FormatSpecifier> formatSpecifiers,
               std::unordered_set<std::u16string> usedWith, ca::messages::Reliability reliability,
               MsgIdFactory factory, std::vector<std::u16string> presetHoleTexts);
    // Over a definition that may be shared with other fixes.
    BuiltinFix(std::u16string id, std::shared_ptr<const FixDefinition> definition,
               ca::messages::Reliability reliability, MsgIdFactory factory);

    std::u16string getFormattedMessageWithDefaults() const override;
    // Hole texts are not used: a fix's text takes only its preset texts.
    std::u16string getFormattedMessage(const std::vector<std::u16string>& holeTexts) const override;
    std::unique_ptr<FixItem> createItemWithDefaults() const override;
    std::uint64_t numHolesToFill() const override;

private:
    MsgIdFactory factory_;
};

class BuiltinGroup : public IGroupDescriptor {
public:
    BuiltinGroup(std::u16string id, std::uint64_t priority, bool internal, MsgIdFactory factory);

    std::u16string getFormattedMessageWithDefaults() const override;
    std::u16string getFormattedMessage(const std::vector<std::u16string>& holeTexts) const override;
    GroupItem* createItemWithDefaults() const override;

private:
    MsgIdFactory factory_;
};
