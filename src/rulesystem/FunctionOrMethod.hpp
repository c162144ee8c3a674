// The entity of filters that yield function definitions and declarations.
#pragma once

#include <memory>

#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

class Identifier;

class FunctionOrMethod : public virtual Filter, public std::enable_shared_from_this<FunctionOrMethod> {
public:
    void start(CodeLookup& lookup) override;  // caches nothing
    bool acceptsNode(const ca::core::TreeNode* node) const override;  // FUNCTION, PROTO

    std::shared_ptr<FunctionOrMethod> where(NodePredicate predicate);

    // The name node of each FUNCTION or PROTO.
    std::shared_ptr<Identifier> getName();
    // The definitions whose last input is varargin.
    std::shared_ptr<FunctionOrMethod> hasInputWithVarargin();
    // The definitions whose last output is varargout.
    std::shared_ptr<FunctionOrMethod> hasOutputWithVarargout();
};

}  // namespace ca::rulesystem
