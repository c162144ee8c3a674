// The analysis object of one file: runs the engine once, then holds the
// syntax tree, a private copy of the source and line map, and the analyses
// carried over to the syntax tree. It refers to nothing inside the engine
// afterwards, so it outlives the engine and the analyzer.
#pragma once

#include <memory>

#include "analyses/callresolution/CallResolutionAnalysis.hpp"
#include "analyses/flow/ContextAnalysis.hpp"
#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "analyses/flow/TypeValueAnalysis.hpp"
#include "analyses/flow/UseDefinitionAnalysis.hpp"
#include "ast/AST.hpp"
#include "core/CodeManager.hpp"
#include "nameresolution/IdUseAnalysis.hpp"
#include "nameresolution/SymbolTable.hpp"
#include "platform/analysis/Analysis.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "vcos/VcosAnalysis.hpp"
#include "vcos/VcosQuery.hpp"

// Only a pointer to the engine appears in this header, so the declaration is enough; the source
// file includes the full type.
class VLNT;

namespace ca::codegeneration {
// Named here only as the target of a shared_ptr, so users of this header do not depend on the full
// definition.
class CodeGenerationAnalysis;
}

namespace ca::clients {

// Const methods may still build and store an analysis, so const here means that the answers do not
// change, not that no member is written. Objects are handed out either as references, valid while
// this object holds them, or as shared pointers that callers can keep.
class AnalysisImpl : public ca::Analysis {
public:
    // Runs the engine; a failed run throws ca::InvalidAnalysisException.
    AnalysisImpl(VLNT* engine, ca::CodeInput const& input, ca::AnalysisOptions const& options);
    ~AnalysisImpl() override;
    // A copy would share the tree and the analyses already built through their pointers, but fill
    // its own slots for those built later.
    AnalysisImpl(AnalysisImpl const&) = delete;
    AnalysisImpl& operator=(AnalysisImpl const&) = delete;

    bool hasTreeError() const override { return treeError_; }
    bool hasBlockStructureError() const override { return blockStructureError_; }
    CommentRange getComments() const override;
    std::pair<std::uint32_t, std::uint32_t> getLineColumn(std::uint32_t position) const override;
    std::uint32_t getSourcePosition(std::pair<std::uint32_t, std::uint32_t> lineColumn) const override;
    // The reference lives only as long as the analysis does; getUseDefinitionAnalysisImpl gives a
    // pointer that keeps it alive.
    ca::UseDefinitionAnalysis const& getUseDefinitionAnalysis() const override { return *useDefinition_; }
    // The options take effect only on the first call; later calls return the same object whatever
    // they pass.
    std::shared_ptr<ca::UnresolvedNameAnalysis> getUnresolvedNameAnalysis(
        ca::UnresolvedNameAnalysisOptions options) const override;
    std::shared_ptr<ca::CyclomaticAnalysis> getCyclomaticAnalysis() const override;
    ca::FileType getFileType() const override;
    std::u16string printTree(ca::astapi::Node const& node, ca::IncludeComments comments) const override;
    std::u16string printTree(ca::IncludeComments comments) const override;
    std::u16string printSourceCode(ca::astapi::Node const& node) const override;
    std::u16string printSourceCode(std::uint32_t first, std::uint32_t last) const override;
    std::u16string getInputSourceCode() override;
    // Refers into ast_. A caller that keeps nodes beyond the life of this object should also hold
    // the pointer from getAST.
    ca::astapi::Program const& getTreeRoot() const override { return ast_->getRoot(); }
    ca::SymbolTable const& getSymbolTable() const override { return *symbolTable_; }
    // Depends on both the file type and the first body item, so a script that contains functions
    // gives no value.
    std::optional<std::reference_wrapper<ca::astapi::Function const>> getMainFunction() const override;
    std::optional<std::reference_wrapper<ca::astapi::Classdef const>> getMainClassdef() const override;
    std::vector<ca::astapi::Function const*> getLocalFunctions() const override;
    std::vector<ca::astapi::Statement const*> getScript() const override;
    std::u16string getMainFunctionName() const override;
    std::u16string getMainClassdefName() const override;
    std::vector<std::u16string> getLocalFunctionNames() const override;
    // Maps the line and column to a position first, then asks the overload below.
    ca::Scope getEnclosingScope(std::uint32_t line, std::uint32_t column) const override;
    ca::Scope getEnclosingScope(std::uint32_t position) const override;
    // Judged by the body of the tree, not by the length of the source text.
    bool isEmpty() const override { return ast_->getRoot().getBody().empty(); }

    // Analyses built on first request, each under its timer, and cached.
    std::shared_ptr<ca::callresolution::CallResolutionAnalysis> getCallResolutionAnalysis() const;
    // Built under the timer "Type Value Analysis"; with the options' flag to
    // compute all values, every expression's values are computed with it.
    std::shared_ptr<ca::typevalue::TypeValueAnalysis> getTypeValueAnalysis() const;
    std::shared_ptr<ca::codegeneration::CodeGenerationAnalysis> getCodeGenerationAnalysis() const;

    std::shared_ptr<ca::ast::AST> getAST() const { return ast_; }
    ca::AnalysisOptions getAnalysisOptions() const { return options_; }
    std::shared_ptr<ca::context::ContextAnalysis> getContextAnalysis() const { return contexts_; }
    std::shared_ptr<ca::nameresolution::IdUseAnalysis> getIdUseAnalysis() const { return idUses_; }
    std::shared_ptr<ca::nameresolution::SymbolTable> getSymbolTableImpl() const { return symbolTable_; }
    std::shared_ptr<ca::usedef::UseDefinitionAnalysis> getUseDefinitionAnalysisImpl() const { return useDefinition_; }
    // Null when the engine counted no nodes or had no such analysis, so check it before use; the
    // same goes for getVcosAnalysis.
    std::shared_ptr<ca::reachability::ReachabilityAnalysis> getReachabilityAnalysis() const { return reachability_; }
    std::shared_ptr<ca::vcos::VcosAnalysis> getVcosAnalysis() const { return vcos_; }
    std::shared_ptr<ca::vcos::VcosAnalyzer const> getVcosAnalyzer() const { return vcosAnalyzer_; }
    ca::astapi::LineColumnMap const& getLineColumnMap() const { return *lines_; }

private:
    // Decides in the getters whether all values are computed and which code generation support is
    // passed on.
    ca::AnalysisOptions options_;
    std::shared_ptr<ca::ast::AST> ast_;
    std::shared_ptr<ca::utils::CodeManager> code_;
    std::shared_ptr<ca::nameresolution::SymbolTable> symbolTable_;
    std::shared_ptr<ca::usedef::UseDefinitionAnalysis> useDefinition_;
    // Filled before symbolTable_ and useDefinition_, which are declared above it. That works
    // because these members are assigned in the constructor's body, where declaration order plays
    // no part.
    std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses_;
    std::shared_ptr<ca::context::ContextAnalysis> contexts_;
    std::shared_ptr<ca::reachability::ReachabilityAnalysis> reachability_;
    std::shared_ptr<ca::vcos::VcosAnalysis> vcos_;
    // Allocated in the initializer list, so it is never null when the constructor's body copies
    // the engine's map into it.
    std::shared_ptr<ca::astapi::LineColumnMap> lines_;
    std::shared_ptr<ca::vcos::VcosAnalyzer const> vcosAnalyzer_;
    // Built on first request.
    mutable std::shared_ptr<ca::callresolution::CallResolutionAnalysis> callResolution_;
    // Null means not built yet, as for the other mutable members. Each is assigned once and then
    // reused, so repeated calls return the same object.
    mutable std::shared_ptr<ca::typevalue::TypeValueAnalysis> typeValue_;
    mutable std::shared_ptr<ca::codegeneration::CodeGenerationAnalysis> codeGeneration_;
    mutable std::shared_ptr<ca::CyclomaticAnalysis> cyclomatic_;
    // Made from the options of the first request, which are not part of any key, so there is one
    // result per object.
    mutable std::shared_ptr<ca::UnresolvedNameAnalysis> unresolvedNames_;
    // Copied from the engine during construction and not changed afterwards, like the flag below.
    bool treeError_ = false;
    bool blockStructureError_ = false;
};

}  // namespace ca::clients
