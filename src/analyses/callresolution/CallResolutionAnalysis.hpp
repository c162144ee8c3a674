// Call resolution: for every call-like node of the syntax tree, whether it is
// a call and under which name. The answers live in the nodes' call
// information; the analysis only reads them back.
#pragma once

#include <boost/optional.hpp>

#include "analyses/callresolution/Call.hpp"
#include "platform/analysis/SymbolTable.hpp"

namespace ca::callresolution {

// Must not outlive the syntax tree it classified.
class CallResolutionAnalysis {
public:
    // Classifies the whole tree in one walk (children before their node).
    CallResolutionAnalysis(ca::astapi::Program const& program, ca::SymbolTable const& symbols);
    CallResolutionAnalysis(CallResolutionAnalysis const&) = default;
    CallResolutionAnalysis(CallResolutionAnalysis&&) = default;
    CallResolutionAnalysis& operator=(CallResolutionAnalysis const&) { return *this; }
    CallResolutionAnalysis& operator=(CallResolutionAnalysis&&) { return *this; }

    // The node's answer and called name; No and an empty name for a kind
    // without call information.
    Call getCallInfo(ca::astapi::Node const& node) const;
    // The call an Identifier or DotOperation makes or is a direct argument
    // of; FatalInternalException for another kind.
    boost::optional<Call> getClosestCall(ca::astapi::Node const& node) const;
};

}  // namespace ca::callresolution
