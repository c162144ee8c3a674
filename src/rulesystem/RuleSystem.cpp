/*
 * Stores what a code lookup works on and does nothing further: the tree root, symbol table and
 * analyzer are taken as plain pointers without ownership, while the shared analyses and parameter
 * names are moved in.
 */
#include "rulesystem/RuleSystem.hpp"

namespace ca::rulesystem {

CodeLookupImpl::CodeLookupImpl(ca::core::TreeNode const* root, ca::core::SymbolTable const* symbols,
                               std::shared_ptr<ca::context::ContextAnalysis> contexts,
                               std::shared_ptr<ca::vcos::VcosAnalysis> vcos, bool embeddedOutputs,
                               ca::core::ParamNameList params, ca::vcos::VcosAnalyzer const* analyzer)
    : root_(root),
      symbols_(symbols),
      contexts_(std::move(contexts)),
      vcos_(std::move(vcos)),
      embeddedOutputs_(embeddedOutputs),
      params_(std::move(params)),
      analyzer_(analyzer) {}

}  // namespace ca::rulesystem
