// The entity of filters that yield property declarations.
#pragma once

#include <memory>

#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

class Property : public virtual Filter, public std::enable_shared_from_this<Property> {
public:
    void start(CodeLookup& lookup) override;  // caches nothing
    // An EQUALS node directly under a PROPERTIES block.
    bool acceptsNode(const ca::core::TreeNode* node) const override;

    std::shared_ptr<Property> where(NodePredicate predicate);
};

}  // namespace ca::rulesystem
