// McCabe and modified cyclomatic complexity of every function-like unit of
// one file, counted in one walk over the syntax tree.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/analysis/Analysis.hpp"
#include "platform/analysis/FileType.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::cyclomatic {

using KindCounts = std::unordered_map<lf::astapi::NodeKind, unsigned int>;

class CyclomaticAnalysis : public ca::CyclomaticAnalysis {
public:
    // Counts the whole tree. The Program is a unit only in a script with at
    // least one top-level item; its counts leave out all functions.
    CyclomaticAnalysis(ca::astapi::Program const& program, ca::FileType fileType);
    ~CyclomaticAnalysis() override;
    CyclomaticAnalysis(CyclomaticAnalysis const&);
    CyclomaticAnalysis& operator=(CyclomaticAnalysis const&);

    // The counted kinds of a unit (weight 0 kinds included); empty for any
    // other node, null included.
    KindCounts getCounts(ca::astapi::Node const* node) const;
    unsigned int getMcCabeComplexity(ca::astapi::Node const* node) const override;
    // && and || inside case values count for McCabe only.
    unsigned int getModifiedComplexity(ca::astapi::Node const* node) const override;

private:
    std::unordered_map<ca::astapi::Node const*, std::uint32_t> caseShortCircuitCounts;
    ca::FileType fileType;
    std::unordered_map<ca::astapi::Node const*, KindCounts> counts;
    KindCounts mcCabeWeights;
    KindCounts modifiedWeights;
};

}  // namespace ca::cyclomatic
