// Reported items: a descriptor and the raw texts that fill its holes. Items
// do not own their descriptors (the dictionary does).
#pragma once

#include <string>
#include <vector>

#include "messaging/Descriptors.hpp"

// Pairs a descriptor, which knows the wording, with the raw texts for its holes. The base class
// holds the texts and the derived classes hold the typed descriptor pointer, handed back through
// getDescriptor. Formatting, ID lookup and comparison all go through that virtual call, so they
// need a descriptor that is not null and still alive. Text is formatted anew on each request and
// is not stored in the item.
class IItem {
public:
    IItem() = default;
    explicit IItem(std::vector<std::u16string> holeTexts) : holeTexts_(std::move(holeTexts)) {}
    IItem(const IItem&) = default;
    IItem& operator=(const IItem&) = default;
    virtual ~IItem() = default;

    virtual const IDescriptor* getDescriptor() const = 0;
    virtual bool isMessage() const { return false; }
    virtual bool isFix() const { return false; }

    std::u16string getDescriptorID() const { return getDescriptor()->getDescriptorID(); }
    // The descriptor's text with this item's hole texts.
    std::u16string getFormattedMessage() const { return getDescriptor()->getFormattedMessage(holeTexts_); }
    // Returns a copy the caller may keep or change; holeTexts avoids the copy but is valid only as
    // long as the item.
    std::vector<std::u16string> getMessageHoleContents() const { return holeTexts_; }
    const std::vector<std::u16string>& holeTexts() const { return holeTexts_; }
    // Same descriptor ID and the same hole texts (same number, same code units).
    bool isSame(const IItem* other) const;

protected:
    // Order matters: the list goes to the descriptor as it stands, and isSame compares it position
    // by position.
    std::vector<std::u16string> holeTexts_;
};

// Takes up to five hole texts at construction. Their number is not checked against what the
// descriptor expects.
class MessageItem : public IItem {
public:
    // The reference is only how the pointer is passed; the item stores the pointer itself, so the
    // caller's variable may change or end afterwards.
    explicit MessageItem(const IMessageDescriptor* const& d) : descriptor_(d) {}
    MessageItem(const IMessageDescriptor* const& d, const std::u16string& h1) : IItem({h1}), descriptor_(d) {}
    MessageItem(const IMessageDescriptor* const& d, const std::u16string& h1, const std::u16string& h2)
        : IItem({h1, h2}), descriptor_(d) {}
    MessageItem(const IMessageDescriptor* const& d, const std::u16string& h1, const std::u16string& h2,
                const std::u16string& h3)
        : IItem({h1, h2, h3}), descriptor_(d) {}
    MessageItem(const IMessageDescriptor* const& d, const std::u16string& h1, const std::u16string& h2,
                const std::u16string& h3, const std::u16string& h4)
        : IItem({h1, h2, h3, h4}), descriptor_(d) {}
    MessageItem(const IMessageDescriptor* const& d, const std::u16string& h1, const std::u16string& h2,
                const std::u16string& h3, const std::u16string& h4, const std::u16string& h5)
        : IItem({h1, h2, h3, h4, h5}), descriptor_(d) {}
    MessageItem(const MessageItem&) = default;
    MessageItem& operator=(const MessageItem&) = default;
    // Moving copies: o is a named object, so the base copies the hole texts and the source stays
    // complete and usable.
    MessageItem(MessageItem&& o) : IItem(o), descriptor_(o.descriptor_), flag_(o.flag_) {}
    // The cast selects copy assignment, so here too the source keeps its texts.
    MessageItem& operator=(MessageItem&& o) { return *this = static_cast<const MessageItem&>(o); }

    // The narrower return type gives callers that hold a MessageItem the message descriptor
    // without a cast.
    const IMessageDescriptor* getDescriptor() const override { return descriptor_; }
    bool isMessage() const override { return true; }
    std::u16string getSuppressionID() const { return descriptor_->getSuppressionID(); }

private:
    const IMessageDescriptor* descriptor_;
    bool flag_ = false;
};

// No constructor takes hole texts, so the list stays empty unless a derived class fills it.
class FixItem : public IItem {
public:
    explicit FixItem(const IFixDescriptor* d) : descriptor_(d) {}
    FixItem(const FixItem&) = default;
    FixItem& operator=(const FixItem&) = default;
    FixItem(FixItem&& o) : IItem(o), descriptor_(o.descriptor_) {}
    FixItem& operator=(FixItem&& o) { return *this = static_cast<const FixItem&>(o); }

    const IFixDescriptor* getDescriptor() const override { return descriptor_; }
    bool isFix() const override { return true; }

private:
    const IFixDescriptor* descriptor_;
};

// Answers false to both isMessage and isFix, which it does not override.
class GroupItem : public IItem {
public:
    explicit GroupItem(const IGroupDescriptor* d) : descriptor_(d) {}
    GroupItem(const GroupItem&) = default;
    GroupItem& operator=(const GroupItem&) = default;

    // Returns the base type, unlike the other two items, so reaching the group's priority from
    // here takes a cast.
    const IDescriptor* getDescriptor() const override { return descriptor_; }

private:
    const IGroupDescriptor* descriptor_;
};
