#include "vcos/VcosAnalysis.hpp"

#include "core/Accessors.hpp"
#include "vcos/VcosQuery.hpp"

namespace ca::vcos {

VcosAnalysis::VcosAnalysis(ca::core::SymbolTable const&, std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses,
                           std::shared_ptr<VcosAnalyzer const> analyzer, std::u16string const& fileName,
                           ca::core::TreeNode const* root)
    : idUses_(std::move(idUses)), analyzer_(std::move(analyzer)), fileName_(fileName), root_(root) {}

bool VcosAnalysis::isDerivedFrom(ca::core::TreeNode const* classdef, std::u16string const& className) const {
    if (classdef == nullptr || !classdef->is(TKIND::CLASSDEF)) return false;
    return ca::core::classdef::getSuperclasses(classdef).count(className) != 0;
}

}  // namespace ca::vcos
