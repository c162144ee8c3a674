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
    NodeListRange const range = lookup.getFunctionCalls(key);
    position = range.begin();
    end = range.end();
    currentNode = nullptr;
}

const TreeNode* FunctionCallWithIdKey::next() {
    if (position == end) return currentNode = nullptr;
    return currentNode = *position++;
}

bool FunctionCallWithIdKey::addSourceLists(std::vector<SourceList>& lists) const {
    lists.push_back({LookupList::Calls, key});
    return true;
}

void FunctionCallWithDottedIdKey::start(CodeLookup& lookup) {
    FunctionCall::start(lookup);
    position = end = nullptr;
    if (!dottedName.empty()) {
        NodeListRange const range = lookup.getFieldReferences(dottedName.back());
        position = range.begin();
        end = range.end();
    }
    symbols = lookup.getSymbolTable();
    currentNode = nullptr;
}

const TreeNode* FunctionCallWithDottedIdKey::next() {
    while (position != end) {
        const TreeNode* candidate = *position++;
        if (!ca::core::isStructFieldChain(candidate, std::span<const ca::core::IdKey>(dottedName))) continue;
        // The head must be an identifier with a record: its Clue is read only
        // then, and a head without one is not taken for a package name.
        const TreeNode* head = candidate->getLastLeftDescendant();
        if (findSymbolRecord(symbols, head) == nullptr || isVariableIdentifier(symbols, head)) continue;
        return currentNode = candidate;
    }
    return currentNode = nullptr;
}

// An empty name reads nothing.
bool FunctionCallWithDottedIdKey::addSourceLists(std::vector<SourceList>& lists) const {
    if (!dottedName.empty()) lists.push_back({LookupList::FieldReferences, dottedName.back()});
    return true;
}

}  // namespace ca::rulesystem
