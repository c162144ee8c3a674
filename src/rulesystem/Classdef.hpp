// The entity of filters that yield class definitions (CLASSDEF nodes).
#pragma once

#include <memory>

#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::vcos {
class VcosAnalysis;
class VcosAnalyzer;
}  // namespace ca::vcos

namespace ca::rulesystem {

class Classdef : public virtual Filter, public std::enable_shared_from_this<Classdef> {
public:
    // Keeps the file's class-system analyzer and analysis.
    void start(CodeLookup& lookup) override;
    bool acceptsNode(const ca::core::TreeNode* node) const override;

    std::shared_ptr<Classdef> where(NodePredicate predicate);

    // Null until the first start.
    const ca::vcos::VcosAnalyzer* getVcosAnalyzer() const { return analyzer_; }
    const std::shared_ptr<ca::vcos::VcosAnalysis>& getVcosAnalysis() const { return analysis_; }

private:
    const ca::vcos::VcosAnalyzer* analyzer_ = nullptr;
    std::shared_ptr<ca::vcos::VcosAnalysis> analysis_;
};

}  // namespace ca::rulesystem
