/*
 * Builds a tree of scopes and entries from the core symbol records and answers lookups by core
 * node, syntax node or name. The constructor walks the records breadth first, creating one scope
 * per queued record and an entry per child, while an index from core name nodes to entries is
 * filled alongside. scopes_ and entries_ own everything; the maps, the index and the scopes hold
 * plain pointers into them. Two mode flags guard the node queries, so core-node lookups and
 * syntax-node lookups each throw when their mode is off.
 */
#include "nameresolution/SymbolTable.hpp"

#include <algorithm>
#include <deque>

#include "ast/NodeImpl.hpp"
#include "core/TreeUtils.hpp"
#include "platform/base/Exception.hpp"

namespace ca::nameresolution {

using ca::core::SymbolRecord;
using ca::core::TreeNode;
using ca::utils::FatalInternalException;
using namespace ca::core::clue;

namespace {

// The Clues whose records may carry a scope. The constructor also merges records of one name only
// for these.
bool canOpenScope(Clue c) { return c == Err || c == Fd || c == Cd; }

}  // namespace

// A scope is created when its record leaves the queue, so a parent always exists before its
// children and scopes_ is in level order.
SymbolTable::SymbolTable(ca::core::SymbolTable const* core, std::shared_ptr<IdUseAnalysis> idUses)
    : idUses_(std::move(idUses)) {
    if (!core || core->getRecordCount() == 0) {
        top_ = initializeScope(nullptr, nullptr);
        return;
    }
    struct Pending {
        SymbolTableScope* parent;
        TreeNode const* opening;
        std::uint32_t record;
    };
    entries_.reserve(core->getRecordCount());
    // Record 0 is the root: it has no parent scope and no opening node, and its children become
    // the symbols of the top scope.
    std::deque<Pending> queue{{nullptr, nullptr, 0}};
    while (!queue.empty()) {
        Pending const p = queue.front();
        queue.pop_front();
        SymbolTableScope* const scope = initializeScope(p.parent, p.opening);
        std::size_t children = 0;
        // Counting the children first lets the name map be sized once instead of being rehashed
        // while the entries go in.
        for (std::uint32_t c = core->getRecord(p.record).CH; c != ca::core::kNoSymbol; c = core->getRecord(c).NX)
            ++children;
        scope->reserve(children);
        for (std::uint32_t c = core->getRecord(p.record).CH; c != ca::core::kNoSymbol; c = core->getRecord(c).NX) {
            SymbolRecord const& child = core->getRecord(c);
            // Guarantees that each entry has at least one use. indexUses depends on it, because
            // getUses throws on an empty list.
            if (child.head->isNull()) throw FatalInternalException();
            // Queued before the merge below, so a record that is folded into an existing entry
            // still gets its own scope.
            if (TreeNode const* opening = scopeOpeningNode(child, c)) queue.push_back({scope, opening, c});
            if (canOpenScope(child.clue)) {
                // Two such records of one name in one scope share a single entry. For any other
                // Clue a repeated name goes on to addEntry, where the scope's insert throws.
                if (SymbolTableEntry* same = scope->getSymbolIntroducedInScope(child.name.view())) {
                    same->updateEntry(child.head, child.idClassification, child.vcosClassification, child.clue);
                    // Only the merged record's chain is new to the index. The entry's uses have
                    // been sorted together by now, so the new ones no longer form a tail that
                    // indexUses could start from.
                    insertHashMap(same, child.head);
                    continue;
                }
            }
            SymbolTableEntry* const entry =
                addEntry(std::make_unique<SymbolTableEntry>(child.name, child.head, child.idClassification,
                                                            child.vcosClassification, child.clue),
                         scope);
            indexUses(entry, 0);
        }
    }
    // The root record was dequeued first, so its scope is at the front.
    top_ = scopes_.front().get();
}

SymbolTable::~SymbolTable() = default;

SymbolTableScope* SymbolTable::initializeScope(SymbolTableScope* parent, TreeNode const* opening) {
    scopes_.push_back(std::make_unique<SymbolTableScope>(parent, opening));
    SymbolTableScope* const s = scopes_.back().get();
    // emplace leaves an existing key alone, so if two records open at the same node, lookups keep
    // returning the scope created first.
    if (opening) byCoreNode_.emplace(opening, s);
    return s;
}

SymbolTableScope* SymbolTable::addAnonymousScope(SymbolTableScope* parent, ca::astapi::AnonymousFunction const& node) {
    scopes_.push_back(std::make_unique<SymbolTableScope>(parent, static_cast<ca::astapi::Node const*>(&node)));
    SymbolTableScope* const s = scopes_.back().get();
    byNode_.emplace(&node, s);
    return s;
}

// The scope gets its pointer before ownership moves into entries_. If the name is taken, insert
// throws and the entry is destroyed without having been stored anywhere.
SymbolTableEntry* SymbolTable::addEntry(std::unique_ptr<SymbolTableEntry> entry, SymbolTableScope* scope) {
    scope->insert(entry.get());
    entries_.push_back(std::move(entry));
    return entries_.back().get();
}

namespace {

// Serial numbers beyond this go to the overflow map.
constexpr std::uint32_t kMaxIndexSlot = 1u << 24;

}  // namespace

// Records the entry of one core node; the first entry recorded for a node stays. If two different
// nodes have serial 7, the first takes slot 7 and the second goes to the overflow map.
void SymbolTable::index(SymbolTableEntry* entry, TreeNode const* n) {
    std::uint32_t const serial = n->getSerial();
    if (serial < kMaxIndexSlot) {
        // Grows to at least double, so that rising serials don't cause a resize each: with 8
        // slots, serial 10 gives max(11, 16) = 16 slots, and serial 100 gives 101.
        if (serial >= nodeIndex_.size()) nodeIndex_.resize(std::max<std::size_t>(serial + 1, 2 * nodeIndex_.size()));
        IndexSlot& slot = nodeIndex_[serial];
        if (slot.node == n) return;
        if (!slot.node) {
            slot = {n, entry};
            return;
        }
    }
    nodeIndexOverflow_.emplace(n, entry);
}

void SymbolTable::insertHashMap(SymbolTableEntry* entry, TreeNode* head) {
    for (TreeNode const* n = head; !n->isNull(); n = n->getNextOccurrence()) index(entry, n);
}

void SymbolTable::indexUses(SymbolTableEntry* entry, std::size_t from) {
    for (TreeNode const* n : entry->getUses().subspan(from)) index(entry, n);
}

SymbolTableEntry* SymbolTable::findInIndex(TreeNode const* node) const {
    std::uint32_t const serial = node->getSerial();
    // The slot must hold this very node, since another node with the same serial may have taken
    // it. On a mismatch the overflow map decides.
    if (serial < nodeIndex_.size() && nodeIndex_[serial].node == node) return nodeIndex_[serial].entry;
    auto const it = nodeIndexOverflow_.find(node);
    return it == nodeIndexOverflow_.end() ? nullptr : it->second;
}

// Searches the occurrence chain for the first one that defines a function or a class and returns
// the node that its scope belongs to. The root record and records without such an occurrence give
// null, and then no scope is queued.
TreeNode const* SymbolTable::scopeOpeningNode(SymbolRecord const& record, std::uint32_t index) const {
    if (index == 0 || !canOpenScope(record.clue)) return nullptr;
    for (TreeNode const* n = record.head; !n->isNull(); n = n->getNextOccurrence()) {
        if (idUses_->isMainFunctionDefinition(n) || idUses_->isLocalFunctionDefinition(n) ||
            idUses_->isNestedFunctionDefinition(n) || idUses_->isMethodDefinitionOrDeclaration(n)) {
            // A class record with a function definition among its occurrences contradicts itself,
            // as does a function record with a class definition below. Err records may have
            // either.
            if (record.clue == Cd) throw FatalInternalException();
            // The name of a definition sits three levels below its FUNCTION or PROTO node. The
            // check that follows catches a tree of another shape.
            TreeNode const* f = n->getParent()->getParent()->getParent();
            if (!f->is(TKIND::FUNCTION) && !f->is(TKIND::PROTO)) throw FatalInternalException();
            return f;
        }
        if (idUses_->isClassDefinition(n)) {
            if (record.clue == Fd) throw FatalInternalException();
            return ca::core::getEnclosingOfKind(n, TKIND::CLASSDEF);
        }
    }
    return nullptr;
}

void SymbolTable::requireTreeNodeMode() const {
    if (!treeNodeSupport_) throw FatalInternalException();
}

void SymbolTable::requireASTMode() const {
    if (!astSupport_) throw FatalInternalException();
}

std::vector<SymbolTableScope const*> SymbolTable::getAllScopes() const {
    std::vector<SymbolTableScope const*> out;
    out.reserve(scopes_.size());
    for (auto const& s : scopes_) out.push_back(s.get());
    return out;
}

SymbolTableScope const* SymbolTable::getScopeOf(TreeNode const* node) const {
    requireTreeNodeMode();
    if (!node->is(TKIND::FUNCTION) && !node->is(TKIND::CLASSDEF) && !node->is(TKIND::PROTO))
        throw FatalInternalException();
    // Null here means that no record opened a scope at this node; a node of the wrong kind throws
    // instead.
    auto const it = byCoreNode_.find(node);
    return it == byCoreNode_.end() ? nullptr : it->second;
}

SymbolTableEntry const* SymbolTable::getSymbol(TreeNode const* node) const {
    requireTreeNodeMode();
    if (!ca::core::isNameOrText(node)) throw FatalInternalException();
    return findInIndex(node);
}

// Only nodes that open a scope are keys. The lookup doesn't climb to an enclosing scope, so any
// other node gives null, and the name and import queries built on it then give null or an empty
// list.
SymbolTableScope const* SymbolTable::getScopeOf(ca::astapi::Node const& node) const {
    requireASTMode();
    auto const it = byNode_.find(&node);
    return it == byNode_.end() ? nullptr : it->second;
}

SymbolTableEntry const* SymbolTable::getSymbol(ca::astapi::Identifier const& id) const {
    requireASTMode();
    // The answer is the link stored in the Identifier itself, which SymbolTableEntry::updateEntry
    // sets, so no map is searched.
    return ca::ast::impl(id).symbol;
}

SymbolTableEntry const* SymbolTable::getSymbol(std::u16string const& name, ca::astapi::Node const& node) const {
    SymbolTableScope const* s = getScopeOf(node);
    return s ? s->find(name) : nullptr;
}

SymbolTableEntry const* SymbolTable::getSymbolIntroducedInScope(std::u16string_view name,
                                                                ca::astapi::Node const& node) const {
    SymbolTableScope const* s = getScopeOf(node);
    return s ? s->getSymbolIntroducedInScope(name) : nullptr;
}

std::vector<ca::Symbol const*> SymbolTable::getAllSymbols() const {
    requireASTMode();
    std::vector<ca::Symbol const*> out;
    out.reserve(entries_.size());
    for (auto const& e : entries_) out.push_back(e.get());
    return out;
}

std::vector<std::u16string> SymbolTable::getFullyQualifiedImports(ca::astapi::Node const& node) const {
    SymbolTableScope const* s = getScopeOf(node);
    return s ? s->getFullyQualifiedImports() : std::vector<std::u16string>{};
}

std::vector<std::u16string> SymbolTable::getStarQualifiedImports(ca::astapi::Node const& node) const {
    SymbolTableScope const* s = getScopeOf(node);
    return s ? s->getStarQualifiedImports() : std::vector<std::u16string>{};
}

}  // namespace ca::nameresolution
