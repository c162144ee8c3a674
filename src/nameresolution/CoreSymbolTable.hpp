// The engine's symbol records of one file and the name linker that fills
// them: one record per name and scope. Record 0 is the file level and stands
// for "not linked"; record 1, when present, is the file's first name.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/NodeEnums.hpp"
#include "core/StringReference.hpp"
#include "core/TreeNode.hpp"
#include "nameresolution/DefaultInitAllocator.hpp"
#include "nameresolution/GrowingArray.hpp"
#include "nameresolution/PagesAhead.hpp"
#include "platform/analysis/FileType.hpp"

namespace ca::core {
class ParamNameList;
}

namespace ca::utils {
class CodeManager;
}

namespace ca::core {

// Marks the absence of a record index.
constexpr std::uint32_t kNoSymbol = 0xf7ff7fffu;

struct SymbolRecord {
    ca::utils::StringReference name;  // empty for record 0 and emptied records
    std::uint32_t hashNext = 0;       // next record of the same bucket; 0 ends it
    std::uint32_t key = 0;            // bucketKey of the name
    std::uint32_t NX = kNoSymbol;     // next record of the same scope
    std::uint32_t P = kNoSymbol;      // parent-scope record
    std::uint32_t CH = kNoSymbol;     // first child record
    TreeNode* head = nullNode();      // first occurrence; chained through nextOccurrence
    IdClassificationSet idClassification{1u};  // bit 0 is set on every record
    VcosClassificationSet vcosClassification;
    clue::Clue clue = clue::Err;
    // While linking: whether the chain is still in source order (the stage
    // sorts it at its end only when not).
    bool inOrder = true;
    // Whether the chain holds no declaring occurrence, exactly one input,
    // output or property, or more (a global or persistent counts as more).
    std::uint8_t declarations = 0;
};

static_assert(sizeof(SymbolRecord) == 48, "a record is 48 bytes");

// While linking, beside each record: the chain's last node and the
// occurrence linked last (set when the record is made).
struct ChainEnds {
    TreeNode* tail;
    TreeNode* lastLinked;
};

namespace declarations {
constexpr std::uint8_t None = 0;
constexpr std::uint8_t One = 1;
constexpr std::uint8_t More = 2;
// The state after one more occurrence of the use.
inline std::uint8_t add(std::uint8_t state, idUse::IdUse use) {
    switch (use) {
    case idUse::InVar:
    case idUse::OutVar:
    case idUse::PropDef:
        return state == None ? One : More;
    case idUse::Global:
    case idUse::Pers:
        return More;
    default:
        return state;
    }
}
// The state of two chains joined.
inline std::uint8_t join(std::uint8_t a, std::uint8_t b) { return a == None ? b : b == None ? a : More; }
}  // namespace declarations

// Kinds of the link diagnostics and the messages they become.
namespace linkDiagnostic {
enum Kind : std::uint32_t {
    MFAMB = 0,
    FVNST = 1,
    SHVAU = 2,
    SHVAI = 3,
    GPFST = 4,
    REDEFGI = 5,
    CLTWO = 6,
    REDEFGG = 7,
    REDEF = 8,
};
}

// The nodes of a definition problem, at most two, held in place; a null
// pointer is no node.
class DiagnosticNodes {
public:
    DiagnosticNodes() = default;
    DiagnosticNodes(std::initializer_list<TreeNode*> nodes) { assign(nodes.begin(), nodes.size()); }
    DiagnosticNodes(std::vector<TreeNode*> const& nodes) { assign(nodes.data(), nodes.size()); }

    std::size_t size() const { return nodes_[1] ? 2 : nodes_[0] ? 1 : 0; }
    bool empty() const { return size() == 0; }
    TreeNode* operator[](std::size_t i) const { return nodes_[i]; }
    TreeNode* front() const { return nodes_[0]; }
    TreeNode* const* begin() const { return nodes_; }
    TreeNode* const* end() const { return nodes_ + size(); }

private:
    // More than two is a broken invariant.
    void assign(TreeNode* const* nodes, std::size_t n);

    TreeNode* nodes_[2] = {nullptr, nullptr};
};

// A definition problem found while linking: its nodes (one or two, never
// empty) and its kind.
struct DefinitionDiagnostic {
    DiagnosticNodes nodes;
    std::uint32_t code = 0;
};
using LinkDiagnostic = DefinitionDiagnostic;

// A function handle waiting to be bound once every scope is complete.
struct PendingReference {
    std::uint32_t scope = 0;
    TreeNode* node = nullptr;
    bool nameExists = false;  // a record of the name existed in the scope
};

// A call of clear whose arguments are linked last.
struct PendingClearCall {
    TreeNode* call = nullptr;
    std::uint32_t scope = 0;
};

// One unit of the 10-bit name hash.
inline std::uint32_t nameHashStep(std::uint32_t h, char16_t c) {
    std::uint32_t const t = static_cast<std::uint32_t>(c) + 8u * h;
    return ((t >> 10) ^ t) & 0x3ffu;
}

// The 10-bit hash of a name; equal names hash alike.
inline std::uint32_t nameHash(std::u16string_view name) {
    std::uint32_t h = 0;
    for (char16_t c : name) h = nameHashStep(h, c);
    return h;
}

namespace detail {
// The units of a name at p as one word; p may be unaligned.
inline std::uint64_t nameWord64(char16_t const* p) {
    std::uint64_t w;
    __builtin_memcpy(&w, p, sizeof w);
    return w;
}
inline std::uint32_t nameWord32(char16_t const* p) {
    std::uint32_t w;
    __builtin_memcpy(&w, p, sizeof w);
    return w;
}
constexpr std::uint64_t kKeyMultiplier = 0x9e3779b97f4a7c15u;
}  // namespace detail

// A 32-bit hash of a name that picks its bucket: the 10-bit hash alone
// would chain every name of one scope that shares it, so that a scope of
// many names (the file level of a large file) made lookups grow with it.
// A name is read four units at a time and its last word may overlap the
// one before, so that a name of up to eight units takes at most two words.
inline std::uint32_t bucketKey(std::u16string_view name) {
    using detail::kKeyMultiplier;
    char16_t const* p = name.data();
    std::size_t const n = name.size();
    std::uint64_t a = n;
    std::uint64_t b = 0;
    if (n >= 4) {
        for (std::size_t i = 0; i + 4 < n; i += 4) a = std::rotl((a ^ detail::nameWord64(p + i)) * kKeyMultiplier, 29);
        b = detail::nameWord64(p + n - 4);
    } else if (n >= 2) {
        b = detail::nameWord32(p) | std::uint64_t{detail::nameWord32(p + n - 2)} << 32;
    } else if (n == 1) {
        b = p[0];
    }
    std::uint64_t h = (a * kKeyMultiplier) ^ b;
    h = (h ^ (h >> 32)) * kKeyMultiplier;
    return static_cast<std::uint32_t>(h >> 32);
}

// Whether two names are equal. Names are short: up to eight units are
// compared as two overlapping words, with no loop.
inline bool sameName(char16_t const* a, char16_t const* b, std::size_t n) {
    using detail::nameWord32;
    using detail::nameWord64;
    if (n >= 4) {
        if (n <= 8) return ((nameWord64(a) ^ nameWord64(b)) | (nameWord64(a + n - 4) ^ nameWord64(b + n - 4))) == 0;
        return __builtin_memcmp(a, b, n * sizeof(char16_t)) == 0;
    }
    if (n >= 2) return ((nameWord32(a) ^ nameWord32(b)) | (nameWord32(a + n - 2) ^ nameWord32(b + n - 2))) == 0;
    return n == 0 || *a == *b;
}
inline bool sameName(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && sameName(a.data(), b.data(), a.size());
}

// The name a node stands for: its override text when set, else its text; a
// quoted CHARVECTOR or STRING loses its quotes.
ca::utils::StringReference nodeName(TreeNode const* node);

class SymbolTable {
public:
    // Buckets after a reset; the table doubles them as records accumulate.
    static constexpr std::uint32_t kBucketCount = 1024;
    static constexpr std::uint32_t kCapacityStep = 100;

    SymbolTable(ca::utils::CodeManager const* code, ca::core::ParamNameList const* params);
    SymbolTable(SymbolTable const&) = delete;
    SymbolTable& operator=(SymbolTable const&) = delete;

    // No records, no diagnostics and nothing pending; the record array and
    // its capacity stay.
    void reset();
    // reset(), and the memory beyond what a small file needs given back.
    void release();

    // Buckets for about this many records (at most kMaxReservedBuckets), so
    // that a large file's table grows fewer times; only while it is empty.
    void reserveBuckets(std::uint64_t records);
    static constexpr std::uint32_t kMaxReservedBuckets = std::uint32_t{1} << 18;

    // Appends a record for the node (the null node for record 0) and returns
    // its index; a named node is entered into its hash bucket and gets the
    // index as its value.
    std::uint32_t newRecord(TreeNode* node);

    // The newest record of the node's name in exactly that scope; only ID,
    // CHARVECTOR, FIELD and STRING nodes are looked up. kNoSymbol otherwise.
    std::uint32_t findNodeInScope(TreeNode const* node, std::uint32_t scope) const;
    // The same for a given text.
    std::uint32_t findInScope(ca::utils::StringReference name, std::uint32_t scope) const;
    // The record the name denotes in a scope enclosing the given one; the
    // file level is seen only for function and class names.
    std::uint32_t findInEnclosingScopes(TreeNode const* node, clue::Clue use, std::uint32_t scope) const;

    // Recomputes the record's Clue and flags from its occurrences.
    void finalizeRecord(std::uint32_t index);
    // finalizeRecord of each child of the scope, then of the scope itself
    // unless it is 0.
    void finalizeScope(std::uint32_t scope);
    // The earliest occurrence whose use gives the Clue; the null node if none.
    TreeNode* firstOccurrenceWithClue(std::uint32_t index, clue::Clue c) const;

    // True for an ID whose record is a function (Fd, Fu), or ambiguous (Amb)
    // with a name that is not a caller parameter.
    bool isFunctionName(TreeNode const* node) const;

    // Sets Xtrin on the names declared extrinsic in the statement list.
    void markExtrinsicSymbols(TreeNode* first, std::uint32_t scope);

    // The name-resolution stage over the top-level statement list.
    void resolveNames(TreeNode* root);
    // The same in steps: begin, each top-level statement in order, then the
    // end over the whole list.
    void beginResolve();
    void resolveStatement(TreeNode* statement);
    void finishResolve(TreeNode* root);

    // Linker steps (the stage calls them in order).
    void resolveNamesWithinScope(TreeNode* first, std::uint32_t scope) { resolveNamesFrom(first, scope, false); }
    void linkFunctionUplevels(TreeNode* function);
    void establishUplevel(std::uint32_t inner, std::uint32_t outer);
    bool checkDeclarations(std::uint32_t index);
    void reportDefinitionConflict(std::uint32_t index);

    // Linking of names and expressions.
    std::uint32_t link_name(TreeNode* node, std::uint32_t scope, idUse::IdUse use);
    void link_expr1(TreeNode* expression, std::uint32_t scope);
    void link_expr_lhs(TreeNode* target, std::uint32_t scope);
    void linkValidation(TreeNode* declaration, std::uint32_t nameScope, std::uint32_t variableScope);
    void bindPendingReferences();

    // Linking of the text arguments of load, save, syms, import and clear.
    void link_args(TreeNode* first, std::uint32_t scope, idUse::IdUse use);
    void linkArgsOfSyms(TreeNode* first, std::uint32_t scope, idUse::IdUse use);
    void linkArgsOfImport(TreeNode* first, std::uint32_t scope, idUse::IdUse use);
    void linkClearArguments();

    // Records.
    std::uint32_t getRecordCount() const { return count_; }
    std::uint32_t getCapacity() const { return static_cast<std::uint32_t>(records_.size()); }
    SymbolRecord const& getRecord(std::uint32_t index) const {
        if (index >= count_) throwNoRecord();
        return records_[index];
    }
    std::span<SymbolRecord const> getRecords() const { return {records_.data(), count_}; }
    ca::utils::StringReference getName(std::uint32_t index) const { return getRecord(index).name; }
    clue::Clue getClue(std::uint32_t index) const { return getRecord(index).clue; }
    bool hasVcosClassification(std::uint32_t index, VcosClassification c) const {
        return getRecord(index).vcosClassification.test(c);
    }
    void addVcosClassification(std::uint32_t index, VcosClassification c) { record(index).vcosClassification.insert(c); }
    bool isFunctionDefinition(std::uint32_t index) const { return getClue(index) == clue::Fd; }
    bool isVariable(std::uint32_t index) const;
    std::uint32_t getBucketCount() const { return static_cast<std::uint32_t>(heads_.size()); }
    std::uint32_t getBucketHead(std::uint32_t bucket) const { return tags_.at(bucket) == 0 ? 0 : heads_.at(bucket); }

    std::vector<DefinitionDiagnostic> const& getDefinitionDiagnostics() const { return diagnostics_; }
    std::vector<PendingReference> const& getPendingReferences() const { return pendingReferences_; }
    std::vector<PendingClearCall> const& getPendingClearCalls() const { return pendingClearCalls_; }

    bool getDumpFlag() const { return dumpFlag_; }
    void setDumpFlag(bool on) { dumpFlag_ = on; }

    ca::FileType getFileType() const { return fileType_; }
    void setFileType(ca::FileType type) { fileType_ = type; }

    ca::utils::CodeManager const* getCodeManager() const { return code_; }
    ca::core::ParamNameList const* getParams() const { return params_; }

private:
    // One step of the statement walk: walk a list, or end a scope.
    struct WalkItem {
        TreeNode* node;
        std::uint32_t scope;
        bool finalize;  // finalizeScope(scope) instead of walking node
    };

    // Adds an occurrence to the chain of the record (an index found while
    // linking). The chain grows at its end, so that a walk in source order
    // leaves it sorted; the record remembers when a node arrives out of
    // order.
    void addOccurrence(std::uint32_t index, TreeNode* node) {
        SymbolRecord& r = records_[index];
        ChainEnds& e = ends_[index];
        node->nextOccurrence = nullNode();
        if (isNull(r.head)) {
            r.head = node;
        } else {
            if (node->getPos() < e.tail->getPos()) r.inOrder = false;
            e.tail->nextOccurrence = node;
        }
        e.tail = node;
        e.lastLinked = node;
    }
    // finalizeRecord of a record.
    void finalizeAt(SymbolRecord& r);
    SymbolRecord& record(std::uint32_t index) {
        if (index >= count_) throwBrokenInvariant();
        return records_[index];
    }
    // The chain ends of a record; only while the stage links.
    ChainEnds& ends(std::uint32_t index) {
        if (index >= count_ || index >= ends_.size()) throwBrokenInvariant();
        return ends_[index];
    }
    [[noreturn]] static void throwBrokenInvariant();
    [[noreturn]] static void throwNoRecord();
    // A name with its bucket key, worked out once per linked node.
    struct HashedName {
        ca::utils::StringReference text;
        std::uint32_t key;  // bucketKey of the text
    };
    static HashedName hashedName(TreeNode const* node) {
        if (isNull(node)) return {ca::utils::StringReference(), bucketKey({})};
        // An identifier's name has no quotes to lose.
        ca::utils::StringReference const name = node->is(TKIND::ID) ? node->getName() : nodeName(node);
        return {name, bucketKey(name.view())};
    }
    // A new record of a name missing from the scope, for its first
    // occurrence.
    std::uint32_t linkNew(TreeNode* node, std::uint32_t scope, idUse::IdUse use, HashedName const& name);
    // The rest of link_name once the name was looked up in the scope.
    [[gnu::noinline]] std::uint32_t linkFound(TreeNode* node, std::uint32_t scope, idUse::IdUse use,
                                              HashedName const& name, std::uint32_t found);
    // Inline: the linker makes one for every new name; newRecordSlow takes
    // what is rare.
    [[gnu::always_inline]] std::uint32_t newRecordIn(TreeNode* node, std::uint32_t scope, HashedName const& name) {
        if (!linkingDone_ && count_ < records_.size() && count_ < ends_.size() && count_ < heads_.size() &&
            !isNull(node)) [[likely]]
            return newNamedRecord(node, scope, name);
        return newRecordSlow(node, scope, name);
    }
    [[gnu::noinline]] std::uint32_t newRecordSlow(TreeNode* node, std::uint32_t scope, HashedName const& name);
    // The next record, begun for node in scope; there is room for it.
    [[gnu::always_inline]] std::uint32_t beginRecord(TreeNode* node, std::uint32_t scope) {
        std::uint32_t const index = count_++;
        SymbolRecord& r = records_[index];
        r = SymbolRecord{};
        r.head = node;
        ends_[index] = {node, node};
        r.P = scope;
        return index;
    }
    // A record of a named node, with room for it and a bucket to spare.
    [[gnu::always_inline]] std::uint32_t newNamedRecord(TreeNode* node, std::uint32_t scope, HashedName const& name) {
        std::uint32_t const index = beginRecord(node, scope);
        SymbolRecord& r = records_[index];
        r.name = name.text;
        r.key = name.key;
        Slot const slot = slotOf(name.key, scope);
        if (scope == fresh_.scope && enterFresh(index, slot)) {
            // Its bucket is entered when the scope stops being fresh: asked
            // for now, it has arrived by then.
            __builtin_prefetch(&tags_[slot.bucket], 1);
            __builtin_prefetch(&heads_[slot.bucket], 1);
        } else {
            enterBucket(index, slot);
        }
        // The newest record of the name in the scope.
        nameCache_[cacheSlotOf(name.key, scope)] = {name.text.data(), static_cast<std::uint32_t>(name.text.size()),
                                                    name.key, scope, index};
        node->value = index;
        return index;
    }
    // Inline: the linker makes one for every new name.
    [[gnu::always_inline]] std::uint32_t newChildRecord(TreeNode* node, std::uint32_t scope, HashedName const& name) {
        std::uint32_t const index = newRecordIn(node, scope, name);
        SymbolRecord& s = record(scope);
        SymbolRecord& r = records_[index];
        r.NX = s.CH;
        s.CH = index;
        return index;
    }
    std::uint32_t findInBucket(HashedName const& name, std::uint32_t scope) const;
    std::uint32_t findHashedInEnclosingScopes(HashedName const& name, TreeNode const* node, clue::Clue use,
                                              std::uint32_t scope) const;
    // A bucket and the tag of a key and scope in it.
    struct Slot {
        std::uint32_t bucket;
        std::uint8_t tag;  // kTagBits of a second mix
    };
    static constexpr std::uint8_t kTagUsed = 0x80;  // the bucket holds a record
    static constexpr std::uint8_t kTagMore = 0x40;  // ... and more than one
    static constexpr std::uint8_t kTagBits = 0x3f;  // the tag of its newest record
    Slot slotOf(std::uint32_t key, std::uint32_t scope) const {
        std::uint32_t const mixed = key ^ (scope + 1u) * 0x85ebca77u;
        std::uint32_t const bucket = (mixed ^ (mixed >> 15)) & static_cast<std::uint32_t>(heads_.size() - 1);
        return {bucket, static_cast<std::uint8_t>((mixed * 0x9e3779b1u) >> 26)};
    }
    // A bucket holds one bucket key in one scope, so that a name common to
    // many functions of a large file does not make every lookup walk all of
    // them. An empty bucket's head is not read: its tag says so.
    void enterBucket(std::uint32_t index, Slot slot) {
        std::uint32_t const previous = tags_[slot.bucket] == 0 ? 0 : heads_[slot.bucket];
        records_[index].hashNext = previous;
        heads_[slot.bucket] = index;
        tags_[slot.bucket] = static_cast<std::uint8_t>(kTagUsed | (previous != 0 ? kTagMore : 0) | slot.tag);
    }
    // The newest record of a recently met name and scope, so that the
    // repeated occurrences in one function touch no bucket. An entry holds
    // a record with occurrences, or kNoSymbol for a name found missing; a
    // record made or emptied updates it.
    struct CachedName {
        char16_t const* text;
        std::uint32_t length;
        std::uint32_t key;
        std::uint32_t scope;
        std::uint32_t index;  // 0 for a free entry
    };
    static constexpr std::uint32_t kCachedNames = 1024;  // a power of two
    static std::uint32_t cacheSlotOf(std::uint32_t key, std::uint32_t scope) {
        return ((key ^ (key >> 17)) * 0x2c1b3c6du + scope * 0x9e3779b1u) >> 22;
    }
    // KeepMissing: the text lives as long as the records (a node's), so
    // that a name found missing can be remembered. The cache is asked
    // inline, as most lookups end there; findUncached, given the cache
    // entry of the name and scope, does the rest.
    std::uint32_t findHashedInScope(HashedName const& name, std::uint32_t scope, bool keepMissing = true) const {
        CachedName& cached = nameCache_[cacheSlotOf(name.key, scope)];
        if (cached.index != 0 && cached.key == name.key && cached.scope == scope &&
            sameName(std::u16string_view(cached.text, cached.length), name.text.view())) {
            // The same name at this occurrence: its text lies nearer the next
            // one than the text first cached.
            if (keepMissing) cached.text = name.text.data();
            return cached.index;
        }
        // A name whose first fresh slot is free is not in the fresh scope
        // (findUncached would say so and change nothing).
        if (scope == fresh_.scope && fresh_.slots[name.key & (kFreshSlots - 1)].index == 0) return kNoSymbol;
        return findUncached(name, scope, keepMissing, cached);
    }
    std::uint32_t findUncached(HashedName const& name, std::uint32_t scope, bool keepMissing,
                               CachedName& cached) const;
    // One bit per cache entry that held a name found missing since the
    // last reset.
    mutable std::array<std::uint64_t, kCachedNames / 64> missingSlots_{};
    void clearLookups();
    void clearAllLookups();
    void forgetName(std::uint32_t index);
    // Every record of one scope that had none when the linking first looked
    // into it (the function being linked, most often), while they are few:
    // a name missing there is known missing without a bucket.
    static constexpr std::uint32_t kFreshSlots = 128;  // a power of two
    static constexpr std::uint32_t kFreshNames = kFreshSlots / 2;
    struct FreshName {
        std::uint32_t key;
        std::uint32_t index;  // 0 for a free slot
    };
    struct FreshScope {
        std::uint32_t scope = kNoSymbol;
        std::uint32_t names = 0;
        std::uint16_t used[kFreshNames];  // the slots taken, to free them
        FreshName slots[kFreshSlots] = {};
    };
    // Its records go into their buckets only when it stops being fresh,
    // all together, so that their misses overlap; each with its slot.
    struct FreshRecord {
        std::uint32_t index;
        Slot slot;
    };
    // Room for each name twice (a name made anew in the scope takes another
    // entry); when it is full the scope stops being fresh.
    static constexpr std::uint32_t kFreshRecords = 2 * kFreshNames;
    FreshRecord freshRecords_[kFreshRecords];
    std::uint32_t freshRecordCount_ = 0;
    // The newest record of the name in the fresh scope, or kNoSymbol.
    std::uint32_t findFresh(HashedName const& name) const;
    // False when the scope had too many names to stay fresh. A record of the
    // name already there is the older one: the new one takes its slot.
    [[gnu::always_inline]] bool enterFresh(std::uint32_t index, Slot slot) {
        SymbolRecord const& r = records_[index];
        if (freshRecordCount_ == kFreshRecords) [[unlikely]] {
            dropFresh();  // too many to keep: the buckets answer
            return false;
        }
        for (std::uint32_t k = r.key;; ++k) {
            FreshName& f = fresh_.slots[k & (kFreshSlots - 1)];
            if (f.index == 0) {
                if (fresh_.names == kFreshNames) [[unlikely]] {
                    dropFresh();
                    return false;
                }
                fresh_.used[fresh_.names++] = static_cast<std::uint16_t>(k & (kFreshSlots - 1));
                f = {r.key, index};
                freshRecords_[freshRecordCount_++] = {index, slot};
                return true;
            }
            if (f.key == r.key && sameName(records_[f.index].name.view(), r.name.view())) {
                f.index = index;
                freshRecords_[freshRecordCount_++] = {index, slot};
                return true;
            }
        }
    }
    void startFresh(std::uint32_t scope);
    // Its records entered into their buckets, and no fresh scope.
    void dropFresh();
    void clearFresh();
    void growBuckets();
    bool isParam(ca::utils::StringReference name) const;
    void addDiagnostic(std::uint32_t kind, DiagnosticNodes nodes);
    // Enters a new record of the node into the scope's child list.
    std::uint32_t newChildRecord(TreeNode* node, std::uint32_t scope);
    // Alone: the first node only, not its siblings.
    void resolveNamesFrom(TreeNode* first, std::uint32_t scope, bool alone);
    void linkFunction(TreeNode* function, std::uint32_t scope, std::vector<WalkItem>& work);
    void linkClass(TreeNode* classdef);
    void linkExpressionStatement(TreeNode* statement, std::uint32_t scope);
    void linkCommand(TreeNode* command, std::uint32_t scope);
    void useLinkList(TreeNode* first, std::uint32_t scope);
    void sortChain(std::uint32_t index);
    void finalPass();
    // The uplevel linking asks ahead for at most this many records of a
    // scope, and for this many after them.
    static constexpr std::uint32_t kPrefetchedRecords = 256;
    static constexpr std::uint32_t kRecordsAhead = 16;
    // The "enter" trace line of a linker step, when the trace channel is on.
    void traceEnter(char const* operation, TreeNode const* node, std::uint32_t scope) const {
        if (tracing_) writeEnterTrace(operation, node, scope);
    }
    bool traceOn() const { return tracing_; }
    void writeEnterTrace(char const* operation, TreeNode const* node, std::uint32_t scope) const;

    ca::utils::CodeManager const* code_;
    ca::core::ParamNameList const* params_;
    std::vector<PendingReference> pendingReferences_;
    std::vector<PendingClearCall> pendingClearCalls_;
    // Bucket heads; a bucket holds the records of one bucket key and scope.
    // A head is read only under a set tag: new room is left unwritten.
    std::vector<std::uint32_t, DefaultInitAllocator<std::uint32_t>> heads_;
    void resizeHeads(std::size_t n) {
        heads_.clear();
        heads_.resize(n);
    }
    // One byte per bucket beside its head, so that most lookups of a name
    // not in the scope touch neither the head nor a record.
    std::vector<std::uint8_t> tags_;
    mutable std::vector<CachedName> nameCache_;
    FreshScope fresh_;
    GrowingArray<SymbolRecord> records_;  // its size is the capacity
    // Beside records_ while the stage links; given back when it is done, and
    // no record is made after that.
    GrowingArray<ChainEnds> ends_;
    static constexpr std::size_t kKeptChainEnds = std::size_t{1} << 14;
    bool linkingDone_ = false;
    std::uint32_t count_ = 0;
    bool dumpFlag_ = false;
    bool tracing_ = false;  // the trace channel, read when the stage starts
    ca::FileType fileType_ = ca::FileType::Undetermined;
    std::vector<DefinitionDiagnostic> diagnostics_;
    // Stopped before the list's room moves or is freed.
    PagesAhead diagnosticsAhead_;
    std::unordered_set<TreeNode const*> diagnosedFirstNodes_;
    // The scopes in which a function was linked: the only ones that nest.
    std::unordered_set<std::uint32_t> nestingScopes_;
    std::vector<TreeNode*> sortBuffer_;
    // Work stacks of the expression walks, kept between calls.
    struct ExprItem {
        TreeNode* node;
        bool deferred;
    };
    std::vector<ExprItem> exprWork_;
    std::vector<WalkItem> walkWork_;
    std::vector<ExprItem> lhsWork_;
};

}  // namespace ca::core
