// The host's interface of the use-definition links of a syntax tree: which
// Identifiers define a variable, and which definitions reach a use.
#pragma once

#include "platform/astapi/Tree.hpp"

namespace ca {

class UseDefinitionAnalysis {
public:
    UseDefinitionAnalysis() = default;
    UseDefinitionAnalysis(UseDefinitionAnalysis const&) = delete;
    UseDefinitionAnalysis& operator=(UseDefinitionAnalysis const&) = delete;
    virtual ~UseDefinitionAnalysis() = default;

    // Whether the Identifier defines its variable (assignment, input, loop
    // variable, declaration and the like).
    virtual bool isDefinition(ca::astapi::Identifier const& id) const = 0;
    // The Identifiers whose definitions reach this one; empty for none.
    virtual lf::astapi::Range<ca::astapi::Identifier const> getDefinitions(ca::astapi::Identifier const& id) const = 0;
};

}  // namespace ca
