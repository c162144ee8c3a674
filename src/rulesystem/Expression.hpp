// The entity of filters that yield expression nodes.
#pragma once

#include <memory>

#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::context {
class ContextAnalysis;
}

namespace ca::rulesystem {

class Expression : public virtual Filter, public std::enable_shared_from_this<Expression> {
public:
    // Keeps the file's context analysis.
    void start(CodeLookup& lookup) override;
    // The operator, operand, literal, call and index kinds, and the ignored
    // placeholder.
    bool acceptsNode(const ca::core::TreeNode* node) const override;

    std::shared_ptr<Expression> where(NodePredicate predicate);

    // Null until the first start.
    const std::shared_ptr<ca::context::ContextAnalysis>& getContextAnalysis() const { return contexts_; }

private:
    std::shared_ptr<ca::context::ContextAnalysis> contexts_;
};

}  // namespace ca::rulesystem
