/*
 * Builds the built-in message, fix and group descriptors and turns their hole texts into finished
 * text. The longer constructors pack the fixed parts into a definition object and delegate to the
 * one that takes a definition and a key factory. To make a text, presets fill the first holes, a
 * message then takes the caller's texts, and defaults fill what is left. The formatted arguments
 * go to the factory, whose key the message catalogue resolves. A message with a custom text skips
 * all of this.
 */
#include "messaging/BuiltinDescriptors.hpp"

#include "messaging/Format.hpp"
#include "messaging/Items.hpp"
#include "platform/i18n/MessageCatalog.hpp"

namespace {

// Shared last step of messages, fixes and groups. The arguments must already be formatted and
// stand in hole order, because the factory only binds them to a key. The text is fetched in the
// global locale on every call and not cached here.
std::u16string lookUpKey(const MsgIdFactory& factory, std::vector<std::u16string> args) {
    std::shared_ptr<resource_core::BaseMsgID> key = factory(std::move(args));
    // The key is dereferenced unchecked, so a factory must never return null.
    return fl::i18n::MessageCatalog::get_message(*key, fl::i18n::QzLocale::global());
}

}  // namespace

namespace {

// Five of the parameters are plain u16strings, so two swapped arguments would still compile; keep
// the order in step with the constructor that calls this. The result points to const, so
// descriptors sharing it cannot change it for each other through that pointer.
std::shared_ptr<const MessageDefinition> messageDefinition(
    std::u16string suppressionId, std::u16string groupId, std::vector<ca::messaging::FormatSpecifier> formatSpecifiers,
    std::vector<std::u16string> secondarySuppressionIds, ReleaseInformationMap releaseInformation,
    std::u16string docAnchorId, std::u16string helpFolder, std::u16string helpMap,
    std::vector<std::u16string> presetHoleTexts) {
    auto d = std::make_shared<MessageDefinition>();
    d->suppressionId = std::move(suppressionId);
    d->groupId = std::move(groupId);
    d->formatSpecifiers = std::move(formatSpecifiers);
    d->secondarySuppressionIds = std::move(secondarySuppressionIds);
    d->releaseInformation = std::move(releaseInformation);
    d->docAnchorId = std::move(docAnchorId);
    d->helpFolder = std::move(helpFolder);
    d->helpMap = std::move(helpMap);
    d->presetHoleTexts = std::move(presetHoleTexts);
    return d;
}

}  // namespace

BuiltinMessage::BuiltinMessage(std::u16string id, std::u16string suppressionId, Severity severity,
                               std::u16string groupId, const ca::EnabledState* state,
                               std::vector<ca::messaging::FormatSpecifier> formatSpecifiers,
                               std::vector<std::u16string> secondarySuppressionIds,
                               ReleaseInformationMap releaseInformation, std::u16string docAnchorId,
                               std::u16string helpFolder, std::u16string helpMap, MsgIdFactory factory,
                               std::vector<std::u16string> presetHoleTexts)
    : BuiltinMessage(std::move(id),
                     messageDefinition(std::move(suppressionId), std::move(groupId), std::move(formatSpecifiers),
                                       std::move(secondarySuppressionIds), std::move(releaseInformation),
                                       std::move(docAnchorId), std::move(helpFolder), std::move(helpMap),
                                       std::move(presetHoleTexts)),
                     severity, state, std::move(factory), std::string()) {}

// Delegates to the constructor without a feature name, which hands the base an empty one.
BuiltinMessage::BuiltinMessage(std::u16string id, std::u16string suppressionId, Severity severity,
                               std::u16string groupId, const ca::EnabledState* state,
                               std::vector<ca::messaging::FormatSpecifier> formatSpecifiers,
                               std::vector<std::u16string> secondarySuppressionIds,
                               ReleaseInformationMap releaseInformation, std::u16string docAnchorId,
                               std::u16string helpFolder, std::u16string helpMap, MsgIdFactory factory,
                               std::vector<std::u16string> presetHoleTexts, const std::string& featureName)
    : BuiltinMessage(std::move(id), std::move(suppressionId), severity, std::move(groupId), state,
                     std::move(formatSpecifiers), std::move(secondarySuppressionIds), std::move(releaseInformation),
                     std::move(docAnchorId), std::move(helpFolder), std::move(helpMap), std::move(factory),
                     std::move(presetHoleTexts)) {
    // This call is what brings featureName in; without it the name would be lost.
    followFeature(featureName);  // even an empty name, as ever
}

// The other two constructors end here. The definition goes to the base, which may share it, while
// the factory is kept per descriptor.
BuiltinMessage::BuiltinMessage(std::u16string id, std::shared_ptr<const MessageDefinition> definition,
                               Severity severity, const ca::EnabledState* state, MsgIdFactory factory,
                               const std::string& featureName)
    : IMessageDescriptor(std::move(id), std::move(definition), severity, state, featureName),
      factory_(std::move(factory)) {}

std::u16string BuiltinMessage::lookUp(std::vector<std::u16string> args) const {
    return lookUpKey(factory_, std::move(args));
}

// Three specifiers and one preset leave 2 holes. The comparison guards the unsigned subtraction:
// two specifiers and three presets give 0 instead of wrapping round to a huge count.
std::uint64_t BuiltinMessage::numHolesToFill() const {
    auto s = getFormatSpecifiers().size();
    auto p = getPresetHoleTexts().size();
    return s > p ? s - p : 0;
}

// Builds exactly one argument per specifier. With three specifiers, one preset and one hole text,
// the arguments are the preset, the hole text and the default text of the third specifier.
std::u16string BuiltinMessage::getFormattedMessage(const std::vector<std::u16string>& holeTexts) const {
    const std::vector<ca::messaging::FormatSpecifier>& specs = getFormatSpecifiers();
    const std::vector<std::u16string>& presets = getPresetHoleTexts();
    // A custom text is returned as it is: no hole is filled and the catalogue is not asked.
    if (!customText_.empty()) return customText_;
    const std::size_t s = specs.size();
    // Presets beyond the last specifier are cut off here, which keeps specs[i] in range in the
    // first loop.
    const std::size_t p = std::min(presets.size(), s);
    std::vector<std::u16string> args;
    args.reserve(s);
    for (std::size_t i = 0; i < p; ++i) args.push_back(ca::messaging::format(specs[i], presets[i]));
    for (std::size_t i = p; i < s; ++i) {
        // Caller texts are counted from the first hole without a preset, hence the shift by p:
        // with two presets, specifier 2 takes holeTexts[0].
        if (i - p < holeTexts.size()) {
            args.push_back(ca::messaging::format(specs[i], holeTexts[i - p]));
        } else {
            args.push_back(getDefaultHoleText(specs[i]));
        }
    }
    return lookUp(std::move(args));
}

std::u16string BuiltinMessage::getFormattedMessageWithDefaults() const {
    // With no hole texts every hole takes its default text.
    return getFormattedMessage({});
}

std::unique_ptr<MessageItem> BuiltinMessage::createItemWithDefaults() const {
    const std::vector<ca::messaging::FormatSpecifier>& specs = getFormatSpecifiers();
    const std::vector<std::u16string>& presets = getPresetHoleTexts();
    std::vector<std::u16string> d;
    // Collects one default for each hole without a preset, so d has exactly numHolesToFill()
    // entries. The cases below index d on that ground: four specifiers and two presets give two
    // entries and case 2. Keep both counts in step.
    for (std::size_t i = presets.size(); i < specs.size(); ++i) {
        d.push_back(getDefaultHoleText(specs[i]));
    }
    const IMessageDescriptor* self = this;
    switch (numHolesToFill()) {
        case 0: return std::make_unique<MessageItem>(self);
        case 1: return std::make_unique<MessageItem>(self, d[0]);
        case 2: return std::make_unique<MessageItem>(self, d[0], d[1]);
        case 3: return std::make_unique<MessageItem>(self, d[0], d[1], d[2]);
        case 4: return std::make_unique<MessageItem>(self, d[0], d[1], d[2], d[3]);
        case 5: return std::make_unique<MessageItem>(self, d[0], d[1], d[2], d[3], d[4]);
        // Callers have to check for null, as a sixth hole has no case here.
        default: return nullptr;
    }
}

std::unique_ptr<BuiltinMessage> BuiltinMessage::cloneMessage(std::u16string newId) const {
    // Works on a copy, since the current definition may be shared with other descriptors. Group,
    // specifiers, presets, release and help data carry over unchanged.
    auto d = std::make_shared<MessageDefinition>(definition());
    // Copied, not moved, because newId is still needed as the ID of the new message below.
    d->suppressionId = newId;
    d->secondarySuppressionIds.clear();
    // Takes the default severity and state, so settings changed on this message since its creation
    // do not reach the clone.
    return std::make_unique<BuiltinMessage>(std::move(newId), std::move(d), getDefaultSeverity(),
                                            getDefaultEnabledState(), factory_, std::string());
}

std::unique_ptr<IMessageDescriptor> BuiltinMessage::clone(std::u16string newId) const {
    return cloneMessage(std::move(newId));
}

namespace {

std::shared_ptr<const FixDefinition> fixDefinition(std::vector<ca::messaging::FormatSpecifier> formatSpecifiers,
                                                   std::unordered_set<std::u16string> usedWith,
                                                   std::vector<std::u16string> presetHoleTexts) {
    auto d = std::make_shared<FixDefinition>();
    d->usedWith = std::move(usedWith);
    d->formatSpecifiers = std::move(formatSpecifiers);
    d->presetHoleTexts = std::move(presetHoleTexts);
    return d;
}

}  // namespace

BuiltinFix::BuiltinFix(std::u16string id, std::vector<ca::messaging::FormatSpecifier> formatSpecifiers,
                       std::unordered_set<std::u16string> usedWith, ca::messages::Reliability reliability,
                       MsgIdFactory factory, std::vector<std::u16string> presetHoleTexts)
    : BuiltinFix(std::move(id),
                 fixDefinition(std::move(formatSpecifiers), std::move(usedWith), std::move(presetHoleTexts)),
                 reliability, std::move(factory)) {}

BuiltinFix::BuiltinFix(std::u16string id, std::shared_ptr<const FixDefinition> definition,
                       ca::messages::Reliability reliability, MsgIdFactory factory)
    : IFixDescriptor(std::move(id), std::move(definition), reliability), factory_(std::move(factory)) {}

// Produces as many arguments as the longer of the two lists. Two presets and one specifier give
// two arguments; one preset and two specifiers give the preset and a default text.
std::u16string BuiltinFix::getFormattedMessage(const std::vector<std::u16string>&) const {
    const std::vector<ca::messaging::FormatSpecifier>& specs = getFormatSpecifiers();
    const std::vector<std::u16string>& presets = definition().presetHoleTexts;
    std::vector<std::u16string> args;
    args.reserve(presets.size());
    for (std::size_t i = 0; i < presets.size(); ++i) {
        // A preset past the last specifier is still passed on, unlike in BuiltinMessage, and so
        // needs a specifier of its own.
        auto f = i < specs.size() ? specs[i] : ca::messaging::FormatSpecifier{7};
        args.push_back(ca::messaging::format(f, presets[i]));
    }
    // A key with more arguments than presets gets the default texts.
    for (std::size_t i = presets.size(); i < specs.size(); ++i) {
        args.push_back(getDefaultHoleText(specs[i]));
    }
    return lookUpKey(factory_, std::move(args));
}

std::u16string BuiltinFix::getFormattedMessageWithDefaults() const { return getFormattedMessage({}); }

std::unique_ptr<FixItem> BuiltinFix::createItemWithDefaults() const { return std::make_unique<FixItem>(this); }

// Counts holes without a preset, which getFormattedMessage fills with default texts whatever the
// caller passes.
std::uint64_t BuiltinFix::numHolesToFill() const {
    auto s = getFormatSpecifiers().size();
    auto p = definition().presetHoleTexts.size();
    return s > p ? s - p : 0;
}

BuiltinGroup::BuiltinGroup(std::u16string id, std::uint64_t priority, bool internal, MsgIdFactory factory)
    : IGroupDescriptor(std::move(id), priority, internal), factory_(std::move(factory)) {}

// Group texts have no holes, so the key is made without arguments and both getters give the same
// text.
std::u16string BuiltinGroup::getFormattedMessage(const std::vector<std::u16string>&) const {
    return lookUpKey(factory_, {});
}

std::u16string BuiltinGroup::getFormattedMessageWithDefaults() const { return lookUpKey(factory_, {}); }

// Returns a raw pointer from new, where messages and fixes return a unique_ptr, so ownership
// passes to the caller.
GroupItem* BuiltinGroup::createItemWithDefaults() const { return new GroupItem(this); }
