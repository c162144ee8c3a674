#include "nameresolution/CoreSymbolTable.hpp"

namespace ca::core {

SymbolTable::SymbolTable(ca::utils::CodeManager const* code, ca::core::ParamNameList const* params)
    : code_(code), params_(params) {
    reset();
}

void SymbolTable::reset() {
    records_.assign(1, SymbolRecord{});
    diagnostics_.clear();
    fileType_ = ca::FileType::Undetermined;
}

void SymbolTable::resolveNames(TreeNode*) {}

std::uint32_t SymbolTable::findInScope(ca::utils::StringReference name, std::uint32_t scope) const {
    for (std::uint32_t i = 1; i < records_.size(); ++i) {
        SymbolRecord const& r = records_[i];
        if (r.P == scope && !isNull(r.head) && r.name.compare(name) == 0) return i;
    }
    return kNoSymbol;
}

bool SymbolTable::isFunctionName(TreeNode const* node) const {
    if (!node->is(TKIND::ID) || node->getValue() == 0 || node->getValue() >= records_.size()) return false;
    clue::Clue c = records_[node->getValue()].clue;
    // Ambiguous names only exist once linking is built; then the caller
    // parameters decide.
    return c == clue::Fd || c == clue::Fu;
}

void SymbolTable::markExtrinsicSymbols(TreeNode*, std::uint32_t) {}

}  // namespace ca::core
