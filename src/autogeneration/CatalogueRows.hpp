// The row tables generated from data/catalogue/ that the catalogue builders
// loop over. Lists (format specifiers, texts, release tags) live in shared
// pools; a row refers to its part of a pool by first index and count.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/i18n/BaseMsgID.hpp"

namespace ca::autogeneration::rows {

using KeyFactoryFn = std::shared_ptr<resource_core::BaseMsgID> (*)(std::vector<std::u16string>);

struct PoolRange {
    std::uint16_t first;
    std::uint16_t count;
};

enum class EnabledStateIndex : std::uint8_t { off, offHidden, on, onAlways };

struct ReleaseEntry {
    std::uint8_t key;
    const char16_t* tag;
};

struct MessageRow {
    const char16_t* id;
    const char16_t* group;
    const char16_t* anchor;
    const char16_t* helpFolder;
    const char16_t* helpMap;
    const char* feature;  // nullptr: the state does not follow a feature switch
    KeyFactoryFn factory;
    std::uint8_t severity;
    EnabledStateIndex state;
    PoolRange specs;      // kSpecPool
    PoolRange secondary;  // kTextPool
    PoolRange defaults;   // kTextPool
    PoolRange releases;   // kReleasePool
};

struct FixRow {
    const char16_t* id;
    KeyFactoryFn factory;
    std::uint8_t reliability;
    PoolRange usedWith;  // kTextPool
    PoolRange defaults;  // kTextPool; one hole of specifier 0 per text
};

struct GroupRow {
    const char16_t* id;
    std::uint64_t priority;
    bool internal;
    KeyFactoryFn factory;
};

// Members of one group in listing order; the lists stand in lookup order.
struct MemberList {
    const char16_t* group;
    PoolRange members;  // kTextPool
};

extern const std::span<const char16_t* const> kTextPool;
extern const std::span<const std::uint8_t> kSpecPool;
extern const std::span<const ReleaseEntry> kReleasePool;
extern const std::span<const MessageRow> kTemplateRows;
extern const std::span<const MessageRow> kMessageMapRows[5];
extern const std::span<const FixRow> kFixRows;
extern const std::span<const GroupRow> kGroupRows;
extern const std::span<const MemberList> kMemberLists;
// Every row's ID in the order the catalogue interns them (the five message
// maps, fixes, groups, templates), with StringId::hashOf of each.
extern const std::span<const std::u16string_view> kIdTexts;
extern const std::span<const std::uint32_t> kIdHashes;

}  // namespace ca::autogeneration::rows
