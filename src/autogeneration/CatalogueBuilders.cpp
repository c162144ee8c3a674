// The builders of the built-in catalogue: each is a loop over the rows that
// tools/catgen/catgen.py generates from data/catalogue/.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "autogeneration/CatalogueBuilders.hpp"
#include "autogeneration/CatalogueRows.hpp"
#include "autogeneration/KeyClass.hpp"
#include "messaging/BuiltinCatalogue.hpp"
#include "messaging/MessageDictionary.hpp"
#include "platform/base/Exception.hpp"

namespace ca::autogeneration {

using namespace rows;

namespace {

// Grows the table to hold the present elements at load factor 1, or to the minimum if that is
// larger; it never shrinks one. An empty map asked for 25 buckets rehashes to at least 25. The
// bucket count also shapes the iteration order, which secondaryIds relies on.
template <class Map>
void requestBuckets(Map& map, std::size_t minimum) {
    map.max_load_factor(1.0f);
    auto wanted = static_cast<std::size_t>(std::ceil(static_cast<double>(map.size()) / map.max_load_factor()));
    wanted = std::max(wanted, minimum);
    if (wanted > map.bucket_count()) {
        map.rehash(wanted);
    }
}

const ca::EnabledState* enabledState(EnabledStateIndex state) {
    switch (state) {
        case EnabledStateIndex::off: return &ca::EnabledState::off;
        case EnabledStateIndex::offHidden: return &ca::EnabledState::offHidden;
        case EnabledStateIndex::on: return &ca::EnabledState::on;
        case EnabledStateIndex::onAlways: return &ca::EnabledState::onAlways;
    }
    // Reached only by a value outside the four enumerators, which counts as on.
    return &ca::EnabledState::on;
}

// The factory of key row k; one factory type serves every key.
MsgIdFactory keyFactory(std::uint16_t k) {
    // The closure holds just the row number and reads the row when it is called. The stored length
    // bounds the name, so its terminating zero is not searched for.
    return [k](std::vector<std::u16string> texts) {
        const KeyRow& key = kKeyRows[k];
        return makeCatalogueKey(std::string_view(narrowText(key.name), key.length), key.arguments, texts);
    };
}

// Copies a run of the text pool in pool order: first 10 and count 3 read entries 10, 11 and 12. A
// count of 0 gives an empty vector.
std::vector<std::u16string> texts(PoolRange range) {
    std::vector<std::u16string> out;
    out.reserve(range.count);
    for (std::size_t i = 0; i < range.count; ++i) {
        out.emplace_back(text(kTextPool[range.first + i]));
    }
    return out;
}

std::vector<ca::messaging::FormatSpecifier> specifiers(PoolRange range) {
    std::vector<ca::messaging::FormatSpecifier> out;
    out.reserve(range.count);
    for (std::size_t i = 0; i < range.count; ++i) {
        out.push_back(static_cast<ca::messaging::FormatSpecifier>(kSpecPool[range.first + i]));
    }
    return out;
}

ReleaseInformationMap releases(PoolRange range) {
    ReleaseInformationMap out;
    for (std::size_t i = 0; i < range.count; ++i) {
        const ReleaseEntry& e = kReleasePool[range.first + i];
        out.emplace(static_cast<ca::messages::ReleaseInformation>(e.key), text(e.tag));
    }
    return out;
}

// Expands a row's offsets and pool ranges into a definition. Descriptors get it through
// sharedDefinition, so the copying happens at a row's first use and not once per descriptor.
MessageDefinition definition(const MessageRow& row) {
    MessageDefinition d;
    d.suppressionId = text(row.id);
    d.groupId = text(row.group);
    d.formatSpecifiers = specifiers(row.specs);
    d.secondarySuppressionIds = texts(row.secondary);
    d.releaseInformation = releases(row.releases);
    d.docAnchorId = text(row.anchor);
    d.helpFolder = text(row.helpFolder);
    d.helpMap = text(row.helpMap);
    d.presetHoleTexts = texts(row.defaults);
    return d;
}

// Every message row in one numbering: the five map tables in order, then
// the templates.
struct RowNumbering {
    // Number of the first row of each table; entry 5 belongs to the templates. With map tables of
    // 3 and 2 rows at the front, the entries start 0, 3, 5, and row 1 of the second table has
    // number 4.
    std::size_t first[6];
    std::size_t total;
};

const RowNumbering& rowNumbering() {
    static const RowNumbering numbering = [] {
        RowNumbering n{};
        std::size_t at = 0;
        for (std::size_t t = 0; t < 5; ++t) {
            n.first[t] = at;
            at += kMessageMapRows[t].size();
        }
        n.first[5] = at;
        n.total = at + kTemplateRows.size();
        return n;
    }();
    return numbering;
}

// Made at the first call for each n and never freed; threads may ask at
// once (one of two racing copies is dropped).
template <class T, class Make>
const T& madeOnce(std::atomic<const T*>& slot, Make make) {
    // The acquire load pairs with the release in the exchange below, so a thread that sees the
    // pointer also sees the finished object behind it. A null slot means not made yet.
    const T* made = slot.load(std::memory_order_acquire);
    if (made) return *made;
    const T* fresh = make();
    // On failure the exchange writes the winning pointer into made, which is why the last line can
    // return it after the losing copy is deleted.
    if (slot.compare_exchange_strong(made, fresh, std::memory_order_acq_rel, std::memory_order_acquire)) return *fresh;
    delete fresh;
    return *made;
}

// The definition of message row n: every descriptor of the row in every
// dictionary shares it.
const MessageDefinition& sharedDefinition(std::size_t n, const MessageRow& row) {
    // The trailing () starts the slots at null, as madeOnce needs. The row passed in must be the
    // one numbered n, because the first caller's row fixes the definition that later callers get.
    static auto* made = new std::atomic<const MessageDefinition*>[rowNumbering().total]();
    return madeOnce(made[n], [&row] { return new MessageDefinition(definition(row)); });
}

// The pointer built here shares an empty owner, so it has no reference count and destroying a
// descriptor leaves the definition alone. The shared definition must therefore come from storage
// that is never freed, as sharedDefinition provides.
std::unique_ptr<BuiltinMessage> newMessage(const MessageRow& row, const ca::astapi::StringId& id,
                                            const MessageDefinition& shared) {
    // No owner: the definition outlives every descriptor.
    std::shared_ptr<const MessageDefinition> d(std::shared_ptr<const MessageDefinition>(), &shared);
    return std::make_unique<BuiltinMessage>(id.getString(), std::move(d), static_cast<Severity>(row.severity),
                                            enabledState(row.state), keyFactory(row.key),
                                            std::string(narrowText(row.feature)));
}

// The intern indices of every row table's IDs (message maps, fixes,
// groups, templates): the intern table starts with these texts, so the
// indices are known when the program is built.
struct CatalogueSeeds {
    // Entry i of each span belongs to row i of the matching table.
    std::span<const std::uint32_t> messages[5];
    std::span<const std::uint32_t> fixes;
    std::span<const std::uint32_t> groups;
    std::span<const std::uint32_t> templates;
};

const CatalogueSeeds& catalogueSeeds() {
    static const CatalogueSeeds seeds = [] {
        CatalogueSeeds c;
        std::size_t at = 0;
        // Cuts the next n entries off kIdSeeds, so the calls below must follow the order in which
        // the IDs were laid down: five maps, fixes, groups, templates. Swapping two calls would
        // pair rows with the IDs of another table. Row numbers differ from these positions after
        // the maps, since rowNumbering puts the templates directly behind them.
        auto take = [&at](std::span<const std::uint32_t>& into, std::size_t n) {
            into = kIdSeeds.subspan(at, n);
            at += n;
        };
        for (std::size_t t = 0; t < 5; ++t) take(c.messages[t], kMessageMapRows[t].size());
        take(c.fixes, kFixRows.size());
        take(c.groups, kGroupRows.size());
        take(c.templates, kTemplateRows.size());
        return c;
    }();
    return seeds;
}

// One row table with the intern indices of its IDs and the number of its
// first row.
struct TableData {
    std::span<const MessageRow> rows;
    std::span<const std::uint32_t> ids;
    std::size_t first;
};

// Tables 0 to 4 are the message maps; a higher number selects the templates, for which the callers
// here pass 5.
TableData tableData(std::size_t table) {
    const CatalogueSeeds& ids = catalogueSeeds();
    if (table < 5) return TableData{kMessageMapRows[table], ids.messages[table], rowNumbering().first[table]};
    return TableData{kTemplateRows, ids.templates, rowNumbering().first[5]};
}

// Inserts each row's descriptor under its ID unless the ID is present; a
// descriptor for a present ID is destroyed at once.
template <class Map>
void addRows(Map& map, const TableData& table) {
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const ca::astapi::StringId id = ca::astapi::StringId::seeded(table.ids[i]);
        // The row number, not the ID, selects the definition, so two rows with the same ID still
        // have separate definitions.
        typename Map::mapped_type descriptor = newMessage(table.rows[i], id, sharedDefinition(table.first + i, table.rows[i]));
        map.try_emplace(id, std::move(descriptor));
    }
}

// The interned member IDs of every member list, made once per process.
const std::vector<ca::astapi::StringId>& memberIds() {
    static const std::vector<ca::astapi::StringId> ids = [] {
        std::vector<std::u16string_view> texts;
        for (const MemberList& list : kMemberLists) {
            // The lists are laid end to end without separators; fillBuiltinGroupMembers finds a
            // list again by adding up the counts of those before it.
            for (std::size_t i = 0; i < list.members.count; ++i) texts.emplace_back(text(kTextPool[list.members.first + i]));
        }
        return ca::astapi::StringId::internAll(texts);
    }();
    return ids;
}

// The load factor is set before reserve, because reserve derives the bucket count from it. The
// specifiers are sized from the default texts, so three defaults give three specifiers of 0 and
// both lists stay the same length.
FixDefinition* fixDefinition(const FixRow& row) {
    auto* d = new FixDefinition();
    d->usedWith.max_load_factor(1.0f);
    d->usedWith.reserve(row.usedWith.count);
    for (std::size_t i = 0; i < row.usedWith.count; ++i) d->usedWith.emplace(text(kTextPool[row.usedWith.first + i]));
    d->formatSpecifiers.assign(row.defaults.count, ca::messaging::FormatSpecifier{0});
    d->presetHoleTexts = texts(row.defaults);
    return d;
}

// The definition of fix row r, made at its first use and never freed.
const FixDefinition& sharedFixDefinition(std::size_t r) {
    static auto* made = new std::atomic<const FixDefinition*>[kFixRows.size()]();
    return madeOnce(made[r], [r] { return fixDefinition(kFixRows[r]); });
}

// Makes a new descriptor on each call, while the definition behind it is shared by every
// descriptor of row r.
std::unique_ptr<BuiltinFix> makeFix(std::size_t r) {
    const FixRow& row = kFixRows[r];
    // No owner: the definition outlives every descriptor.
    std::shared_ptr<const FixDefinition> d(std::shared_ptr<const FixDefinition>(), &sharedFixDefinition(r));
    return std::make_unique<BuiltinFix>(ca::astapi::StringId::seeded(catalogueSeeds().fixes[r]).getString(), std::move(d),
                                        static_cast<ca::messages::Reliability>(row.reliability),
                                        keyFactory(row.key));
}

// The fix of row r that every dictionary shares, made at its first use.
const IFixDescriptor& sharedFix(std::size_t r) {
    static auto* made = new std::atomic<const IFixDescriptor*>[kFixRows.size()]();
    // The slot takes over the released descriptor; if another thread stored one first, madeOnce
    // deletes this one.
    return madeOnce(made[r], [r] { return makeFix(r).release(); });
}

std::unique_ptr<BuiltinGroup> makeGroup(const GroupRow& row) {
    return std::make_unique<BuiltinGroup>(text(row.id), row.priority, row.internal, keyFactory(row.key));
}

// The slot or row a table by intern index lists; kNoSlot past its end.
std::uint32_t slotOf(std::span<const std::uint32_t> byIndex, const ca::astapi::StringId& id) {
    return id.index() < byIndex.size() ? byIndex[id.index()] : SharedCatalogue::kNoSlot;
}

// Does no range check: the slot must be below messageCount(), so a caller has to rule out kNoSlot
// first.
const MessageRow& slotRow(std::uint32_t slot) {
    const MessageSlot& m = kMessageSlots[slot];
    return kMessageMapRows[m.table][m.row];
}

}  // namespace

void addToBuiltinMessageMap1(BuiltinMessageMap& map) { addRows(map, tableData(0)); }
void addToBuiltinMessageMap2(BuiltinMessageMap& map) { addRows(map, tableData(1)); }
void addToBuiltinMessageMap3(BuiltinMessageMap& map) { addRows(map, tableData(2)); }
void addToBuiltinMessageMap4(BuiltinMessageMap& map) { addRows(map, tableData(3)); }
void addToBuiltinMessageMap5(BuiltinMessageMap& map) { addRows(map, tableData(4)); }

// The order of the five calls is part of the result, because an ID present in two tables keeps the
// row of the earlier one. Buckets are requested while the map is empty, before the first
// insertion.
BuiltinMessageMap createBuiltinMessageMap() {
    BuiltinMessageMap map;
    requestBuckets(map, kMessageBuckets);
    addToBuiltinMessageMap1(map);
    addToBuiltinMessageMap2(map);
    addToBuiltinMessageMap3(map);
    addToBuiltinMessageMap4(map);
    addToBuiltinMessageMap5(map);
    return map;
}

// Template rows have the same layout as message rows, so they go through the same insertion and
// definition sharing.
TemplateMessageMap createTemplateMessageMap() {
    TemplateMessageMap map;
    requestBuckets(map, kTemplateBuckets);
    addRows(map, tableData(5));
    return map;
}

// The first row of a repeated ID wins. The descriptors belong to the returned map, unlike those of
// sharedFix, though both use the same definitions.
BuiltinFixMap createBuiltinFixMap() {
    BuiltinFixMap map;
    requestBuckets(map, kFixBuckets);
    const std::span<const std::uint32_t> ids = catalogueSeeds().fixes;
    for (std::size_t r = 0; r < kFixRows.size(); ++r) map.try_emplace(ca::astapi::StringId::seeded(ids[r]), makeFix(r));
    return map;
}

// Group descriptors are built straight from their rows, with no shared definition; a repeated ID
// keeps its first row.
BuiltinGroupMap createBuiltinGroupMap() {
    BuiltinGroupMap map;
    requestBuckets(map, kGroupBuckets);
    const std::span<const std::uint32_t> ids = catalogueSeeds().groups;
    for (std::size_t r = 0; r < kGroupRows.size(); ++r)
        map.try_emplace(ca::astapi::StringId::seeded(ids[r]), makeGroup(kGroupRows[r]));
    return map;
}

// A group's position in groups_ is its slot number, which group() uses as an index, so the order
// of kGroupSlotRows must be kept. The vector holds plain pointers released from their owners; they
// live as long as the process.
SharedCatalogue::SharedCatalogue() {
    groups_.reserve(kGroupSlotRows.size());
    for (const std::uint32_t r : kGroupSlotRows) groups_.push_back(makeGroup(kGroupRows[r]).release());
    templates_ = createTemplateMessageMap();
}

// The language runs the initializer once even when threads arrive together. Holding a pointer
// keeps the destructor from running at exit, so references handed out stay valid during shutdown.
const SharedCatalogue& SharedCatalogue::get() {
    static const SharedCatalogue* catalogue = new SharedCatalogue();  // lives until the process ends
    return *catalogue;
}

std::size_t SharedCatalogue::messageCount() const { return kMessageSlots.size(); }

std::span<const std::uint32_t> SharedCatalogue::featureSlots() const { return kFeatureSlots; }

// Gives kNoSlot for an ID that is not a built-in message; test for it before passing the result to
// the slot methods below.
std::uint32_t SharedCatalogue::messageSlot(const ca::astapi::StringId& id) const { return slotOf(kMessageSlotByIndex, id); }

ca::astapi::StringId SharedCatalogue::messageId(std::uint32_t slot) const {
    // A row number can index kIdSeeds directly because both orders begin with the five map tables.
    // This would not hold for a template row, whose seed comes after those of the fixes and
    // groups.
    return ca::astapi::StringId::seeded(kIdSeeds[kMessageSlots[slot].number]);
}

// The caller owns the new descriptor, so dictionaries can hold separate ones for a slot while
// sharing its definition.
std::unique_ptr<IMessageDescriptor> SharedCatalogue::makeMessage(std::uint32_t slot) const {
    const MessageRow& row = slotRow(slot);
    return newMessage(row, messageId(slot), sharedDefinition(kMessageSlots[slot].number, row));
}

// Reads the row directly, so asking for a default creates neither a descriptor nor a definition.
Severity SharedCatalogue::defaultSeverity(std::uint32_t slot) const { return static_cast<Severity>(slotRow(slot).severity); }

const ca::EnabledState* SharedCatalogue::defaultState(std::uint32_t slot) const { return enabledState(slotRow(slot).state); }

const std::vector<std::pair<ca::astapi::StringId, std::uint32_t>>& SharedCatalogue::secondaryIds() const {
    // Filled at the first call; later calls only read the vector, so the returned reference needs
    // no lock.
    std::call_once(secondaryOnce_, [this] {
        // Listed in the order a map of every built-in message iterates, so
        // the IDs are interned in the same order as when dictionaries
        // indexed such a map.
        std::unordered_map<ca::astapi::StringId, std::uint32_t> order;
        // Iteration order depends on the bucket count and the insertion order, so this must ask
        // for the same buckets as createBuiltinMessageMap, and before the first insertion.
        requestBuckets(order, kMessageBuckets);
        for (std::uint32_t slot = 0; slot < kMessageSlots.size(); ++slot) order.try_emplace(messageId(slot), slot);
        std::vector<std::u16string_view> texts;
        std::vector<std::uint32_t> slots;
        for (const auto& [id, slot] : order) {
            const PoolRange range = slotRow(slot).secondary;
            for (std::size_t i = 0; i < range.count; ++i) {
                // The two vectors grow in step: a message in slot 7 with two secondary IDs adds
                // two texts and the number 7 twice. They are joined again by position below, and
                // an ID listed by several messages keeps a pair for each.
                texts.emplace_back(text(kTextPool[range.first + i]));
                slots.push_back(slot);
            }
        }
        const std::vector<ca::astapi::StringId> interned = ca::astapi::StringId::internAll(texts);
        secondaryIds_.reserve(interned.size());
        for (std::size_t i = 0; i < interned.size(); ++i) secondaryIds_.emplace_back(interned[i], slots[i]);
    });
    return secondaryIds_;
}

// Returns null for an ID without a fix row. Otherwise the descriptor is made on demand and stays
// valid until the process ends, so the caller must not delete it.
const IFixDescriptor* SharedCatalogue::fix(const ca::astapi::StringId& id) const {
    const std::uint32_t r = slotOf(kFixRowByIndex, id);
    return r == kNoSlot ? nullptr : &sharedFix(r);
}

// Returns null for an unknown group; a known one was already built by the constructor.
const IGroupDescriptor* SharedCatalogue::group(const ca::astapi::StringId& id) const {
    const std::uint32_t g = slotOf(kGroupSlotByIndex, id);
    return g == kNoSlot ? nullptr : groups_[g];
}

// The argument is ignored. This builds the groups and templates ahead of use; message definitions,
// shared fixes and the secondary IDs still wait for their first request.
void prepareCatalogue(std::size_t) { SharedCatalogue::get(); }

std::shared_ptr<GroupMembers> fillBuiltinGroupMembers(MessageDictionary& dictionary, const IGroupDescriptor* group) {
    auto members = std::make_shared<GroupMembers>();
    const std::u16string& id = group->descriptorId();
    const std::vector<ca::astapi::StringId>& ids = memberIds();
    std::size_t first = 0;  // index of the list's first member in ids
    for (const MemberList& list : kMemberLists) {
        if (id != std::u16string_view(text(list.group))) {
            // Skips the IDs of a list that does not match. With lists of 4, 2 and 3 members, the
            // third starts at index 6.
            first += list.members.count;
            continue;
        }
        members->reserve(list.members.count);
        for (std::size_t i = 0; i < list.members.count; ++i) {
            // Members are added in listing order as the dictionary returns them, with no check for
            // repeats.
            members->push_back(dictionary.getMutableBuiltinMessage(ids[first + i]));
        }
        return members;
    }
    // A group that has no list is an internal error, whereas a list with no members returns an
    // empty vector above.
    throw ca::utils::FatalInternalException();
}

}  // namespace ca::autogeneration
