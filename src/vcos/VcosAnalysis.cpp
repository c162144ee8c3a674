#include "vcos/VcosAnalysis.hpp"

#include "vcos/VcosQuery.hpp"

namespace ca::vcos {

VcosAnalysis::VcosAnalysis(ca::core::SymbolTable const&, std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses,
                           std::shared_ptr<VcosAnalyzer const> analyzer, std::u16string const& fileName,
                           ca::core::TreeNode const* root)
    : idUses_(std::move(idUses)), analyzer_(std::move(analyzer)), fileName_(fileName), root_(root) {}

bool VcosAnalysis::isDerivedFrom(ca::core::TreeNode const*, std::u16string const&) const {
    // Superclass lists are read once class-system analysis is built; until
    // then nothing is known to derive from anything.
    return false;
}

}  // namespace ca::vcos
