/*
 * Collects the places where a symbol occurs, merges the flags and Clues found for it, and derives
 * the symbol's kind from them. An entry starts with core nodes in uses_; rebinding fills
 * occurrences_ with Identifiers and empties uses_, and that emptiness is what tells the two states
 * apart. Both lists are kept by source position, because the main-function, local-function and
 * main-class tests look at what comes first. The other predicates read only the Clue and the two
 * flag sets, so they work in either state.
 */
#include "nameresolution/SymbolTableEntry.hpp"

#include <algorithm>

#include "ast/TreeBuilder.hpp"
#include "nameresolution/Clues.hpp"
#include "platform/base/Exception.hpp"

namespace ca::nameresolution {

using ca::core::IdClassification;
using ca::core::TreeNode;
using ca::core::VcosClassification;
using namespace ca::core::clue;
namespace idUse = ca::core::idUse;

namespace {

bool byPosition(TreeNode const* a, TreeNode const* b) { return a->getPos() < b->getPos(); }

void sortByPosition(std::vector<TreeNode*>& uses) {
    // Input that is already in order costs only the check. The stable sort leaves uses at the same
    // position in chain order.
    if (!std::is_sorted(uses.begin(), uses.end(), byPosition)) std::stable_sort(uses.begin(), uses.end(), byPosition);
}

}  // namespace

SymbolTableEntry::SymbolTableEntry(std::u16string_view name) : name_(name), clue_(Amb) {}

SymbolTableEntry::SymbolTableEntry(ca::utils::StringReference name, TreeNode* head,
                                   IdClassificationSet const& idClassification,
                                   VcosClassificationSet const& vcosClassification, Clue clue)
    : name_(name.str()), clue_(clue), idClassification_(idClassification), vcosClassification_(vcosClassification) {
    appendChain(head);
    sortByPosition(uses_);
}

SymbolTableEntry::~SymbolTableEntry() = default;

// Adds the chain without sorting, so a caller must sort afterwards. The first walk only counts, to
// allocate once.
void SymbolTableEntry::appendChain(TreeNode* head) {
    std::size_t n = uses_.size();
    for (TreeNode const* o = head; !o->isNull(); o = o->getNextOccurrence()) ++n;
    uses_.reserve(n);
    for (TreeNode* n = head; !n->isNull(); n = n->getNextOccurrence()) uses_.push_back(n);
}

void SymbolTableEntry::updateEntry(TreeNode* head, IdClassificationSet const& idClassification,
                                   VcosClassificationSet const& vcosClassification, Clue clue) {
    idClassification_ |= idClassification;
    vcosClassification_ |= vcosClassification;
    // The old and the new Clue are combined rather than replaced, so what earlier records
    // established still counts.
    clue_ = combine(clue_, clue);
    appendChain(head);
    sortByPosition(uses_);
}

void SymbolTableEntry::updateEntry(ca::astapi::Identifier const* id, idUse::IdUse use) {
    idClassification_ |= idUseToIdClassification(use);
    vcosClassification_ |= idUseToVcosClassification(use);
    clue_ = combine(clue_, fromIdUse(use));
    // Finds the first occurrence that lies after the new one, which needs the list to be sorted
    // already. With offsets 5, 9 and 12, a new Identifier at 9 goes in before 12, after the one
    // already at 9.
    auto const at = std::upper_bound(
        occurrences_.begin(), occurrences_.end(), id->getPosition(),
        [](std::uint32_t p, ca::astapi::Identifier const* o) { return p < o->getPosition(); });
    occurrences_.insert(at, id);
    auto const& data = ca::ast::impl(*id);
    // The link back from the Identifier is what SymbolTable::getSymbol returns for it.
    data.symbol = this;
    data.idUse = use;
}

void SymbolTableEntry::updateToAST(ca::ast::TreeBuilder const& builder) {
    occurrences_.reserve(occurrences_.size() + uses_.size());
    // A use for which no Identifier was built is dropped. If that happens to all of them, the
    // entry ends up empty and its scope discards it in updateToAST.
    for (TreeNode const* use : uses_)
        if (ca::astapi::Identifier const* id = builder.getIdentifier(use)) occurrences_.push_back(id);
    // Swapping with a temporary also releases the memory, which clear would keep. From here on
    // isASTBased is true.
    std::vector<TreeNode*>().swap(uses_);
}

void SymbolTableEntry::finishRebinding() {
    std::vector<TreeNode*>().swap(uses_);
    auto const byOffset = [](ca::astapi::Identifier const* a, ca::astapi::Identifier const* b) {
        return a->getPosition() < b->getPosition();
    };
    // The Identifiers may have been handed over in any order, while the queries for the first
    // occurrence and the binary search in updateEntry need them by position.
    if (!std::is_sorted(occurrences_.begin(), occurrences_.end(), byOffset))
        std::stable_sort(occurrences_.begin(), occurrences_.end(), byOffset);
}

std::span<TreeNode* const> SymbolTableEntry::getUses() const {
    if (uses_.empty()) throw ca::utils::FatalInternalException();
    return uses_;
}

lf::astapi::Range<ca::astapi::Identifier const> SymbolTableEntry::getOccurrences() const {
    if (occurrences_.empty()) throw ca::utils::FatalInternalException();
    return {occurrences_.data(), occurrences_.data() + occurrences_.size()};
}

bool SymbolTableEntry::isVariable() const {
    // The Property flag overrides the Clue, so a property isn't reported as a variable. isProperty
    // accepts Vd only, so a Va or Vu symbol with that flag is neither.
    return (clue_ == Vd || clue_ == Va || clue_ == Vu) && !vcosClassification_.test(VcosClassification::Property);
}
bool SymbolTableEntry::isSharedVariable() const {
    return isVariable() &&
           (idClassification_.test(IdClassification::CHUsed) || idClassification_.test(IdClassification::CHSet));
}
bool SymbolTableEntry::isGlobalVariable() const { return isVariable() && idClassification_.test(IdClassification::GLO); }
bool SymbolTableEntry::isPersistentVariable() const {
    return isVariable() && idClassification_.test(IdClassification::PER);
}
bool SymbolTableEntry::isInputVariable() const { return isVariable() && idClassification_.test(IdClassification::IN); }
bool SymbolTableEntry::isOutputVariable() const {
    return isVariable() && idClassification_.test(IdClassification::OUT);
}
bool SymbolTableEntry::isVariableUse() const { return clue_ == Vu; }
bool SymbolTableEntry::isClass() const { return clue_ == Cd || clue_ == Cu; }
bool SymbolTableEntry::isFunction() const {
    // Fu alone isn't enough: with the Amb flag set the symbol counts as unknown, so isFunction and
    // isUnknown never both hold.
    return clue_ == Fd || (clue_ == Fu && !idClassification_.test(IdClassification::Amb));
}
bool SymbolTableEntry::isUnknown() const {
    return clue_ == Amb || (clue_ == Fu && idClassification_.test(IdClassification::Amb));
}
bool SymbolTableEntry::hasLocalDeclaration() const {
    return clue_ == Fd || clue_ == Vd || clue_ == Va || clue_ == Cd || clue_ == Ev || clue_ == En;
}
bool SymbolTableEntry::isNestedFunction() const {
    return isFunction() && idClassification_.test(IdClassification::IsChild);
}
bool SymbolTableEntry::isMethod() const {
    return isFunction() && vcosClassification_.test(VcosClassification::Method);
}
bool SymbolTableEntry::isProperty() const {
    return clue_ == Vd && vcosClassification_.test(VcosClassification::Property);
}
bool SymbolTableEntry::isEnumeration() const { return clue_ == En; }
bool SymbolTableEntry::isEvent() const { return clue_ == Ev; }
bool SymbolTableEntry::isValid() const { return clue_ != Err; }
bool SymbolTableEntry::isConstructor() const { return vcosClassification_.test(VcosClassification::Ctor); }
bool SymbolTableEntry::isExternal() const {
    // Removing the declared symbols leaves the Clues Fu, Cu and Amb.
    return (isFunction() || isClass() || isUnknown()) && !hasLocalDeclaration();
}

// Reads the marks from the core nodes or from the Identifiers, depending on the state. An entry
// with neither uses nor occurrences counts as syntax based, and getOccurrences then throws.
idUse::IdUse SymbolTableEntry::firstFunctionDefinitionMark() const {
    auto const mark = [](idUse::IdUse u) { return u == idUse::FunDef || u == idUse::SubfunDef; };
    if (!isASTBased()) {
        for (TreeNode const* n : uses_)
            if (mark(n->getIdUse())) return n->getIdUse();
        return idUse::None;
    }
    for (ca::astapi::Identifier const* id : getOccurrences()) {
        idUse::IdUse const u = ca::ast::impl(*id).idUse;
        if (mark(u)) return u;
    }
    return idUse::None;
}

bool SymbolTableEntry::isMainFunction() const {
    // The earliest mark decides. A name marked SubfunDef at offset 40 and FunDef at 90 is a local
    // function, not the main one.
    return isFunction() && !isNestedFunction() && firstFunctionDefinitionMark() == idUse::FunDef;
}
bool SymbolTableEntry::isLocalFunction() const {
    return isFunction() && !isNestedFunction() && firstFunctionDefinitionMark() == idUse::SubfunDef;
}
bool SymbolTableEntry::isMainClass() const {
    if (clue_ != Cd) return false;
    // Only the very first use is tested, so a class name that is used ahead of its definition
    // doesn't count as the main class.
    if (!isASTBased()) return uses_.front()->getIdUse() == idUse::ClassDef;
    return ca::ast::impl(getOccurrences().front()).idUse == idUse::ClassDef;
}

}  // namespace ca::nameresolution
