// The entity of filters that yield class definitions (CLASSDEF nodes).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/IdKey.hpp"

#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::vcos {
class VcosAnalysis;
class VcosAnalyzer;
}  // namespace ca::vcos

namespace ca::rulesystem {

class FunctionOrMethod;
class Identifier;
class Property;

class Classdef : public virtual Filter, public std::enable_shared_from_this<Classdef> {
public:
    // Keeps the file's class-system analyzer and analysis.
    void start(CodeLookup& lookup) override;
    bool acceptsNode(const ca::core::TreeNode* node) const override;

    std::shared_ptr<Classdef> where(NodePredicate predicate);

    // The classes that the class-system analysis takes for derived from the
    // class name, as written.
    std::shared_ptr<Classdef> isSubClassOfSuperClass(const std::u16string& name);
    // The superclass expressions of < P & Q & R, left to right.
    std::shared_ptr<Identifier> getAllSuperClasses();
    // The properties of every PROPERTIES block, in source order.
    std::shared_ptr<Property> getAllProperties();
    std::shared_ptr<Property> getPropertiesWithNames(const std::vector<ca::core::IdKey>& names);
    // The first method of that name with protected access; the class is
    // dropped when it has none.
    std::shared_ptr<FunctionOrMethod> getProtectedMethodWithName(ca::core::IdKey name);
    std::shared_ptr<Classdef> doesNotHaveProtectedMethodWithName(ca::core::IdKey name);

    // Null until the first start; the lookup of the file being evaluated
    // owns them.
    const ca::vcos::VcosAnalyzer* getVcosAnalyzer() const;
    ca::vcos::VcosAnalysis* getVcosAnalysis() const;
};

}  // namespace ca::rulesystem
