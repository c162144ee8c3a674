// Tests of an identifier's symbol record that the filters share.
#pragma once

#include "core/TreeNode.hpp"

namespace ca::core {
class SymbolTable;
struct SymbolRecord;
}  // namespace ca::core

namespace ca::rulesystem {

// The record of an ID node, when its value names one of the table's
// records; null for any other node, for value 0 (not linked) and without a
// table.
const ca::core::SymbolRecord* findSymbolRecord(const ca::core::SymbolTable* symbols,
                                               const ca::core::TreeNode* node);
// An ID node with a record whose Clue is Vd, Va or Vu.
bool isVariableIdentifier(const ca::core::SymbolTable* symbols, const ca::core::TreeNode* node);

}  // namespace ca::rulesystem
