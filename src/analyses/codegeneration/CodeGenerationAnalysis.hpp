// Code-generation readiness of one file: under which targets each node is
// reached, whether it is meant for code generation, its code-generation
// context, and the names each scope declares extrinsic.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analyses/callresolution/CallResolutionAnalysis.hpp"
#include "analyses/codegeneration/ExtrinsicDeclarations.hpp"
#include "analyses/codegeneration/Lattice.hpp"
#include "platform/analysis/CodeGenerationSupport.hpp"
#include "vcos/VcosAnalyzer.hpp"

namespace ca::codegeneration {

class CodeGenerationAnalysis {
public:
    // Collects the extrinsic declarations; when the support asks for code
    // generation, walks the tree for the target sets and asks for the class
    // answer. The symbol table and the values are not kept.
    CodeGenerationAnalysis(ca::astapi::Program const& program, std::shared_ptr<ca::CodeGenerationSupport> support,
                           std::shared_ptr<ca::nameresolution::SymbolTable> symbols,
                           std::shared_ptr<ca::typevalue::TypeValueAnalysis> values,
                           std::shared_ptr<ca::callresolution::CallResolutionAnalysis> calls,
                           std::shared_ptr<ca::vcos::VcosAnalyzer const> classes);

    // The node's set is neither the language's own target alone nor empty.
    bool isCodeGen(ca::astapi::Node const& node) const;
    ca::CodeGenerationContext getCodeGenerationContext(ca::astapi::Node const& node) const;
    ca::CodeGenerationContext getCodeGenerationContext(ca::callresolution::Call const& call) const;
    // The names declared in exactly that scope node; none for another node.
    std::vector<std::u16string> getExtrinsicDeclarations(ca::astapi::Node const& node) const;
    // The node's printed text is a name its nearest enclosing scope declares.
    bool isExtrinsic(ca::astapi::Node const& node) const;

private:
    Lattice getLattice(ca::astapi::Node const& node) const;

    std::shared_ptr<ca::CodeGenerationSupport> support;
    std::shared_ptr<ca::callresolution::CallResolutionAnalysis> callResolution;
    std::shared_ptr<ca::vcos::VcosAnalyzer const> classes;
    // The support's targets; every lattice of the analysis shares this list.
    Universe universe;
    std::unordered_map<ca::astapi::Node const*, Lattice> lattices;
    bool classForCodeGen = false;
    ExtrinsicDeclarationMap extrinsicDeclarations;
};

}  // namespace ca::codegeneration
