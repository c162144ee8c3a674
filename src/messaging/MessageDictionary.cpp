/*
 * Holds message, fix and group descriptors and applies enabling, severity and text settings to
 * them. Built-in messages come either from a shared catalogue, as this dictionary's own
 * descriptors made in slots_ on first use, or from a catalogue handed to the constructor; run-time
 * ones live apart in their own maps. Group lists and secondary-ID indexes hold plain pointers into
 * these owners, so a descriptor has to leave them before it is destroyed. Changed built-in
 * descriptors are collected in changedBuiltins_, which spares reset a walk over the whole
 * catalogue.
 */
#include "messaging/MessageDictionary.hpp"

#include <algorithm>
#include <cstdint>

#include "messageids/MessageIds.hpp"

namespace {

// One lasting empty list. getMessagesInGroup returns a view into the lists it joins, so a
// temporary one would be gone by the time the caller walks it.
const std::shared_ptr<GroupMembers>& emptyMembers() {
    static const auto empty = std::make_shared<GroupMembers>();
    return empty;
}

// Replaces old by replacement in v (keeping its place); erases it instead
// when replacement is null. Returns whether old was there.
bool substitute(GroupMembers& v, IMessageDescriptor* old, IMessageDescriptor* replacement) {
    bool found = false;
    for (auto& p : v) {
        if (p == old) {
            p = replacement;
            found = true;
        }
    }
    // Erasing waits until the loop has ended, because removing an element inside it would
    // invalidate the iteration. With a null replacement, the list a, old, b becomes a, null, b and
    // then a, b.
    if (found && !replacement) std::erase(v, nullptr);
    return found;
}

}  // namespace

MessageDictionary::MessageDictionary()
    : shared_(&ca::autogeneration::SharedCatalogue::get()),
      slots_(shared_->messageCount()),
      groupFiller_(&ca::autogeneration::fillBuiltinGroupMembers) {
    changedBuiltins_.reserve(64);
    // A default that follows a feature switch has to be watched from the start.
    for (std::uint32_t slot : shared_->featureSlots()) slotMessage(slot);
}

void MessageDictionary::prepareBuiltinCatalogue(std::size_t part) { ca::autogeneration::prepareCatalogue(part); }

MessageDictionary::MessageDictionary(Catalogue catalogue)
    : builtinMessages_(std::move(catalogue.messages)),
      builtinFixes_(std::move(catalogue.fixes)),
      builtinGroups_(std::move(catalogue.groups)),
      templates_(std::move(catalogue.templates)),
      groupFiller_(std::move(catalogue.groupMembers)) {
    changedBuiltins_.reserve(64);
    for (auto& [id, m] : builtinMessages_) watchBuiltin(m.get());
}

// The descriptor is given the address of the list, so the dictionary must not move while
// descriptors are watched. Those that follow a feature are kept apart as well, because their state
// can shift without a setter being called.
void MessageDictionary::watchBuiltin(IMessageDescriptor* d) const {
    d->listChangesIn(&changedBuiltins_);
    if (d->followsFeature()) featureBuiltins_.push_back(d);
}

// Has to run while d is still alive: a pointer left in either list would be used by the next reset
// after d is gone.
void MessageDictionary::unwatchBuiltin(IMessageDescriptor* d) {
    d->listChangesIn(nullptr);
    std::erase(changedBuiltins_, d);
    std::erase(featureBuiltins_, d);
}

MessageDictionary::~MessageDictionary() = default;

IMessageDescriptor* MessageDictionary::slotMessage(std::uint32_t slot) const {
    if (IMessageDescriptor* d = slots_.get(slot)) [[likely]]
        return d;
    return makeSlotMessage(slot);
}

IMessageDescriptor* MessageDictionary::makeSlotMessage(std::uint32_t slot) const {
    const std::lock_guard guard(slots_.lock());
    // Another thread may have filled the slot between the unlocked look in slotMessage and the
    // taking of the lock. Storing a second descriptor would pull the first from under its users.
    if (IMessageDescriptor* d = slots_.get(slot)) return d;
    std::unique_ptr<IMessageDescriptor> made = shared_->makeMessage(slot);
    IMessageDescriptor* d = made.get();
    // Watched before set makes it visible, since slotMessage reads slots without the lock and
    // could otherwise hand out a half-prepared descriptor.
    watchBuiltin(d);
    slots_.set(slot, std::move(made));
    return d;
}

// True for slots whose message was replaced by storeBuiltinMessageDescriptor; the secondary IDs
// listed in the shared catalogue may not fit them.
bool MessageDictionary::isStoredSlot(std::uint32_t slot) const {
    return std::find(storedSlots_.begin(), storedSlots_.end(), slot) != storedSlots_.end();
}

const IMessageDescriptor* MessageDictionary::getBuiltinMessage(const ca::astapi::StringId& id) const {
    if (shared_) {
        if (const std::uint32_t slot = shared_->messageSlot(id); slot != ca::autogeneration::SharedCatalogue::kNoSlot) {
            return slotMessage(slot);
        }
        if (builtinMessages_.empty()) return nullptr;
    }
    auto it = builtinMessages_.find(id);
    return it == builtinMessages_.end() ? nullptr : it->second.get();
}

IMessageDescriptor* MessageDictionary::getMutableBuiltinMessage(const ca::astapi::StringId& id) {
    return const_cast<IMessageDescriptor*>(getBuiltinMessage(id));
}

// A stored fix doesn't take the place of the shared catalogue's fix, as a message does in its
// slot; it wins by being looked up first.
const IFixDescriptor* MessageDictionary::getBuiltinFix(const ca::astapi::StringId& id) const {
    if (!shared_ || !builtinFixes_.empty()) {
        auto it = builtinFixes_.find(id);
        if (it != builtinFixes_.end()) return it->second.get();
    }
    return shared_ ? shared_->fix(id) : nullptr;
}

IMessageDescriptor* MessageDictionary::getRuntimeMessageDescriptorById(const std::u16string& id) const {
    auto it = runtimeMessages_.find(id);
    return it == runtimeMessages_.end() ? nullptr : it->second.get();
}

IFixDescriptor* MessageDictionary::getRuntimeFixDescriptorById(const std::u16string& id) const {
    auto it = runtimeFixes_.find(id);
    return it == runtimeFixes_.end() ? nullptr : it->second.get();
}

// A built-in message hides a run-time one with the same ID here; getRuntimeMessageDescriptorById
// still finds the latter.
const IMessageDescriptor* MessageDictionary::findMessage(const ca::astapi::StringId& id) const {
    if (auto* d = getBuiltinMessage(id)) return d;
    return getRuntimeMessageDescriptorById(id.getString());
}

const IFixDescriptor* MessageDictionary::findFix(const ca::astapi::StringId& id) const {
    if (auto* d = getBuiltinFix(id)) return d;
    return getRuntimeFixDescriptorById(id.getString());
}

const IGroupDescriptor* MessageDictionary::findGroup(const std::u16string& groupId) const {
    const ca::astapi::StringId key(groupId);
    if (shared_) return shared_->group(key);
    auto it = builtinGroups_.find(key);
    return it == builtinGroups_.end() ? nullptr : it->second.get();
}

void MessageDictionary::initializeGroupDescriptorsIfNeeded() const {
    if (!groupList_.empty()) return;
    if (shared_) {
        groupList_ = shared_->groups();
    } else {
        groupList_.reserve(builtinGroups_.size());
        for (const auto& [id, g] : builtinGroups_) groupList_.push_back(g.get());
    }
    // The map's own order is arbitrary; list the groups in catalogue order.
    std::stable_sort(groupList_.begin(), groupList_.end(), [](const IGroupDescriptor* a, const IGroupDescriptor* b) {
        // Higher priority comes first and equal priorities go by ID: B with 1, C with 2 and A with
        // 1 are listed as C, A, B.
        if (a->getPriority() != b->getPriority()) return a->getPriority() > b->getPriority();
        return a->descriptorId() < b->descriptorId();
    });
}

boost::iterator_range<MessageDictionary::GroupList::const_iterator> MessageDictionary::getGroupDescriptors() const {
    initializeGroupDescriptorsIfNeeded();
    return boost::make_iterator_range(groupList_.cbegin(), groupList_.cend());
}

// Asks the filler once per group and keeps the answer, even an empty one. A missing filler or a
// null result becomes an empty list, so callers can dereference without a test.
const std::shared_ptr<GroupMembers>& MessageDictionary::catalogueMembers(const IGroupDescriptor* group) const {
    auto it = groupMemberCache_.find(group);
    if (it == groupMemberCache_.end()) {
        std::shared_ptr<GroupMembers> members;
        if (groupFiller_) members = groupFiller_(const_cast<MessageDictionary&>(*this), group);
        if (!members) members = std::make_shared<GroupMembers>();
        it = groupMemberCache_.emplace(group, std::move(members)).first;
    }
    return it->second;
}

// Catalogue members come first, then added built-in ones, then run-time ones. The result is a view
// of the live lists, so storing or clearing messages while walking it can invalidate it.
MessageDictionary::MemberRange MessageDictionary::getMessagesInGroup(const IGroupDescriptor* group) const {
    const GroupMembers& first = *catalogueMembers(group);
    auto a = addedBuiltinMembers_.find(group);
    const GroupMembers& second = a == addedBuiltinMembers_.end() ? *emptyMembers() : *a->second;
    auto r = runtimeMembers_.find(group);
    const GroupMembers& third = r == runtimeMembers_.end() ? *emptyMembers() : *r->second;
    return boost::range::join(boost::range::join(first, second), third);
}

bool MessageDictionary::isPublicGroup(const std::u16string& groupId) const {
    namespace group = ca::ids::group;
    return groupId != group::INTRN().getString() && groupId != group::INTER().getString() &&
           groupId != group::MINFO().getString();
}

bool MessageDictionary::isPublicMessage(const std::u16string& messageId) const {
    const IMessageDescriptor* d = getBuiltinMessage(ca::astapi::StringId(messageId));
    // An ID with no built-in message counts as public, whether it is a run-time or an unknown one.
    if (!d) return true;
    if (messageId == ca::ids::msg::MSNU().getString()) return false;
    if (!d->canBeDisabled()) return false;
    return isPublicGroup(d->getGroupId());
}

void MessageDictionary::initializeSecondarySuppressionBuiltinMessages() {
    if (!builtinSecondary_.empty()) return;
    if (shared_) {
        const auto& ids = shared_->secondaryIds();
        builtinSecondary_.reserve(ids.size() + builtinMessages_.size());
        for (const auto& [s, slot] : ids) {
            // The catalogue's ID list describes its own descriptors. A replaced slot may carry
            // other secondary IDs, so it is skipped here and its descriptor is asked in the next
            // loop.
            if (!isStoredSlot(slot)) builtinSecondary_[s].push_back(slotMessage(slot));
        }
        for (std::uint32_t slot : storedSlots_) {
            IMessageDescriptor* m = slots_.get(slot);
            for (const auto& s : m->getSecondarySuppressionIDs()) builtinSecondary_[ca::astapi::StringId(s)].push_back(m);
        }
    } else {
        builtinSecondary_.reserve(builtinMessages_.size());
    }
    for (auto& [id, m] : builtinMessages_) {
        for (const auto& s : m->getSecondarySuppressionIDs()) builtinSecondary_[ca::astapi::StringId(s)].push_back(m.get());
    }
}

void MessageDictionary::initializeSecondarySuppressionRuntimeMessages() {
    // An empty index counts as not built, so clearRuntimeMessageAndFix has it rebuilt just by
    // emptying it.
    if (!runtimeSecondary_.empty()) return;
    runtimeSecondary_.reserve(runtimeMessages_.size());
    for (auto& [id, m] : runtimeMessages_) {
        for (const auto& s : m->getSecondarySuppressionIDs()) runtimeSecondary_[ca::astapi::StringId(s)].push_back(m.get());
    }
}

// One ID can name a built-in message, a run-time one and, as a secondary ID, several others; all
// of them get the setting. If X is the ID of one message and a secondary ID of two more, disabling
// X reaches three descriptors. Unset parts and an empty text change nothing, and an unknown ID is
// ignored.
void MessageDictionary::configureMessage(const ca::messages::MessageSetting& setting) {
    initializeSecondarySuppressionBuiltinMessages();
    initializeSecondarySuppressionRuntimeMessages();
    const std::u16string id = setting.getMessageId();
    const std::optional<bool> enabled = setting.getEnabled();
    const std::u16string text = setting.getMessageText();
    const std::optional<Severity> severity = setting.getSeverity();
    auto apply = [&](IMessageDescriptor* d) {
        if (enabled) d->setEnabled(*enabled);
        if (severity) d->setSeverity(*severity);
        if (!text.empty()) d->setCustomMessageText(text);
    };
    const ca::astapi::StringId key(id);
    if (auto* d = getMutableBuiltinMessage(key)) apply(d);
    if (auto* d = getRuntimeMessageDescriptorById(id)) apply(d);
    if (auto it = builtinSecondary_.find(key); it != builtinSecondary_.end()) {
        for (auto* d : it->second) apply(d);
    }
    if (auto it = runtimeSecondary_.find(key); it != runtimeSecondary_.end()) {
        for (auto* d : it->second) apply(d);
    }
}

void MessageDictionary::setEnabledStateBySuppressionId(const std::u16string& id, bool enabled) {
    configureMessage(ca::messages::MessageSetting(id, enabled));
}

void MessageDictionary::setEnabledStateByGroupId(const std::u16string& groupId, bool enabled) {
    const IGroupDescriptor* g = findGroup(groupId);
    if (!g) return;
    for (IMessageDescriptor* d : getMessagesInGroup(g)) d->setEnabled(enabled);
}

void MessageDictionary::disableAllMessages() {
    // An empty slot means the message still has its catalogue default, so the state can be read
    // without making the descriptor. Slots that follow a feature were filled by the constructor
    // and take the first branch.
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
        if (IMessageDescriptor* m = slots_.get(slot)) {
            if (m->canBeDisabled()) m->setEnabled(false);
        } else if (shared_->defaultState(slot) == &ca::EnabledState::on) {
            // One that is off by default stays as it is.
            slotMessage(slot)->setEnabled(false);
        }
    }
    for (auto& [id, m] : builtinMessages_) {
        if (m->canBeDisabled()) m->setEnabled(false);
    }
    for (auto& [id, m] : runtimeMessages_) {
        if (m->canBeDisabled()) m->setEnabled(false);
    }
}

void MessageDictionary::disableMessageBySeverity(Severity level) {
    auto apply = [level](IMessageDescriptor& m) {
        // The comparison is strict: with level 2, an enabled message of severity value 1 is turned
        // off and one of value 2 stays on. The current severity counts, so an earlier
        // configureMessage can change the outcome.
        if (static_cast<std::int32_t>(m.getCurrentSeverity()) < static_cast<std::int32_t>(level) && m.isEnabled()) {
            m.setEnabled(false);
        }
    };
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
        if (IMessageDescriptor* m = slots_.get(slot)) {
            apply(*m);
        } else if (static_cast<std::int32_t>(shared_->defaultSeverity(slot)) < static_cast<std::int32_t>(level) &&
                   shared_->defaultState(slot) == &ca::EnabledState::on) {
            slotMessage(slot)->setEnabled(false);
        }
    }
    for (auto& [id, m] : builtinMessages_) apply(*m);
    for (auto& [id, m] : runtimeMessages_) apply(*m);
}

// Puts replacement where old (null for a new ID) stood in every member list
// and index; in the lists of other groups old is erased. When replacement
// stands in no list of its group, it is appended to storeList.
void MessageDictionary::replaceEverywhere(IMessageDescriptor* old, IMessageDescriptor* replacement,
                                          MemberMap& storeList) {
    // The replacement's group can differ from old's. If old stands in group A and the replacement
    // belongs to B, old is erased from A and the replacement is appended to storeList under B;
    // within one group it takes over old's place.
    const IGroupDescriptor* g = findGroup(replacement->getGroupId());
    bool placed = false;
    // The catalogue members of old's group must be read before old goes, so
    // they keep their place (and cannot list replacement a second time).
    if (old) {
        if (const IGroupDescriptor* og = findGroup(old->getGroupId()); og && groupFiller_) catalogueMembers(og);
    }
    for (MemberMap* m : {&groupMemberCache_, &addedBuiltinMembers_, &runtimeMembers_}) {
        for (auto& [group, members] : *m) {
            if (!old) continue;
            const bool own = group == g;
            if (substitute(*members, old, own ? replacement : nullptr) && own) placed = true;
        }
    }
    if (!placed) {
        auto& v = storeList[g];
        if (!v) v = std::make_shared<GroupMembers>();
        v->push_back(replacement);
    }
    if (old) {
        for (SuppressionIndex* idx : {&builtinSecondary_, &runtimeSecondary_}) {
            for (auto& [key, v] : *idx) std::erase(v, old);
        }
        // An index already built learns the replacement's secondary IDs.
        SuppressionIndex& own = &storeList == &runtimeMembers_ ? runtimeSecondary_ : builtinSecondary_;
        // An empty index is left alone: a single entry would make it look built, and the other
        // messages would then be missing from it.
        if (!own.empty()) {
            for (const auto& s : replacement->getSecondarySuppressionIDs()) own[ca::astapi::StringId(s)].push_back(replacement);
        }
    }
}

void MessageDictionary::storeBuiltinMessageDescriptor(std::unique_ptr<IMessageDescriptor> d) {
    if (!d) return;
    const ca::astapi::StringId key(d->descriptorId());
    const std::uint32_t slot = shared_ ? shared_->messageSlot(key) : ca::autogeneration::SharedCatalogue::kNoSlot;
    IMessageDescriptor* old = nullptr;
    if (slot != ca::autogeneration::SharedCatalogue::kNoSlot) {
        old = slotMessage(slot);
    } else if (auto it = builtinMessages_.find(key); it != builtinMessages_.end()) {
        old = it->second.get();
    }
    // Runs while old is still owned, because it reads old's group ID. Moving d afterwards leaves
    // the descriptor at its address, so the pointers put into the lists stay valid.
    replaceEverywhere(old, d.get(), addedBuiltinMembers_);
    if (old) unwatchBuiltin(old);
    watchBuiltin(d.get());
    if (slot != ca::autogeneration::SharedCatalogue::kNoSlot) {
        slots_.set(slot, std::move(d));
        // A slot can be replaced more than once but is listed once; a second entry would put its
        // message into the secondary index twice.
        if (!isStoredSlot(slot)) storedSlots_.push_back(slot);
    } else {
        builtinMessages_[key] = std::move(d);
    }
}

void MessageDictionary::storeBuiltinFixDescriptor(std::unique_ptr<IFixDescriptor> d) {
    if (!d) return;
    builtinFixes_[ca::astapi::StringId(d->descriptorId())] = std::move(d);
}

void MessageDictionary::storeRuntimeMessageDescriptor(std::unique_ptr<IMessageDescriptor> d) {
    if (!d) return;
    const std::u16string id = d->descriptorId();
    auto it = runtimeMessages_.find(id);
    // Just a run-time message counts as old; a built-in one with the same ID keeps its place in
    // the lists. The assignment below destroys old, so this has to come first.
    replaceEverywhere(it == runtimeMessages_.end() ? nullptr : it->second.get(), d.get(), runtimeMembers_);
    runtimeMessages_[id] = std::move(d);
}

void MessageDictionary::storeRuntimeFixDescriptor(std::unique_ptr<IFixDescriptor> d) {
    if (!d) return;
    runtimeFixes_[d->descriptorId()] = std::move(d);
}

bool MessageDictionary::storeRuntimeMessageDescriptorFromTemplate(const ca::astapi::StringId& templateId,
                                                                  const std::u16string& newId) {
    const TemplateMessageMap& templates = getTemplates();
    auto it = templates.find(templateId);
    if (it == templates.end()) return false;
    // An existing run-time message with newId is replaced by the clone, which leaves the template
    // itself unchanged for further use.
    storeRuntimeMessageDescriptor(it->second->clone(newId));
    return true;
}

void MessageDictionary::clearRuntimeMessageAndFix() {
    runtimeFixes_.clear();
    runtimeMembers_.clear();
    // Run-time descriptors replacing built-in ones never enter built-in lists,
    // so only the run-time lists and index refer to them.
    runtimeMessages_.clear();
    runtimeSecondary_.clear();
}

// Puts settings back and drops the run-time descriptors, but built-in ones stored after
// construction stay in place.
void MessageDictionary::reset() {
    // Only changed descriptors differ from their defaults.
    for (IMessageDescriptor* m : featureBuiltins_) m->reset();
    // The loop needs reset() to leave changedBuiltins_ alone, since a list growing during the walk
    // could invalidate it.
    for (IMessageDescriptor* m : changedBuiltins_) m->reset();
    changedBuiltins_.clear();
    clearRuntimeMessageAndFix();
}

// Makes the descriptor of each slot not used so far, so one full walk gives up the saving of
// making them on demand. A run-time message is visited even if a built-in one has the same ID.
void MessageDictionary::forEachMessage(const std::function<void(const IMessageDescriptor&)>& f) const {
    for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) f(*slotMessage(slot));
    for (const auto& [id, m] : builtinMessages_) f(*m);
    for (const auto& [id, m] : runtimeMessages_) f(*m);
}
