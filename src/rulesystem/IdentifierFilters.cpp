// The identifier source by symbol kind, the known-input filter and the
// Identifier query methods.
#include "rulesystem/IdentifierFilters.hpp"

#include <unordered_map>
#include <utility>

#include "nameresolution/CoreSymbolTable.hpp"
#include "rulesystem/CodeLookup.hpp"
#include "rulesystem/IsInFunction.hpp"
#include "rulesystem/SymbolTests.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

// Produces identifiers by the kind of their symbol record and narrows them by name, use, position
// or known-input list. The source walks the lookup's list of symbol identifiers and checks each
// record's Clue, using the symbol table that Identifier::start has to set up first. The query
// methods wrap the current filter in a new one. The known-input filter keeps its list per thread,
// so it must be started on the thread that pulls it.
void IdentifierWithClue::start(CodeLookup& lookup) {
    Identifier::start(lookup);
    FilterState& s = state();
    NodeListRange const r = lookup.getSymbolIdentifiers();
    s.position = r.begin();
    s.end = r.end();
    s.current = nullptr;
}

const TreeNode* IdentifierWithClue::next() {
    FilterState& s = state();
    while (s.position != s.end) {
        const TreeNode* node = *s.position++;
        // An identifier without a record has no Clue to compare and is skipped.
        const ca::core::SymbolRecord* record = findSymbolRecord(getSymbolTable(), node);
        if (record != nullptr && record->clue == clue) return s.current = node;
    }
    return s.current = nullptr;
}

NotOtherKnownInputs::NotOtherKnownInputs(std::shared_ptr<Filter> source)
    : FilterWithCondition<Identifier>(std::move(source), getBoundCondition()) {}

void NotOtherKnownInputs::start(CodeLookup& lookup) {
    FilterWithCondition<Identifier>::start(lookup);
    // Copied again at each start, so a filter reused with another lookup tests against that
    // lookup's names.
    knownInputs() = lookup.getKnownInputNames();
}

ca::core::ParamNameList& NotOtherKnownInputs::knownInputs() const {
    // Few such filters exist; each thread keeps its lists by filter.
    thread_local std::unordered_map<const NotOtherKnownInputs*, ca::core::ParamNameList> lists;
    // The first access from a thread creates a default-constructed list, which start then
    // overwrites for that thread alone.
    return lists[this];
}

NodeCondition NotOtherKnownInputs::getBoundCondition() {
    // Captures the filter, not the list, because the list is filled later by start and differs
    // between threads.
    return [this](const TreeNode* node) -> const TreeNode* {
        return knownInputs().contains(node->getText()) ? nullptr : node;
    };
}

std::shared_ptr<Identifier> Identifier::isName(ca::core::IdKey key) {
    return std::make_shared<FilterWithCondition<Identifier>>(
        shared_from_this(), [key](const TreeNode* node) -> const TreeNode* {
            return node->getKind() == TKIND::ID && node->getIdKey() == key ? node : nullptr;
        });
}

std::shared_ptr<Identifier> Identifier::getIdWithUse(std::vector<ca::core::idUse::IdUse> uses) {
    return std::make_shared<FilterWithCondition<Identifier>>(
        shared_from_this(), [uses = std::move(uses)](const TreeNode* node) -> const TreeNode* {
            if (uses.empty()) return nullptr;
            // The occurrence chain ends at the null node; a chain that came
            // back to its start would be a broken link, so the walk stops there.
            for (const TreeNode* n = node; n != nullptr && !n->isNull(); n = n->getNextOccurrence()) {
                // Chain order decides, not the order of the uses: if the second occurrence has the
                // last listed use and the third has the first, the second is returned. The result
                // can be a later node than the one given, and two identifiers of one chain can
                // yield the same node.
                for (auto u : uses)
                    if (n->getIdUse() == u) return n;
                if (n->getNextOccurrence() == node) break;
            }
            return nullptr;
        });
}

std::shared_ptr<Identifier> Identifier::isInFunction() {
    return std::make_shared<IsInFunction<Identifier>>(shared_from_this());
}

std::shared_ptr<Identifier> Identifier::notOtherKnownInputs() {
    return std::make_shared<NotOtherKnownInputs>(shared_from_this());
}

}  // namespace ca::rulesystem
