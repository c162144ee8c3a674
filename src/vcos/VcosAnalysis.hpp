// The class-system annotations of a file.
#pragma once

#include <memory>
#include <string>

#include "core/TreeNode.hpp"

namespace ca::core {
class SymbolTable;
}
namespace ca::nameresolution {
class IdUseAnalysis;
}

namespace ca::vcos {

class VcosAnalyzer;

class VcosAnalysis {
public:
    // The annotations are not computed yet: no node gets one.
    VcosAnalysis(ca::core::SymbolTable const& symbols, std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses,
                 std::shared_ptr<VcosAnalyzer const> analyzer, std::u16string const& fileName,
                 ca::core::TreeNode const* root);

    // Whether the class that classdef defines names the class among the
    // superclasses written after its "<".
    bool isDerivedFrom(ca::core::TreeNode const* classdef, std::u16string const& className) const;

    std::shared_ptr<VcosAnalyzer const> const& getAnalyzer() const { return analyzer_; }
    std::u16string const& getFileName() const { return fileName_; }

private:
    std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses_;
    std::shared_ptr<VcosAnalyzer const> analyzer_;
    std::u16string fileName_;
    ca::core::TreeNode const* root_;
};

}  // namespace ca::vcos
