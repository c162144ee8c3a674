#include "vcos/VcosAnalysis.hpp"

#include "ast/TreeBuilder.hpp"
#include "core/Accessors.hpp"
#include "nameresolution/IdUseAnalysis.hpp"
#include "platform/base/Exception.hpp"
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

bool VcosAnalysis::hasAnnotation(ca::core::TreeNode const*, ca::core::VcosAnnotation) const { return false; }

void VcosAnalysis::updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                               ca::astapi::Program const& program, std::shared_ptr<ca::nameresolution::SymbolTable>) {
    if (idUses_ && !idUses_->hasASTSupport()) idUses_->updateToAST(nodes, builder, program);
    // No annotation is computed yet, so every node keeps its empty set.
    updated_ = true;
}

ca::core::VcosAnnotationSet VcosAnalysis::getAnnotation(ca::astapi::Identifier const& id) const {
    if (!updated_) throw ca::utils::FatalInternalException();
    return ca::ast::impl(id).annotations;
}

ca::core::VcosAnnotationSet VcosAnalysis::getAnnotation(ca::astapi::Attribute const& attribute) const {
    if (!updated_) throw ca::utils::FatalInternalException();
    return ca::ast::impl(attribute).annotations;
}

}  // namespace ca::vcos
