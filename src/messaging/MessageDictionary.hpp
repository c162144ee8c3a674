// The registry of every message, fix and group descriptor with the settings
// in force on them: built-in descriptors from the catalogue, two templates,
// and run-time descriptors stored between resets. Filled from the built-in
// catalogue, a dictionary shares its fixes, groups and templates with every
// other one and makes its own descriptor of a message at the message's first
// lookup.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/range/iterator_range.hpp>
#include <boost/range/join.hpp>

#include "messaging/BuiltinCatalogue.hpp"
#include "messaging/Settings.hpp"

class MessageDictionary {
public:
    using GroupFiller = std::function<std::shared_ptr<GroupMembers>(MessageDictionary&, const IGroupDescriptor*)>;

    // Everything a dictionary is filled from.
    struct Catalogue {
        BuiltinMessageMap messages;
        BuiltinFixMap fixes;
        BuiltinGroupMap groups;
        TemplateMessageMap templates;
        GroupFiller groupMembers;  // the catalogue members of a group
    };

    // Filled from the built-in catalogue (ca::autogeneration::SharedCatalogue).
    MessageDictionary();
    // Filled from the given catalogue (tests, tools).
    explicit MessageDictionary(Catalogue catalogue);
    // Makes what every dictionary filled from the built-in catalogue shares
    // (ca::autogeneration::prepareCatalogue); any part number does.
    static void prepareBuiltinCatalogue(std::size_t part);
    virtual ~MessageDictionary();
    MessageDictionary(const MessageDictionary&) = delete;
    MessageDictionary& operator=(const MessageDictionary&) = delete;

    // Built-in lookups.
    const IMessageDescriptor* getBuiltinMessage(const ca::astapi::StringId& id) const;
    IMessageDescriptor* getMutableBuiltinMessage(const ca::astapi::StringId& id);
    const IFixDescriptor* getBuiltinFix(const ca::astapi::StringId& id) const;
    // Run-time lookups.
    IMessageDescriptor* getRuntimeMessageDescriptorById(const std::u16string& id) const;
    IFixDescriptor* getRuntimeFixDescriptorById(const std::u16string& id) const;
    // Built-in first, then run-time.
    const IMessageDescriptor* findMessage(const ca::astapi::StringId& id) const;
    const IFixDescriptor* findFix(const ca::astapi::StringId& id) const;
    const IGroupDescriptor* findGroup(const std::u16string& groupId) const;

    using GroupList = std::vector<const IGroupDescriptor*>;
    // Every group, by descending priority (catalogue order).
    boost::iterator_range<GroupList::const_iterator> getGroupDescriptors() const;

    using MemberRange = boost::range::joined_range<
        const boost::range::joined_range<const GroupMembers, const GroupMembers>, const GroupMembers>;
    // Catalogue members, then built-in messages stored later, then run-time
    // members. Valid until the next store, reset or clearRuntimeMessageAndFix.
    MemberRange getMessagesInGroup(const IGroupDescriptor* group) const;

    // False for "INTRN", "INTER" and "MINFO".
    bool isPublicGroup(const std::u16string& groupId) const;
    bool isPublicMessage(const std::u16string& messageId) const;

    // Applies a message setting to the message with its ID and to every
    // message listing that ID among its secondary suppression IDs.
    void configureMessage(const ca::messages::MessageSetting& setting);
    void setEnabledStateBySuppressionId(const std::u16string& id, bool enabled);
    void setEnabledStateByGroupId(const std::u16string& groupId, bool enabled);
    void disableAllMessages();
    // Disables the enabled messages whose current severity is below level.
    void disableMessageBySeverity(Severity level);

    // Add or replace; a replaced descriptor is replaced in every member list
    // and index too.
    void storeBuiltinMessageDescriptor(std::unique_ptr<IMessageDescriptor> d);
    void storeBuiltinFixDescriptor(std::unique_ptr<IFixDescriptor> d);
    void storeRuntimeMessageDescriptor(std::unique_ptr<IMessageDescriptor> d);
    void storeRuntimeFixDescriptor(std::unique_ptr<IFixDescriptor> d);
    // A clone of the template under newId, stored as a run-time message.
    // Returns false (and stores nothing) when there is no such template.
    bool storeRuntimeMessageDescriptorFromTemplate(const ca::astapi::StringId& templateId, const std::u16string& newId);

    // Built-in messages back to their defaults; run-time descriptors dropped.
    void reset();
    void clearRuntimeMessageAndFix();

    // Iteration over the built-in messages (unspecified order) and run-time
    // messages (by ID).
    void forEachMessage(const std::function<void(const IMessageDescriptor&)>& f) const;
    const TemplateMessageMap& getTemplates() const { return shared_ ? shared_->templates() : templates_; }

private:
    using MemberMap = std::map<const IGroupDescriptor*, std::shared_ptr<GroupMembers>>;
    using SuppressionIndex = std::unordered_map<ca::astapi::StringId, std::vector<IMessageDescriptor*>>;

    void initializeGroupDescriptorsIfNeeded() const;
    void initializeSecondarySuppressionBuiltinMessages();
    void initializeSecondarySuppressionRuntimeMessages();
    const std::shared_ptr<GroupMembers>& catalogueMembers(const IGroupDescriptor* group) const;
    void replaceEverywhere(IMessageDescriptor* old, IMessageDescriptor* replacement, MemberMap& storeList);
    void watchBuiltin(IMessageDescriptor* d) const;
    void unwatchBuiltin(IMessageDescriptor* d);
    // The descriptor of a shared catalogue slot, made now if need be.
    IMessageDescriptor* slotMessage(std::uint32_t slot) const;
    [[gnu::noinline]] IMessageDescriptor* makeSlotMessage(std::uint32_t slot) const;
    bool isStoredSlot(std::uint32_t slot) const;

    mutable GroupList groupList_;
    mutable MemberMap groupMemberCache_;
    MemberMap addedBuiltinMembers_;
    MemberMap runtimeMembers_;
    std::map<std::u16string, std::unique_ptr<IMessageDescriptor>> runtimeMessages_;
    std::map<std::u16string, std::unique_ptr<IFixDescriptor>> runtimeFixes_;
    // Null for a dictionary filled from a given catalogue.
    const ca::autogeneration::SharedCatalogue* shared_ = nullptr;
    // The shared catalogue's messages by slot, owned; null until first
    // looked up. The parts of one file may look them up from several
    // threads: a descriptor is made under the lock and published whole.
    class SlotTable {
    public:
        explicit SlotTable(std::size_t count = 0)
            : count_(count), slots_(new std::atomic<IMessageDescriptor*>[count]()) {}
        ~SlotTable() {
            for (std::size_t i = 0; i < count_; ++i) delete slots_[i].load(std::memory_order_relaxed);
        }
        SlotTable(const SlotTable&) = delete;
        SlotTable& operator=(const SlotTable&) = delete;
        std::size_t size() const { return count_; }
        IMessageDescriptor* get(std::size_t i) const { return slots_[i].load(std::memory_order_acquire); }
        // Puts d in slot i; the descriptor there before is deleted.
        void set(std::size_t i, std::unique_ptr<IMessageDescriptor> d) {
            delete slots_[i].exchange(d.release(), std::memory_order_acq_rel);
        }
        std::mutex& lock() const { return lock_; }

    private:
        std::size_t count_;
        std::unique_ptr<std::atomic<IMessageDescriptor*>[]> slots_;
        mutable std::mutex lock_;
    };
    mutable SlotTable slots_;
    std::vector<std::uint32_t> storedSlots_;  // slots holding a stored descriptor
    // A given catalogue's messages, and stored ones the shared catalogue
    // does not list.
    BuiltinMessageMap builtinMessages_;
    // A given catalogue's fixes, and stored ones (ahead of shared ones).
    BuiltinFixMap builtinFixes_;
    BuiltinGroupMap builtinGroups_;
    TemplateMessageMap templates_;
    SuppressionIndex builtinSecondary_;
    SuppressionIndex runtimeSecondary_;
    GroupFiller groupFiller_;
    // What reset has to put back: the built-in messages changed since the
    // last reset, and those whose default follows a feature switch (their
    // default may move without a setter).
    mutable std::vector<IMessageDescriptor*> changedBuiltins_;
    mutable std::vector<IMessageDescriptor*> featureBuiltins_;
};
