#include "messaging/Descriptors.hpp"

#include <stdexcept>

#include "platform/base/Features.hpp"

namespace ca {
const EnabledState EnabledState::off;
const EnabledState EnabledState::offHidden;
const EnabledState EnabledState::on;
const EnabledState EnabledState::onAlways;
}  // namespace ca

IMessageDescriptor::IMessageDescriptor(std::u16string id, std::u16string suppressionId, Severity severity,
                                       std::u16string groupId, const ca::EnabledState* state,
                                       std::u16string docAnchorId, std::u16string helpFolder, std::u16string helpMap)
    : IDescriptor(std::move(id)),
      defaultSeverity_(severity),
      currentSeverity_(severity),
      groupId_(std::move(groupId)),
      defaultState_(std::make_shared<std::atomic<const ca::EnabledState*>>(state)),
      currentState_(state),
      suppressionId_(std::move(suppressionId)),
      docAnchorId_(std::move(docAnchorId)),
      helpFolder_(std::move(helpFolder)),
      helpMap_(std::move(helpMap)) {}

IMessageDescriptor::IMessageDescriptor(std::u16string id, std::u16string suppressionId, Severity severity,
                                       std::u16string groupId, const ca::EnabledState* state,
                                       std::u16string docAnchorId, std::u16string helpFolder, std::u16string helpMap,
                                       const std::string& featureName)
    : IMessageDescriptor(std::move(id), std::move(suppressionId), severity, std::move(groupId), state,
                         std::move(docAnchorId), std::move(helpFolder), std::move(helpMap)) {
    featureName_ = featureName;
    featureConnection_ = foundation::feature::addCallback(featureName_, [state = defaultState_](bool on) {
        state->store(on ? &ca::EnabledState::on : &ca::EnabledState::offHidden);
    });
}

IMessageDescriptor::~IMessageDescriptor() {
    if (featureConnection_ >= 0) foundation::feature::removeCallback(featureConnection_);
}

std::u16string IMessageDescriptor::getReleaseInformation(ca::messages::ReleaseInformation key) const {
    auto it = releaseInformation_.find(key);
    return it == releaseInformation_.end() ? std::u16string() : it->second;
}

ca::messaging::FormatSpecifier IMessageDescriptor::getFormatSpecifier(std::uint64_t index) const {
    if (index >= formatSpecifiers_.size()) throw std::out_of_range("invalid vector subscript");
    return formatSpecifiers_[index];
}

bool IMessageDescriptor::isFormatSpecifier(std::uint64_t index, ca::messaging::FormatSpecifier f) const {
    return index < formatSpecifiers_.size() && formatSpecifiers_[index] == f;
}

bool IMessageDescriptor::isSuppressedBy(const std::u16string& id) const {
    if (id == suppressionId_) return true;
    for (const auto& s : secondarySuppressionIds_) {
        if (id == s) return true;
    }
    return false;
}

void IMessageDescriptor::setEnabled(bool enabled) {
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
    currentState_ = defaultState_->load();
    customText_.clear();
    currentSeverity_ = defaultSeverity_;
    listed_ = false;
}

void IMessageDescriptor::noteChange() {
    if (changed_ == nullptr || listed_) return;
    changed_->push_back(this);
    listed_ = true;
}

void IMessageDescriptor::listChangesIn(std::vector<IMessageDescriptor*>* changed) {
    changed_ = changed;
    listed_ = false;
    if (currentState_ != defaultState_->load() || currentSeverity_ != defaultSeverity_ || !customText_.empty()) {
        noteChange();
    }
}
