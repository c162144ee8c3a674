// The two call sources over the code lookup's lists.
#include "rulesystem/FunctionCallSources.hpp"

#include <span>

#include "core/TreeUtils.hpp"
#include "rulesystem/CodeLookup.hpp"
#include "rulesystem/SymbolTests.hpp"

namespace ca::rulesystem {

using ca::core::TreeNode;

void FunctionCallWithIdKey::start(CodeLookup& lookup) {
    FunctionCall::start(lookup);
    FilterState& s = state();
    NodeListRange const range = lookup.getFunctionCalls(key);
    s.position = range.begin();
    s.end = range.end();
    s.current = nullptr;
}

const TreeNode* FunctionCallWithIdKey::next() {
    FilterState& s = state();
    if (s.position == s.end) return s.current = nullptr;
    // The rules read a call's name and arguments, and the calls of a key lie
    // far apart: ask for the calls ahead, then, once they are in, for the
    // nodes their links lead to.
    constexpr std::ptrdiff_t kAhead = 16;
    constexpr std::ptrdiff_t kLinksAhead = 8;
    if (s.end - s.position > kAhead) {
        ca::core::walk::prefetchNode(s.position[kAhead]);
        const TreeNode* const linked = s.position[kLinksAhead];
        ca::core::walk::prefetchNode(linked->getLeft());
        ca::core::walk::prefetchNode(linked->getRight());
    }
    return s.current = *s.position++;
}

bool FunctionCallWithIdKey::addSourceLists(std::vector<SourceList>& lists) const {
    lists.push_back({LookupList::Calls, key});
    return true;
}

void FunctionCallWithDottedIdKey::start(CodeLookup& lookup) {
    FunctionCall::start(lookup);
    FilterState& s = state();
    s.lookup = &lookup;
    s.position = s.end = nullptr;
    if (!dottedName.empty()) {
        NodeListRange const range = lookup.getFieldReferences(dottedName.back());
        s.position = range.begin();
        s.end = range.end();
    }
    s.current = nullptr;
}

const TreeNode* FunctionCallWithDottedIdKey::next() {
    FilterState& s = state();
    const ca::core::SymbolTable* const symbols = s.lookup != nullptr ? s.lookup->getSymbolTable() : nullptr;
    while (s.position != s.end) {
        const TreeNode* candidate = *s.position++;
        if (!ca::core::isStructFieldChain(candidate, std::span<const ca::core::IdKey>(dottedName))) continue;
        // The head must be an identifier with a record: its Clue is read only
        // then, and a head without one is not taken for a package name.
        const TreeNode* head = candidate->getLastLeftDescendant();
        if (findSymbolRecord(symbols, head) == nullptr || isVariableIdentifier(symbols, head)) continue;
        return s.current = candidate;
    }
    return s.current = nullptr;
}

// An empty name reads nothing.
bool FunctionCallWithDottedIdKey::addSourceLists(std::vector<SourceList>& lists) const {
    if (!dottedName.empty()) lists.push_back({LookupList::FieldReferences, dottedName.back()});
    return true;
}

}  // namespace ca::rulesystem
