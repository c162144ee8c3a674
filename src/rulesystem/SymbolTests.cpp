// Tests of an identifier's symbol record that the filters share.
#include "rulesystem/SymbolTests.hpp"

#include "nameresolution/CoreSymbolTable.hpp"

namespace ca::rulesystem {

// Uses an ID node's value as an index into the symbol table and builds the variable test on that
// lookup, so a node without a record is no variable rather than an error.
const ca::core::SymbolRecord* findSymbolRecord(const ca::core::SymbolTable* symbols,
                                               const ca::core::TreeNode* node) {
    if (symbols == nullptr || node == nullptr || node->getKind() != ca::core::TKIND::ID) return nullptr;
    auto const index = node->getValue();
    // Valid indices end one below the count: with 5 records, 4 is accepted and 5 gives null.
    if (index == 0 || index >= symbols->getRecordCount()) return nullptr;
    return &symbols->getRecord(index);
}

bool isVariableIdentifier(const ca::core::SymbolTable* symbols, const ca::core::TreeNode* node) {
    const ca::core::SymbolRecord* record = findSymbolRecord(symbols, node);
    if (record == nullptr) return false;
    auto const c = record->clue;
    return c == ca::core::clue::Vd || c == ca::core::clue::Va || c == ca::core::clue::Vu;
}

}  // namespace ca::rulesystem
