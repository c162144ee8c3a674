// Conditions on the code-generation target: which targets a test of
// forge.target holds under, recognised by shape and by call resolution.
#pragma once

#include <memory>
#include <utility>

#include "analyses/callresolution/CallResolutionAnalysis.hpp"
#include "analyses/codegeneration/Lattice.hpp"

namespace ca::codegeneration {

// The targets under which a condition holds and those under which it does not.
struct TargetConditionLattices {
    Lattice whenTrue;
    Lattice whenFalse;

    void swap() { std::swap(whenTrue, whenFalse); }
};

using CallResolutionPtr = std::shared_ptr<ca::callresolution::CallResolutionAnalysis>;

// The node is a possible call under the name.
bool isCallTo(CallResolutionPtr const& calls, ca::astapi::Node const& node, ca::astapi::StringId const& name);
// A number literal equal to one (no imaginary one), or a call of true.
bool isTrueLiteral(ca::astapi::Expression const& node, CallResolutionPtr const& calls);
// A number literal equal to zero (an imaginary zero too), or a call of false.
bool isFalseLiteral(ca::astapi::Expression const& node, CallResolutionPtr const& calls);

// The targets under which a single target query is true; unknown when the
// expression is no query it recognises.
Lattice evaluateTargetQuery(Universe universe, ca::astapi::Expression const& node, CallResolutionPtr const& calls);
// Both sets of a condition through &&, &, ||, |, ==, ~=, ~ and parentheses;
// (unknown, unknown) where nothing is known. Walks on an explicit stack.
TargetConditionLattices evaluateTargetCondition(Universe universe, ca::astapi::Expression const& node,
                                                CallResolutionPtr const& calls);

}  // namespace ca::codegeneration
