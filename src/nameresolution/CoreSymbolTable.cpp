#include "nameresolution/CoreSymbolTable.hpp"

#include <algorithm>
#include <array>

#include "core/ParamNameList.hpp"
#include "nameresolution/Clues.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

using ca::utils::FatalInternalException;

ca::utils::StringReference nodeName(TreeNode const* node) {
    ca::utils::StringReference const name = node->getName();
    std::u16string_view const v = name.view();
    char16_t quote = 0;
    if (node->is(TKIND::CHARVECTOR))
        quote = u'\'';
    else if (node->is(TKIND::STRING))
        quote = u'"';
    if (quote != 0 && v.size() >= 2 && v.front() == quote && v.back() == quote)
        return ca::utils::StringReference(v.data() + 1, v.size() - 2);
    return name;
}

SymbolTable::SymbolTable(ca::utils::CodeManager const* code, ca::core::ParamNameList const* params)
    : code_(code), params_(params), records_(kCapacityStep) {
    clearAllLookups();
    reset();
}

void SymbolTable::clearAllLookups() {
    resizeHeads(kBucketCount);
    tags_.assign(kBucketCount, 0);
    nameCache_.assign(kCachedNames, CachedName{nullptr, 0, 0, 0, 0});
}

// A small file touched few buckets and cache entries: those of its records
// and of the names it found missing. Only they are emptied; a bucket's head
// is read only when its tag is set.
void SymbolTable::clearLookups() {
    bool const few = heads_.size() == kBucketCount && tags_.size() == kBucketCount &&
                     nameCache_.size() == kCachedNames && count_ <= kBucketCount / 8;
    if (few) {
        for (std::uint32_t i = 1; i < count_; ++i) {
            SymbolRecord const& r = records_[i];
            tags_[slotOf(r.key, r.P).bucket] = 0;
            nameCache_[cacheSlotOf(r.key, r.P)].index = 0;
        }
        for (std::size_t w = 0; w < missingSlots_.size(); ++w)
            for (std::uint64_t bits = missingSlots_[w]; bits != 0; bits &= bits - 1)
                nameCache_[w * 64 + static_cast<std::size_t>(__builtin_ctzll(bits))].index = 0;
    } else {
        clearAllLookups();
    }
    missingSlots_.fill(0);
}

void SymbolTable::reset() {
    clearLookups();
    count_ = 0;
    linkingDone_ = false;
    fileType_ = ca::FileType::Undetermined;
    clearFresh();
    diagnostics_.clear();
    if (!diagnosedFirstNodes_.empty()) diagnosedFirstNodes_.clear();
    if (!nestingScopes_.empty()) nestingScopes_.clear();
    pendingReferences_.clear();
    pendingClearCalls_.clear();
}

namespace {

// Gives back a vector's memory when it holds more than a small file needs.
template <class Vector>
void releaseLarge(Vector& v, std::size_t kept) {
    if (v.capacity() > kept) Vector().swap(v);
}

}  // namespace

void SymbolTable::release() {
    reset();  // while the records still say what to clear
    constexpr std::size_t kKept = std::size_t{1} << 14;
    if (records_.capacity() > kKept) {
        records_.release();
        records_.resize(kCapacityStep);
    }
    releaseLarge(heads_, kKept);
    releaseLarge(tags_, kKept);
    diagnosticsAhead_.stop();
    releaseLarge(diagnostics_, kKept / 8);
    releaseLarge(sortBuffer_, kKept);
    if (ends_.capacity() > kKeptChainEnds) ends_.release();
    if (diagnosedFirstNodes_.bucket_count() > kKept) std::unordered_set<TreeNode const*>().swap(diagnosedFirstNodes_);
    if (heads_.size() != kBucketCount || tags_.size() != kBucketCount) clearAllLookups();
}

void SymbolTable::throwNoRecord() { throw std::out_of_range("symbol record index"); }

void SymbolTable::throwBrokenInvariant() { throw FatalInternalException(); }

bool SymbolTable::isVariable(std::uint32_t index) const {
    clue::Clue const c = getClue(index);
    return c == clue::Vd || c == clue::Va || c == clue::Vu;
}

bool SymbolTable::isParam(ca::utils::StringReference name) const { return params_ && params_->contains(name); }

void DiagnosticNodes::assign(TreeNode* const* nodes, std::size_t n) {
    if (n > 2) throw FatalInternalException();
    for (std::size_t i = 0; i < n; ++i) nodes_[i] = nodes[i];
}

void SymbolTable::addDiagnostic(std::uint32_t kind, DiagnosticNodes nodes) {
    // Only shared-variable diagnostics are asked for by their first node
    // (the other kinds never start at a variable use while uplevels link).
    if (kind == linkDiagnostic::SHVAU || kind == linkDiagnostic::SHVAI) diagnosedFirstNodes_.insert(nodes.front());
    diagnostics_.push_back(DefinitionDiagnostic{nodes, kind});
}

void SymbolTable::reserveBuckets(std::uint64_t records) {
    if (count_ != 0 || heads_.empty()) return;
    std::uint64_t const wanted = std::min<std::uint64_t>(records, kMaxReservedBuckets);
    // Room only: the pages are touched as the records fill them.
    records_.reserve(wanted);
    ends_.reserve(wanted);
    std::size_t n = heads_.size();
    while (n < wanted) n *= 2;
    if (n == heads_.size()) return;
    resizeHeads(n);
    tags_.assign(n, 0);
}

void SymbolTable::growBuckets() {
    resizeHeads(heads_.size() * 2);
    tags_.assign(heads_.size(), 0);
    for (std::uint32_t i = 1; i < count_; ++i) {
        SymbolRecord const& r = records_[i];
        if (r.name.empty() && isNull(r.head)) continue;  // never in a bucket, or emptied
        enterBucket(i, slotOf(r.key, r.P));
    }
    freshRecordCount_ = 0;  // entered with the others
}

std::uint32_t SymbolTable::newRecord(TreeNode* node) { return newRecordIn(node, kNoSymbol, hashedName(node)); }

// The rare cases of newRecordIn: room to grow, buckets to double, the null
// node, or a broken invariant.
std::uint32_t SymbolTable::newRecordSlow(TreeNode* node, std::uint32_t scope, HashedName const& name) {
    if (count_ > records_.size()) throw FatalInternalException();
    if (linkingDone_) throwBrokenInvariant();
    // Each new element is written in full when its record is made.
    if (count_ == records_.size()) records_.resizeForOverwrite(records_.size() + kCapacityStep);
    if (count_ == ends_.size()) ends_.resizeForOverwrite(records_.size());
    records_.populateAhead(count_);
    ends_.populateAhead(count_);
    if (!isNull(node)) {
        if (count_ >= heads_.size()) growBuckets();
        return newNamedRecord(node, scope, name);
    }
    return beginRecord(node, scope);
}

void SymbolTable::forgetName(std::uint32_t index) {
    if (records_[index].P == fresh_.scope) dropFresh();
    SymbolRecord const& r = records_[index];
    CachedName& c = nameCache_[cacheSlotOf(r.key, r.P)];
    if (c.index == index) c.index = 0;
}

std::uint32_t SymbolTable::newChildRecord(TreeNode* node, std::uint32_t scope) {
    return newChildRecord(node, scope, hashedName(node));
}

void SymbolTable::clearFresh() {
    for (std::uint32_t k = 0; k < fresh_.names; ++k) fresh_.slots[fresh_.used[k]].index = 0;
    fresh_.names = 0;
    fresh_.scope = kNoSymbol;
    freshRecordCount_ = 0;
}

void SymbolTable::dropFresh() {
    // In creation order, so that a bucket holds them newest first; their
    // buckets were asked for when they were made.
    for (std::uint32_t k = 0; k < freshRecordCount_; ++k) enterBucket(freshRecords_[k].index, freshRecords_[k].slot);
    clearFresh();
}

void SymbolTable::startFresh(std::uint32_t scope) {
    dropFresh();
    fresh_.scope = scope;
}

// Inline in its one caller.
[[gnu::always_inline]] inline std::uint32_t SymbolTable::findFresh(HashedName const& name) const {
    for (std::uint32_t k = name.key;; ++k) {
        FreshName const& f = fresh_.slots[k & (kFreshSlots - 1)];
        if (f.index == 0) return kNoSymbol;
        if (f.key == name.key && sameName(records_[f.index].name.view(), name.text.view())) return f.index;
    }
}

std::uint32_t SymbolTable::findInScope(ca::utils::StringReference name, std::uint32_t scope) const {
    // The text may not outlive the call: no missing name is kept.
    return findHashedInScope({name, bucketKey(name.view())}, scope, false);
}

std::uint32_t SymbolTable::findUncached(HashedName const& name, std::uint32_t scope, bool keepMissing,
                                       CachedName& cached) const {
    if (scope == fresh_.scope) {
        std::uint32_t const i = findFresh(name);
        if (i != kNoSymbol) {
            SymbolRecord const& r = records_[i];
            cached = {keepMissing ? name.text.data() : r.name.data(), static_cast<std::uint32_t>(r.name.size()), r.key,
                      r.P, i};
        }
        return i;
    }
    // A scope with no record yet.
    if (scope < count_ && records_[scope].CH == kNoSymbol) return kNoSymbol;
    std::uint32_t const found = findInBucket(name, scope);
    if (found != kNoSymbol) {
        SymbolRecord const& r = records_[found];
        cached = {keepMissing ? name.text.data() : r.name.data(), static_cast<std::uint32_t>(r.name.size()), r.key,
                  r.P, found};
    } else if (keepMissing) {
        // Missing stays missing until a record of the name is made in the
        // scope, and that record takes this entry's place.
        cached = {name.text.data(), static_cast<std::uint32_t>(name.text.size()), name.key, scope, kNoSymbol};
        std::size_t const slot = static_cast<std::size_t>(&cached - nameCache_.data());
        missingSlots_[slot / 64] |= std::uint64_t{1} << (slot % 64);
    }
    return found;
}

std::uint32_t SymbolTable::findInBucket(HashedName const& name, std::uint32_t scope) const {
    Slot const slot = slotOf(name.key, scope);
    std::uint8_t const tag = tags_[slot.bucket];
    if (tag == 0) return kNoSymbol;
    std::uint32_t first = heads_[slot.bucket];
    // A head of another tag is of another key or scope: its record stays
    // untouched unless the bucket holds more.
    if ((tag & kTagBits) != slot.tag) {
        if ((tag & kTagMore) == 0) return kNoSymbol;
        first = records_[first].hashNext;
    }
    for (std::uint32_t i = first; i != 0; i = records_[i].hashNext) {
        SymbolRecord const& r = records_[i];
        if (r.key == name.key && r.P == scope && !isNull(r.head) && sameName(r.name.view(), name.text.view())) return i;
    }
    return kNoSymbol;
}

std::uint32_t SymbolTable::findNodeInScope(TreeNode const* node, std::uint32_t scope) const {
    if (!node->is(TKIND::ID) && !node->is(TKIND::CHARVECTOR) && !node->is(TKIND::FIELD) && !node->is(TKIND::STRING))
        return kNoSymbol;
    return findHashedInScope(hashedName(node), scope);
}

std::uint32_t SymbolTable::findInEnclosingScopes(TreeNode const* node, clue::Clue use, std::uint32_t scope) const {
    if (!node->is(TKIND::ID) && !node->is(TKIND::CHARVECTOR) && !node->is(TKIND::FIELD) && !node->is(TKIND::STRING))
        return kNoSymbol;
    return findHashedInEnclosingScopes(hashedName(node), node, use, scope);
}

// The node is read only for its use, and only when an enclosing scope has
// a record of the name.
std::uint32_t SymbolTable::findHashedInEnclosingScopes(HashedName const& name, TreeNode const* node, clue::Clue use,
                                                       std::uint32_t scope) const {
    if (scope >= count_) return kNoSymbol;
    for (std::uint32_t s = records_[scope].P; s != 0 && s < count_; s = records_[s].P) {
        std::uint32_t const r = findHashedInScope(name, s);
        if (r == kNoSymbol) continue;
        VcosClassificationSet const v = records_[r].vcosClassification;
        if (v.test(VcosClassification::Enum) || v.test(VcosClassification::Method) ||
            v.test(VcosClassification::Property) || v.test(VcosClassification::Event))
            continue;
        if (node->getIdUse() != idUse::FunUseAt || clue::combine(records_[r].clue, use) != clue::Err) return r;
    }
    if (use == clue::Fu || use == clue::Du || use == clue::Amb || use == clue::Cu) {
        std::uint32_t const r = findHashedInScope(name, 0);
        if (r != kNoSymbol) {
            clue::Clue const c = records_[r].clue;
            if ((c == clue::Fd || c == clue::Cd || c == clue::Cu) &&
                !records_[r].vcosClassification.test(VcosClassification::Property))
                return r;
        }
    }
    return kNoSymbol;
}

namespace {

// What one occurrence of a use gives its record, by use, so that the chain
// walk reads one entry per occurrence; a use beyond the table gives Err and
// no flags, as the functions it is built from.
struct UseEffect {
    std::uint32_t idBits;
    std::uint32_t vcosBits;
    clue::Clue clue;
};
constexpr std::array<UseEffect, 256> kUseEffects = [] {
    std::array<UseEffect, 256> t{};
    for (unsigned u = 0; u < t.size(); ++u) {
        auto const use = static_cast<idUse::IdUse>(u);
        t[u] = {ca::nameresolution::detail::idClassificationBits(use),
                ca::nameresolution::detail::vcosClassificationBits(use),
                u < clue::detail::kClueOfUse.size() ? static_cast<clue::Clue>(clue::detail::kClueOfUse[u]) : clue::Err};
    }
    return t;
}();

// Every Clue of the table and every combination of two is a row and a
// column of the combination table, so that a chain's walk indexes it
// without a check.
constexpr bool kCluesCombineInRange = [] {
    for (UseEffect const& e : kUseEffects)
        if (e.clue >= clue::kCombinedClueCount) return false;
    for (auto const& row : clue::detail::kCombination)
        for (std::uint8_t c : row)
            if (c >= clue::kCombinedClueCount) return false;
    return clue::Amb < clue::kCombinedClueCount;
}();
static_assert(kCluesCombineInRange);

}  // namespace

void SymbolTable::finalizeRecord(std::uint32_t index) { finalizeAt(record(index)); }

// Inline in both callers, so that a scope's walk over its records makes no
// call per record.
[[gnu::always_inline]] inline void SymbolTable::finalizeAt(SymbolRecord& r) {
    clue::Clue c = clue::Amb;
    std::uint32_t idBits = 0;
    std::uint32_t vcosBits = 0;
    for (TreeNode const* n = r.head; !isNull(n); n = n->getNextOccurrence()) {
        UseEffect const& e = kUseEffects[n->getIdUse()];
        c = static_cast<clue::Clue>(clue::detail::kCombination[c][e.clue]);
        idBits |= e.idBits;
        vcosBits |= e.vcosBits;
    }
    r.clue = c;
    r.idClassification |= IdClassificationSet(idBits);
    r.vcosClassification |= VcosClassificationSet(vcosBits);
}

void SymbolTable::finalizeScope(std::uint32_t scope) {
    for (std::uint32_t c = record(scope).CH; c != kNoSymbol; c = record(c).NX) finalizeAt(records_[c]);
    if (scope != 0) finalizeAt(records_[scope]);
}

TreeNode* SymbolTable::firstOccurrenceWithClue(std::uint32_t index, clue::Clue c) const {
    TreeNode* best = nullNode();
    for (TreeNode* n = getRecord(index).head; !isNull(n); n = n->getNextOccurrence())
        if (clue::fromIdUse(n->getIdUse()) == c && (isNull(best) || n->getPos() < best->getPos())) best = n;
    return best;
}

bool SymbolTable::isFunctionName(TreeNode const* node) const {
    if (!node->is(TKIND::ID) || node->getValue() >= count_) return false;
    SymbolRecord const& r = records_[node->getValue()];
    if (r.clue == clue::Fd || r.clue == clue::Fu) return true;
    return r.clue == clue::Amb && !isParam(r.name);
}

void SymbolTable::markExtrinsicSymbols(TreeNode* first, std::uint32_t scope) {
    struct Item {
        TreeNode* list;
        std::uint32_t scope;
    };
    std::vector<Item> work{{first, scope}};
    while (!work.empty()) {
        Item item = work.back();
        work.pop_back();
        for (TreeNode* n = item.list; !isNull(n); n = n->getNext()) {
            if (n->is(TKIND::FUNCTION)) item.scope = n->getLeft()->getRight()->getLeft()->getValue();
            TreeNode const* dot = n->getLeft();
            if (n->is(TKIND::SUBSCR) && dot->is(TKIND::DOT) &&
                (dot->getLeft()->getIdKey() == IdKey::K_forge || dot->getLeft()->getIdKey() == IdKey::K_ohr) &&
                dot->getRight()->getIdKey() == IdKey::K_extrinsic) {
                for (TreeNode const* a = n->getRight(); !isNull(a); a = a->getNext()) {
                    std::uint32_t const r = findNodeInScope(a, item.scope);
                    if (r != kNoSymbol) record(r).idClassification.insert(IdClassification::Xtrin);
                }
                continue;
            }
            if (!isNull(n->getLeft())) work.push_back({n->getLeft(), item.scope});
            if (!isNull(n->getRight()) && !n->getRight()->is(TKIND::DOT)) work.push_back({n->getRight(), item.scope});
        }
    }
}

}  // namespace ca::core
