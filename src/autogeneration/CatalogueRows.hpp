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

// A text of the tables: an offset into kChars (16-bit texts) or kNarrowChars
// (feature and key names), where each text ends in a zero. Offset 0 is the
// empty text. Offsets rather than pointers leave the tables nothing to
// relocate when the program starts.
using TextAt = std::uint32_t;

extern const char16_t kChars[];
extern const char kNarrowChars[];

inline const char16_t* text(TextAt at) { return kChars + at; }
inline const char* narrowText(TextAt at) { return kNarrowChars + at; }

struct PoolRange {
    std::uint16_t first;
    std::uint16_t count;
};

enum class EnabledStateIndex : std::uint8_t { off, offHidden, on, onAlways };

struct ReleaseEntry {
    std::uint8_t key;
    TextAt tag;
};

// A text key of the catalogue: its name and the number of its arguments.
struct KeyRow {
    TextAt name;  // kNarrowChars
    std::uint8_t length;
    std::uint8_t arguments;
};

struct MessageRow {
    TextAt id;
    TextAt group;
    TextAt anchor;
    TextAt helpFolder;
    TextAt helpMap;
    TextAt feature;  // kNarrowChars; 0: the state does not follow a feature switch
    std::uint16_t key;  // kKeyRows
    std::uint8_t severity;
    EnabledStateIndex state;
    PoolRange specs;      // kSpecPool
    PoolRange secondary;  // kTextPool
    PoolRange defaults;   // kTextPool
    PoolRange releases;   // kReleasePool
};

struct FixRow {
    TextAt id;
    std::uint16_t key;  // kKeyRows
    std::uint8_t reliability;
    PoolRange usedWith;  // kTextPool
    PoolRange defaults;  // kTextPool; one hole of specifier 0 per text
};

struct GroupRow {
    TextAt id;
    std::uint64_t priority;
    bool internal;
    std::uint16_t key;  // kKeyRows
};

// Members of one group in listing order; the lists stand in lookup order.
struct MemberList {
    TextAt group;
    PoolRange members;  // kTextPool
};

struct IdText {
    TextAt at;
    std::uint32_t length;
};

inline std::u16string_view view(IdText t) { return std::u16string_view(kChars + t.at, t.length); }

extern const std::span<const TextAt> kTextPool;
extern const std::span<const std::uint8_t> kSpecPool;
extern const std::span<const ReleaseEntry> kReleasePool;
extern const std::span<const KeyRow> kKeyRows;
extern const std::span<const MessageRow> kTemplateRows;
extern const std::span<const MessageRow> kMessageMapRows[5];
extern const std::span<const FixRow> kFixRows;
extern const std::span<const GroupRow> kGroupRows;
extern const std::span<const MemberList> kMemberLists;
// Every row's ID in the order the catalogue interns them (the five message
// maps, fixes, groups, templates), with the index of each among the texts
// the intern table starts with (StringId::seeded).
extern const std::span<const IdText> kIdTexts;
extern const std::span<const std::uint32_t> kIdSeeds;

// A built-in message of the shared catalogue: its row (the first of its ID
// in the five maps) and the row's number in the numbering of every message
// row (the five maps in order, then the templates).
struct MessageSlot {
    std::uint16_t table;  // kMessageMapRows
    std::uint16_t row;
    std::uint32_t number;
};

// The shared catalogue's tables, made when the program is built: message
// slots in catalogue order, the slots whose state follows a feature, the
// group row of each group slot, and by the intern index of a catalogue ID
// its message slot, its first fix row and its group slot (0xffffffff
// where there is none).
extern const std::span<const MessageSlot> kMessageSlots;
extern const std::span<const std::uint32_t> kFeatureSlots;
extern const std::span<const std::uint32_t> kGroupSlotRows;
extern const std::span<const std::uint32_t> kMessageSlotByIndex;
extern const std::span<const std::uint32_t> kFixRowByIndex;
extern const std::span<const std::uint32_t> kGroupSlotByIndex;

}  // namespace ca::autogeneration::rows
