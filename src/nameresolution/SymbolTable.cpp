#include "nameresolution/SymbolTable.hpp"

#include "ast/TreeBuilder.hpp"
#include "platform/base/Exception.hpp"

namespace ca::nameresolution {

SymbolTable::SymbolTable(ca::core::SymbolTable const* core, std::shared_ptr<IdUseAnalysis> idUses)
    : idUses_(std::move(idUses)) {
    if (core == nullptr) return;
    for (std::uint32_t i = 1; i < core->getRecordCount(); ++i) {
        ca::core::SymbolRecord const& r = core->getRecord(i);
        entries_.push_back(std::make_unique<SymbolTableEntry>(i, r.name.str(), r.clue));
    }
}

void SymbolTable::updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                              ca::astapi::Program const&) {
    for (ca::core::TreeNode const* n : nodes) {
        if (!n->is(TKIND::ID)) continue;
        std::uint32_t const s = n->getValue();
        if (s == 0 || s > entries_.size()) continue;
        if (ca::astapi::Identifier const* id = builder.getIdentifier(n)) ca::ast::impl(*id).symbol = entries_[s - 1].get();
    }
    bound_ = true;
}

SymbolTableEntry const* SymbolTable::getSymbol(ca::astapi::Identifier const& id) const {
    if (!bound_) throw ca::utils::FatalInternalException();
    return ca::ast::impl(id).symbol;
}

}  // namespace ca::nameresolution
