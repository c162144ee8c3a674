// The class-system annotations of a file.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "core/NodeEnums.hpp"
#include "core/TreeNode.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca::core {
class SymbolTable;
}
namespace ca::nameresolution {
class IdUseAnalysis;
class SymbolTable;
}
namespace ca::ast {
class TreeBuilder;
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

    // Brings the identifier uses onto the syntax tree when they are not there
    // yet, then writes the annotation sets of Identifier and Attribute nodes.
    void updateToAST(std::span<ca::core::TreeNode* const> nodes, ca::ast::TreeBuilder const& builder,
                     ca::astapi::Program const& program, std::shared_ptr<ca::nameresolution::SymbolTable> symbols);
    bool hasASTSupport() const { return updated_; }
    // Whether the core node carries the annotation; a node outside the
    // annotation table answers false. No annotation is computed yet.
    bool hasAnnotation(ca::core::TreeNode const* node, ca::core::VcosAnnotation annotation) const;
    // FatalInternalException before updateToAST.
    ca::core::VcosAnnotationSet getAnnotation(ca::astapi::Identifier const& id) const;
    ca::core::VcosAnnotationSet getAnnotation(ca::astapi::Attribute const& attribute) const;

    std::shared_ptr<VcosAnalyzer const> const& getAnalyzer() const { return analyzer_; }
    std::u16string const& getFileName() const { return fileName_; }

private:
    std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses_;
    std::shared_ptr<VcosAnalyzer const> analyzer_;
    std::u16string fileName_;
    ca::core::TreeNode const* root_;
    bool updated_ = false;
};

}  // namespace ca::vcos
