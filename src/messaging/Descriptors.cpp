/*
 * Keeps a message descriptor's configurable state (enabled state, severity, custom text) apart
 * from its fixed definition and its defaults. The constructors funnel into the one that takes a
 * shared definition, and a named feature switch can then take over the default enabled state. Each
 * setter first asks that default whether configuring is allowed, then stores the value and reports
 * through noteChange, which puts the descriptor once into a list held elsewhere. reset goes back
 * to the defaults and re-arms that listing.
 */
#include "messaging/Descriptors.hpp"

#include <stdexcept>

#include "platform/base/Features.hpp"

namespace {

// Leaves format specifiers, secondary suppression IDs, release information and preset hole texts
// empty. For a descriptor built this way isFormatSpecifier is therefore false for every index and
// getFormatSpecifier throws.
std::shared_ptr<const MessageDefinition> ownDefinition(std::u16string suppressionId, std::u16string groupId,
                                                       std::u16string docAnchorId, std::u16string helpFolder,
                                                       std::u16string helpMap) {
    auto d = std::make_shared<MessageDefinition>();
    d->suppressionId = std::move(suppressionId);
    d->groupId = std::move(groupId);
    d->docAnchorId = std::move(docAnchorId);
    d->helpFolder = std::move(helpFolder);
    d->helpMap = std::move(helpMap);
    return d;
}

}  // namespace

IMessageDescriptor::IMessageDescriptor(std::u16string id, std::u16string suppressionId, Severity severity,
                                       std::u16string groupId, const ca::EnabledState* state,
                                       std::u16string docAnchorId, std::u16string helpFolder, std::u16string helpMap)
    : IMessageDescriptor(std::move(id),
                         ownDefinition(std::move(suppressionId), std::move(groupId), std::move(docAnchorId),
                                       std::move(helpFolder), std::move(helpMap)),
                         severity, state, std::string()) {}

// The constructor delegated to passes on an empty feature name, so the switch is connected once,
// in the body here.
IMessageDescriptor::IMessageDescriptor(std::u16string id, std::u16string suppressionId, Severity severity,
                                       std::u16string groupId, const ca::EnabledState* state,
                                       std::u16string docAnchorId, std::u16string helpFolder, std::u16string helpMap,
                                       const std::string& featureName)
    : IMessageDescriptor(std::move(id), std::move(suppressionId), severity, std::move(groupId), state,
                         std::move(docAnchorId), std::move(helpFolder), std::move(helpMap)) {
    followFeature(featureName);  // even an empty name, as ever
}

// The definition must not be null, since the getters dereference it unchecked. It may be shared
// with other descriptors, hence const; whatever can be configured lives in the descriptor itself.
IMessageDescriptor::IMessageDescriptor(std::u16string id, std::shared_ptr<const MessageDefinition> definition,
                                       Severity severity, const ca::EnabledState* state,
                                       const std::string& featureName)
    : IDescriptor(std::move(id)),
      definition_(std::move(definition)),
      defaultSeverity_(severity),
      currentSeverity_(severity),
      defaultState_(state),
      currentState_(state) {
    if (!featureName.empty()) followFeature(featureName);
}

void IMessageDescriptor::followFeature(const std::string& featureName) {
    featureName_ = featureName;
    // Must exist before the callback is registered, because the lambda copies this pointer. It
    // starts with the given default, which holds until the switch first reports.
    featureState_ = std::make_shared<std::atomic<const ca::EnabledState*>>(defaultState_);
    featureConnection_ = foundation::feature::addCallback(featureName_, [state = featureState_](bool on) {
        // Only the default moves. currentState_ keeps its value until reset or setEnabled, so
        // after a switch isEnabled and isEnabledByDefault can differ.
        state->store(on ? &ca::EnabledState::on : &ca::EnabledState::offHidden);
    });
}

IMessageDescriptor::~IMessageDescriptor() {
    // The connection stays -1 without a switch, and then there is nothing to remove.
    if (featureConnection_ >= 0) foundation::feature::removeCallback(featureConnection_);
}

std::u16string IMessageDescriptor::getReleaseInformation(ca::messages::ReleaseInformation key) const {
    const auto& releases = definition_->releaseInformation;
    auto it = releases.find(key);
    // A key without an entry gives an empty text, not an error.
    return it == releases.end() ? std::u16string() : it->second;
}

ca::messaging::FormatSpecifier IMessageDescriptor::getFormatSpecifier(std::uint64_t index) const {
    const auto& specs = definition_->formatSpecifiers;
    if (index >= specs.size()) throw std::out_of_range("invalid vector subscript");
    return specs[index];
}

bool IMessageDescriptor::isFormatSpecifier(std::uint64_t index, ca::messaging::FormatSpecifier f) const {
    const auto& specs = definition_->formatSpecifiers;
    // An index past the end is simply no match, unlike in getFormatSpecifier, which throws.
    return index < specs.size() && specs[index] == f;
}

bool IMessageDescriptor::isSuppressedBy(const std::u16string& id) const {
    if (id == definition_->suppressionId) return true;
    for (const auto& s : definition_->secondarySuppressionIds) {
        if (id == s) return true;
    }
    return false;
}

void IMessageDescriptor::setEnabled(bool enabled) {
    // Asks the default state, not the current one, so a message that was switched off can be
    // switched on again.
    if (!canBeConfigured()) return;
    currentState_ = enabled ? &ca::EnabledState::on : &ca::EnabledState::off;
    noteChange();
}

void IMessageDescriptor::setSeverity(const Severity& level) {
    if (!canBeConfigured()) return;
    currentSeverity_ = level;
    noteChange();
}

void IMessageDescriptor::setCustomMessageText(const std::u16string& text) {
    if (!canBeConfigured()) return;
    customText_ = text;
    noteChange();
}

void IMessageDescriptor::reset() {
    // Reads the default anew, so a feature change since construction takes effect here.
    currentState_ = getDefaultEnabledState();
    customText_.clear();
    currentSeverity_ = defaultSeverity_;
    // Lets the next setter list the descriptor again. The list itself is left alone: an entry
    // still in it would then be joined by a second one.
    listed_ = false;
}

void IMessageDescriptor::noteChange() {
    // Setters come here even when the new value equals the old, so an entry means touched, not
    // necessarily different from the defaults.
    if (changed_ == nullptr || listed_) return;
    changed_->push_back(this);
    listed_ = true;
}

void IMessageDescriptor::listChangesIn(std::vector<IMessageDescriptor*>* changed) {
    changed_ = changed;
    listed_ = false;
    // States are compared by address. If a feature turned the default on after construction while
    // the current state is still off, the two differ and the descriptor is listed at once.
    if (currentState_ != getDefaultEnabledState() || currentSeverity_ != defaultSeverity_ || !customText_.empty()) {
        noteChange();
    }
}
