// The constant values an expression of the syntax tree can have: literals,
// parentheses, unary plus and minus and function handles folded, identifiers
// followed to the full assignments that reach them, Unknown for the rest.
// Results are cached in the tree's expression nodes.
#pragma once

#include <memory>
#include <set>
#include <unordered_set>

#include "analyses/flow/TypeValue.hpp"
#include "analyses/flow/UseDefinitionAnalysis.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::nameresolution {
class IdUseAnalysis;
}

namespace ca::typevalue {

using ValueSet = std::set<ca::core::TypeValue>;
// Expressions under evaluation, by address.
using VisitedSet = std::unordered_set<ca::astapi::Expression const*>;

class TypeValueAnalysis {
public:
    TypeValueAnalysis(std::shared_ptr<ca::usedef::UseDefinitionAnalysis> useDefinition,
                      std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses);

    // The values of the expression, computed once and cached in its node. An
    // evaluation that runs into a cycle of definitions (a return to an
    // expression still under evaluation) gives an empty set, which is not
    // cached; inside a definition that reaches the use from later in the text
    // the cut stands as Unknown.
    ValueSet getValues(ca::astapi::Expression const& e) const;
    // Whether the values of the expression mean anything: not for a name the
    // builder took up as a plain name, an Identifier that no earlier
    // assignment can reach, or the target of an assignment.
    bool isValidForGetValues(ca::astapi::Expression const& e) const;

    // The expression that sets id (see UseDefinitionAnalysis::getSetter).
    ca::astapi::Expression const& getSetterWithAnyUseIfNoPartial(ca::astapi::Identifier const& id) const;
    ca::astapi::Expression const& getSetterWithAnyIgnorePartial(ca::astapi::Identifier const& id) const;
    ca::astapi::Expression const& getSetterWithSingleUse(ca::astapi::Identifier const& id) const;

private:
    // One evaluation step of e with the expressions visited so far.
    ValueSet getValuesImpl(ca::astapi::Expression const& e, VisitedSet& visited) const;

    std::shared_ptr<ca::usedef::UseDefinitionAnalysis> useDefinition_;
    std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses_;
};

}  // namespace ca::typevalue
