#include "analyses/flow/UseDefinitionAnalysis.hpp"

#include "nameresolution/IdUseAnalysis.hpp"
#include "nameresolution/SymbolTable.hpp"

namespace ca::usedef {

UseDefinitionAnalysis::UseDefinitionAnalysis(std::span<ca::core::TreeNode* const>, ca::ast::NodeFactory&,
                                             ca::ast::TreeBuilder const&, ca::astapi::Program const& program,
                                             std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses,
                                             std::shared_ptr<ca::nameresolution::SymbolTable> symbols)
    : program_(program), idUses_(std::move(idUses)), symbols_(std::move(symbols)) {}

}  // namespace ca::usedef
