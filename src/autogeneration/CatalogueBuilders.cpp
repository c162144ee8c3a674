// The builders of the built-in catalogue: each is a loop over the rows that
// tools/catgen/catgen.py generates from data/catalogue/.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "autogeneration/CatalogueBuilders.hpp"
#include "autogeneration/CatalogueRows.hpp"
#include "messaging/BuiltinCatalogue.hpp"
#include "messaging/MessageDictionary.hpp"
#include "platform/base/Exception.hpp"

namespace ca::autogeneration {

using namespace rows;

namespace {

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
    return &ca::EnabledState::on;
}

std::vector<std::u16string> texts(PoolRange range) {
    std::vector<std::u16string> out;
    out.reserve(range.count);
    for (std::size_t i = 0; i < range.count; ++i) {
        out.emplace_back(kTextPool[range.first + i]);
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
        out.emplace(static_cast<ca::messages::ReleaseInformation>(e.key), e.tag);
    }
    return out;
}

MessageDefinition definition(const MessageRow& row) {
    MessageDefinition d;
    d.suppressionId = row.id;
    d.groupId = row.group;
    d.formatSpecifiers = specifiers(row.specs);
    d.secondarySuppressionIds = texts(row.secondary);
    d.releaseInformation = releases(row.releases);
    d.docAnchorId = row.anchor;
    d.helpFolder = row.helpFolder;
    d.helpMap = row.helpMap;
    d.presetHoleTexts = texts(row.defaults);
    return d;
}

// The definitions of a row table, made once per process and never freed:
// every dictionary's descriptors of a row share its definition.
const std::vector<MessageDefinition>& definitions(std::span<const MessageRow> rows) {
    auto* out = new std::vector<MessageDefinition>();
    out->reserve(rows.size());
    for (const MessageRow& row : rows) out->push_back(definition(row));
    return *out;
}

std::unique_ptr<BuiltinMessage> makeMessage(const MessageRow& row, const ca::astapi::StringId& id,
                                            const MessageDefinition& shared) {
    // No owner: the definition outlives every descriptor.
    std::shared_ptr<const MessageDefinition> d(std::shared_ptr<const MessageDefinition>(), &shared);
    return std::make_unique<BuiltinMessage>(id.getString(), std::move(d), static_cast<Severity>(row.severity),
                                            enabledState(row.state), MsgIdFactory(row.factory),
                                            row.feature != nullptr ? std::string(row.feature) : std::string());
}

template <class Row>
std::vector<ca::astapi::StringId> internIds(std::span<const Row> rows) {
    std::vector<ca::astapi::StringId> ids;
    ids.reserve(rows.size());
    for (const Row& row : rows) ids.emplace_back(row.id);
    return ids;
}

// The interned IDs of every row table, made once per process in one pass
// and always in this order (message maps, fixes, groups, templates), so
// they get the same intern indices whichever table is asked for first.
struct CatalogueIds {
    std::vector<ca::astapi::StringId> messages[5];
    std::vector<ca::astapi::StringId> fixes;
    std::vector<ca::astapi::StringId> groups;
    std::vector<ca::astapi::StringId> templates;
};

const CatalogueIds& catalogueIds() {
    static const CatalogueIds ids = [] {
        CatalogueIds c;
        for (std::size_t t = 0; t < 5; ++t) c.messages[t] = internIds(kMessageMapRows[t]);
        c.fixes = internIds(kFixRows);
        c.groups = internIds(kGroupRows);
        c.templates = internIds(kTemplateRows);
        return c;
    }();
    return ids;
}

// The interned IDs and the definitions of one row table; the definitions of
// each table are made once per process, apart from the other tables'.
struct TableData {
    std::span<const MessageRow> rows;
    const std::vector<ca::astapi::StringId>& ids;
    const std::vector<MessageDefinition>& definitions;
};

template <std::size_t Table>
const TableData& tableData() {
    static const TableData data = [] {
        const CatalogueIds& ids = catalogueIds();
        if constexpr (Table < 5) {
            return TableData{kMessageMapRows[Table], ids.messages[Table], definitions(kMessageMapRows[Table])};
        } else {
            return TableData{kTemplateRows, ids.templates, definitions(kTemplateRows)};
        }
    }();
    return data;
}

// Inserts each row's descriptor under its ID unless the ID is present; a
// descriptor for a present ID is destroyed at once.
template <class Map>
void addRows(Map& map, const TableData& table) {
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        typename Map::mapped_type descriptor = makeMessage(table.rows[i], table.ids[i], table.definitions[i]);
        map.try_emplace(table.ids[i], std::move(descriptor));
    }
}

// The interned member IDs of every member list, made once per process.
const std::vector<ca::astapi::StringId>& memberIds() {
    static const std::vector<ca::astapi::StringId> ids = [] {
        std::vector<ca::astapi::StringId> out;
        for (const MemberList& list : kMemberLists) {
            for (std::size_t i = 0; i < list.members.count; ++i) out.emplace_back(kTextPool[list.members.first + i]);
        }
        return out;
    }();
    return ids;
}

}  // namespace

void addToBuiltinMessageMap1(BuiltinMessageMap& map) { addRows(map, tableData<0>()); }
void addToBuiltinMessageMap2(BuiltinMessageMap& map) { addRows(map, tableData<1>()); }
void addToBuiltinMessageMap3(BuiltinMessageMap& map) { addRows(map, tableData<2>()); }
void addToBuiltinMessageMap4(BuiltinMessageMap& map) { addRows(map, tableData<3>()); }
void addToBuiltinMessageMap5(BuiltinMessageMap& map) { addRows(map, tableData<4>()); }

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

TemplateMessageMap createTemplateMessageMap() {
    TemplateMessageMap map;
    requestBuckets(map, kTemplateBuckets);
    addRows(map, tableData<5>());
    return map;
}

namespace {

// The fix definitions, made once per process and never freed.
const std::vector<FixDefinition>& fixDefinitions() {
    static const std::vector<FixDefinition>& defs = [] {
        auto* out = new std::vector<FixDefinition>();
        out->reserve(kFixRows.size());
        for (const FixRow& row : kFixRows) {
            FixDefinition& d = out->emplace_back();
            d.usedWith.max_load_factor(1.0f);
            d.usedWith.reserve(row.usedWith.count);
            for (std::size_t i = 0; i < row.usedWith.count; ++i) {
                d.usedWith.emplace(kTextPool[row.usedWith.first + i]);
            }
            d.formatSpecifiers.assign(row.defaults.count, ca::messaging::FormatSpecifier{0});
            d.presetHoleTexts = texts(row.defaults);
        }
        return std::cref(*out);
    }();
    return defs;
}

}  // namespace

BuiltinFixMap createBuiltinFixMap() {
    BuiltinFixMap map;
    requestBuckets(map, kFixBuckets);
    const std::vector<ca::astapi::StringId>& ids = catalogueIds().fixes;
    const std::vector<FixDefinition>& defs = fixDefinitions();
    for (std::size_t r = 0; r < kFixRows.size(); ++r) {
        const FixRow& row = kFixRows[r];
        // No owner: the definition outlives every descriptor.
        std::shared_ptr<const FixDefinition> d(std::shared_ptr<const FixDefinition>(), &defs[r]);
        std::unique_ptr<IFixDescriptor> fix = std::make_unique<BuiltinFix>(
            ids[r].getString(), std::move(d), static_cast<ca::messages::Reliability>(row.reliability), MsgIdFactory(row.factory));
        map.try_emplace(ids[r], std::move(fix));
    }
    return map;
}

BuiltinGroupMap createBuiltinGroupMap() {
    BuiltinGroupMap map;
    requestBuckets(map, kGroupBuckets);
    const std::vector<ca::astapi::StringId>& ids = catalogueIds().groups;
    for (std::size_t r = 0; r < kGroupRows.size(); ++r) {
        const GroupRow& row = kGroupRows[r];
        std::unique_ptr<IGroupDescriptor> group =
            std::make_unique<BuiltinGroup>(row.id, row.priority, row.internal, MsgIdFactory(row.factory));
        map.try_emplace(ids[r], std::move(group));
    }
    return map;
}

void prepareCatalogue(std::size_t part) {
    switch (part % kCatalogueParts) {
        case 0: tableData<0>(); break;
        case 1: tableData<1>(); break;
        case 2: tableData<2>(); break;
        case 3: tableData<3>(); break;
        case 4: tableData<4>(); break;
        case 5: tableData<5>(); break;
        default: fixDefinitions(); break;
    }
}

std::shared_ptr<GroupMembers> fillBuiltinGroupMembers(MessageDictionary& dictionary, const IGroupDescriptor* group) {
    auto members = std::make_shared<GroupMembers>();
    const std::u16string& id = group->descriptorId();
    const std::vector<ca::astapi::StringId>& ids = memberIds();
    std::size_t first = 0;  // index of the list's first member in ids
    for (const MemberList& list : kMemberLists) {
        if (id != std::u16string_view(list.group)) {
            first += list.members.count;
            continue;
        }
        members->reserve(list.members.count);
        for (std::size_t i = 0; i < list.members.count; ++i) {
            members->push_back(dictionary.getMutableBuiltinMessage(ids[first + i]));
        }
        return members;
    }
    throw ca::utils::FatalInternalException();
}

}  // namespace ca::autogeneration
