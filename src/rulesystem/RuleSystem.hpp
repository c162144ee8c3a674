// The tree queries of the messaging rules and the lookup they run over.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/ParamNameList.hpp"
#include "core/TreeNode.hpp"

namespace ca::core {
class SymbolTable;
}
namespace ca::context {
class ContextAnalysis;
}
namespace ca::vcos {
class VcosAnalysis;
class VcosAnalyzer;
}

namespace ca::rulesystem {

// What the rules may ask about the file.
class CodeLookup {
public:
    virtual ~CodeLookup() = default;
    virtual ca::core::TreeNode const* getRoot() const = 0;
    virtual ca::core::SymbolTable const* getSymbolTable() const = 0;
    virtual bool getEmbeddedOutputs() const = 0;
};

class CodeLookupImpl : public CodeLookup {
public:
    CodeLookupImpl(ca::core::TreeNode const* root, ca::core::SymbolTable const* symbols,
                   std::shared_ptr<ca::context::ContextAnalysis> contexts,
                   std::shared_ptr<ca::vcos::VcosAnalysis> vcos, bool embeddedOutputs, ca::core::ParamNameList params,
                   ca::vcos::VcosAnalyzer const* analyzer);

    ca::core::TreeNode const* getRoot() const override { return root_; }
    ca::core::SymbolTable const* getSymbolTable() const override { return symbols_; }
    bool getEmbeddedOutputs() const override { return embeddedOutputs_; }
    ca::core::ParamNameList const& getParams() const { return params_; }

private:
    ca::core::TreeNode const* root_;
    ca::core::SymbolTable const* symbols_;
    std::shared_ptr<ca::context::ContextAnalysis> contexts_;
    std::shared_ptr<ca::vcos::VcosAnalysis> vcos_;
    bool embeddedOutputs_;
    ca::core::ParamNameList params_;
    [[maybe_unused]] ca::vcos::VcosAnalyzer const* analyzer_;  // for the rules' queries, not built yet
};

// One tree query: the nodes of the file that it matches, in order.
class Filter {
public:
    virtual ~Filter() = default;
    virtual std::vector<ca::core::TreeNode const*> run(CodeLookup const& lookup) const = 0;
};

// One registered rule: its query and the action run on each match.
struct Rule {
    std::shared_ptr<Filter> filter;
    std::function<void(CodeLookup const&, ca::core::TreeNode const*)> action;
};

using RuleList = std::vector<std::unique_ptr<Rule>>;

}  // namespace ca::rulesystem
