/*
 * Keeps the names of one scope in an open-addressing hash table, resolves names outward through
 * the parent scopes and gathers imports along the same chain. The table stays at most three
 * quarters full, which is what ends its probe loops. When the syntax tree is ready, updateToAST
 * swaps the core opening node for the syntax node and prunes entries that no longer occur
 * anywhere. That pruning has an effect only after the entries themselves have been rebound.
 */
#include "nameresolution/SymbolTableScope.hpp"

#include <algorithm>

#include "ast/TreeBuilder.hpp"
#include "nameresolution/SymbolTableEntry.hpp"
#include "platform/base/Exception.hpp"

namespace ca::nameresolution {

using ca::astapi::NodeKind;

namespace {

// Names are short; a multiplicative hash over the units spreads them well
// enough for linear probing.
std::size_t hashOf(std::u16string_view name) {
    std::size_t h = name.size();
    for (char16_t c : name) h = h * 131 + c;
    // The slot is picked from the low bits alone, so the higher bits are folded into them.
    return h ^ (h >> 15);
}

}  // namespace

SymbolTableEntry* SymbolTableScope::NameMap::find(std::u16string_view name) const {
    if (slots_.empty()) return nullptr;
    std::size_t const hash = hashOf(name);
    // The length is a power of two, so masking replaces the modulo: with 8 slots the mask is 7,
    // and hash 13 starts at slot 5.
    std::size_t const mask = slots_.size() - 1;
    // Ends at the name or at the first empty slot. The load limit in insert guarantees an empty
    // slot; a full table would loop forever on a missing name.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot const& s = slots_[i];
        if (!s.entry) return nullptr;
        if (s.hash == hash && s.entry->getName() == name) return s.entry;
    }
}

// Takes the first free slot of the probe sequence without comparing names. The caller must have
// made sure that the name is absent and that there is room.
void SymbolTableScope::NameMap::place(std::size_t hash, SymbolTableEntry* entry) {
    std::size_t const mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].entry) i = (i + 1) & mask;
    slots_[i] = {hash, entry};
    ++count_;
}

bool SymbolTableScope::NameMap::insert(SymbolTableEntry* entry) {
    if (find(entry->getName())) return false;
    // Checked as if the new entry were already in: 8 slots take 6 entries, and the seventh gives
    // 28 > 24 and doubles the table. An empty table grows to 8 here, so place never sees zero
    // slots.
    if ((count_ + 1) * 4 > slots_.size() * 3) grow();
    place(hashOf(entry->getName()), entry);
    return true;
}

void SymbolTableScope::NameMap::grow() {
    std::vector<Slot> old(std::max<std::size_t>(8, 2 * slots_.size()));
    old.swap(slots_);
    // place counts each entry again, so the count has to restart at zero. The stored hashes save
    // hashing the names anew.
    count_ = 0;
    for (Slot const& s : old)
        if (s.entry) place(s.hash, s.entry);
}

void SymbolTableScope::NameMap::reserve(std::size_t n) {
    if (n * 4 <= slots_.size() * 3) return;
    // For 13 names, 8 slots fail (52 > 24) and 16 fail (52 > 48), so the table gets 32.
    std::size_t size = 8;
    while (n * 4 > size * 3) size *= 2;
    std::vector<Slot> old(size);
    old.swap(slots_);
    count_ = 0;
    for (Slot const& s : old)
        if (s.entry) place(s.hash, s.entry);
}

// Rebuilds the table at the same size instead of clearing single slots, since a gap in a probe
// sequence would hide the entries behind it. keep may run twice for an entry and must give the
// same answer both times.
template <class Keep>
void SymbolTableScope::NameMap::keepIf(Keep keep) {
    std::size_t kept = 0;
    for (Slot const& s : slots_)
        if (s.entry && keep(s.entry)) ++kept;
    if (kept == count_) return;
    std::vector<Slot> old(slots_.size());
    old.swap(slots_);
    count_ = 0;
    for (Slot const& s : old)
        if (s.entry && keep(s.entry)) place(s.hash, s.entry);
}

SymbolTableScope::SymbolTableScope(SymbolTableScope* parent, ca::astapi::Node const* opening)
    : parent_(parent), opening_(opening) {
    // The parent stores this object's address, so the scope must not move afterwards.
    if (parent_) parent_->children_.push_back(this);
}

SymbolTableScope::SymbolTableScope(SymbolTableScope* parent, ca::core::TreeNode const* openingCore)
    : parent_(parent), openingCore_(openingCore) {
    if (parent_) parent_->children_.push_back(this);
}

SymbolTableScope::~SymbolTableScope() = default;

void SymbolTableScope::insert(SymbolTableEntry* entry) {
    if (!symbols_.insert(entry)) throw ca::utils::FatalInternalException();
}

SymbolTableEntry* SymbolTableScope::find(std::u16string_view name) const {
    for (SymbolTableScope const* s = this; s; s = s->parent_)
        if (SymbolTableEntry* e = s->symbols_.find(name)) return e;
    return nullptr;
}

SymbolTableEntry const* SymbolTableScope::getSymbolIntroducedInScope(std::u16string_view name) const {
    return symbols_.find(name);
}

SymbolTableEntry* SymbolTableScope::getSymbolIntroducedInScope(std::u16string_view name) {
    return symbols_.find(name);
}

std::vector<SymbolTableEntry const*> SymbolTableScope::getIntroducedSymbols() const {
    std::vector<SymbolTableEntry const*> out;
    out.reserve(symbols_.size());
    symbols_.forEach([&](SymbolTableEntry* e) { out.push_back(e); });
    return out;
}

std::vector<std::u16string> SymbolTableScope::collectImports(ImportList list) const {
    std::vector<std::u16string> out = this->*list;
    // The condition on the parent's own parent stops the walk short of the top scope. For a
    // function in a class, the result is the function's imports followed by those of the class.
    for (SymbolTableScope const* s = parent_; s && s->parent_; s = s->parent_)
        out.insert(out.end(), (s->*list).begin(), (s->*list).end());
    return out;
}

std::vector<std::u16string> SymbolTableScope::getFullyQualifiedImports() const {
    return collectImports(&SymbolTableScope::fullyQualifiedImports_);
}

std::vector<std::u16string> SymbolTableScope::getStarQualifiedImports() const {
    return collectImports(&SymbolTableScope::starQualifiedImports_);
}

void SymbolTableScope::insertToFullyQualifiedImports(std::u16string text) {
    fullyQualifiedImports_.push_back(std::move(text));
}

void SymbolTableScope::insertToStarQualifiedImports(std::u16string text) {
    starQualifiedImports_.push_back(std::move(text));
}

// A scope without a core opening node takes program. For the others, the core node's serial is its
// index in the builder's node list; a null core node, a serial past the end or an empty slot there
// all lead to the exception.
void SymbolTableScope::updateToAST(ca::ast::TreeBuilder const& builder, ca::astapi::Node const* program) {
    ca::astapi::Node const* opening = program;
    if (openingCore_) {
        opening = nullptr;
        if (!openingCore_->isNull()) {
            auto const& nodes = builder.getNodes();
            std::uint32_t const serial = openingCore_->getSerial();
            if (serial < nodes.size()) opening = nodes[serial];
        }
        // Call this once per scope: with the core node cleared, a second call would bind the scope
        // to program.
        openingCore_ = nullptr;
    }
    if (!opening) throw ca::utils::FatalInternalException();
    switch (opening->getKind()) {
        case NodeKind::Program:
        case NodeKind::Classdef:
        case NodeKind::Function:
        case NodeKind::MethodDeclaration:
        case NodeKind::MethodDefinition:
        case NodeKind::AnonymousFunction:
            break;
        default:
            throw ca::utils::FatalInternalException();
    }
    opening_ = opening;
    // Removes entries from the name map only; the objects stay with the table that owns them.
    symbols_.keepIf([](SymbolTableEntry const* e) { return !e->empty(); });
}

}  // namespace ca::nameresolution
