// The query methods of the Property entity.
#include <algorithm>

#include "core/Accessors.hpp"
#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/Identifier.hpp"
#include "rulesystem/Property.hpp"

namespace ca::rulesystem {

using ca::core::TreeNode;

namespace {

template <class Test>
std::shared_ptr<Property> keepWhen(std::shared_ptr<Property> source, Test test) {
    // Turns a yes or no test into a node condition: the property itself when it passes, null to
    // drop it.
    return std::make_shared<FilterWithCondition<Property>>(
        std::move(source), [test = std::move(test)](const TreeNode* p) { return test(p) ? p : nullptr; });
}

// Whether the block of the property gives the attribute the value.
bool blockGivesAttribute(const TreeNode* property, ca::core::IdKey attribute, bool value) {
    // Relies on the property lying directly under its PROPERTIES block, as Property::acceptsNode
    // demands; the attributes belong to that parent.
    const TreeNode* attributes = ca::core::propertiesBlock::getAttributes(property->getParent());
    // With no attribute list the attribute counts as false, so only a query for false matches.
    if (attributes->isNull()) return !value;
    bool found = false;
    for (const TreeNode* a = ca::core::attributes::getFirstAttribute(attributes); !a->isNull(); a = a->getNext()) {
        if (ca::core::attribute::getName(a)->getIdKey() != attribute) continue;
        // Set before the value is looked at, so an attribute whose value is undecided does not
        // fall back to the default of false at the end.
        found = true;
        auto const v = ca::core::attribute::getLogicalValue(a);
        // One fitting occurrence is enough: an attribute written once as true and once as false
        // matches both queries.
        if (!ca::core::isUndecidedLogicalValue(v) && v.isTrue() == value) return true;
    }
    return !found && !value;
}

}  // namespace

std::shared_ptr<Identifier> Property::getName() {
    // Moves from the property to its name node, so later filters in the chain test the identifier.
    return std::make_shared<FilterWithCondition<Identifier>>(
        shared_from_this(), [](const TreeNode* p) -> const TreeNode* { return ca::core::property::getName(p); });
}

std::shared_ptr<Property> Property::isDataType(const std::vector<ca::core::DataType>& types) {
    // The list is copied into the test, so the caller's vector may go away; an empty list keeps no
    // property.
    return keepWhen(shared_from_this(), [types](const TreeNode* p) {
        auto const type = ca::core::property::getName(p)->getDataType();
        return std::find(types.begin(), types.end(), type) != types.end();
    });
}

std::shared_ptr<Property> Property::isInitialized() {
    // A missing default value is the null node rather than a null pointer, hence isNull.
    return keepWhen(shared_from_this(),
                    [](const TreeNode* p) { return !ca::core::property::getDefaultValue(p)->isNull(); });
}

std::shared_ptr<Property> Property::withLogicalAttributeAndValue(ca::core::IdKey attribute, bool value) {
    return keepWhen(shared_from_this(),
                    [attribute, value](const TreeNode* p) { return blockGivesAttribute(p, attribute, value); });
}

}  // namespace ca::rulesystem
