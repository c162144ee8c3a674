// The entity of filters that yield property declarations.
#pragma once

#include <memory>
#include <vector>

#include "core/IdKey.hpp"
#include "core/NodeEnums.hpp"
#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

class Identifier;

class Property : public virtual Filter, public std::enable_shared_from_this<Property> {
public:
    void start(CodeLookup& lookup) override;  // caches nothing
    // An EQUALS node directly under a PROPERTIES block.
    bool acceptsNode(const ca::core::TreeNode* node) const override;

    std::shared_ptr<Property> where(NodePredicate predicate);

    // The name identifier of each property (x of "x (1,1) double = 0").
    std::shared_ptr<Identifier> getName();
    // The properties whose name node carries one of the data types.
    std::shared_ptr<Property> isDataType(const std::vector<ca::core::DataType>& types);
    // The properties with a default value.
    std::shared_ptr<Property> isInitialized();
    // The properties whose block gives the attribute the value: an attribute
    // not written counts as false, one written without value as true, and
    // one whose value is neither true nor false matches neither.
    std::shared_ptr<Property> withLogicalAttributeAndValue(ca::core::IdKey attribute, bool value);
};

}  // namespace ca::rulesystem
