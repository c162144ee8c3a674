#include "nameresolution/IdUseAnalysis.hpp"

#include "ast/TreeBuilder.hpp"

namespace ca::nameresolution {

void IdUseAnalysis::updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                                ca::astapi::Program const& program) {
    program_ = &program;
    for (ca::core::TreeNode const* n : nodes) {
        if (!n->is(TKIND::ID)) continue;
        if (ca::astapi::Identifier const* id = builder.getIdentifier(n)) ca::ast::impl(*id).idUse = n->getIdUse();
    }
}

ca::core::idUse::IdUse IdUseAnalysis::getIdUse(ca::astapi::Identifier const& id) const {
    return ca::ast::impl(id).idUse;
}

bool IdUseAnalysis::isMethodDefinitionOrDeclaration(ca::astapi::Identifier const& id) const {
    return getIdUse(id) == ca::core::idUse::MethDef;
}

bool IdUseAnalysis::isPropertyDefinition(ca::astapi::Identifier const& id) const {
    return getIdUse(id) == ca::core::idUse::PropDef;
}

}  // namespace ca::nameresolution
