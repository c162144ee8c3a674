// The host's interface of an analysis result and of an analyzer of one file
// at a time, with the interfaces of the analyses an analysis hands out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <boost/variant.hpp>

#include "platform/analysis/AnalysisOptions.hpp"
#include "platform/analysis/CodeInput.hpp"
#include "platform/analysis/FileType.hpp"
#include "platform/analysis/SymbolTable.hpp"
#include "platform/analysis/UnresolvedNameAnalysis.hpp"
#include "platform/analysis/UseDefinitionAnalysis.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca {

// Whether a printed tree carries the file's comments: 0 yes, 1 no.
enum IncludeComments : std::uint32_t { WithComments = 0, WithoutComments = 1 };

// Complexity per function-like unit: a Function, MethodDefinition,
// AnonymousFunction, or the Program of a script. Any other node gives 0.
class CyclomaticAnalysis {
public:
    virtual ~CyclomaticAnalysis() = default;
    virtual unsigned int getMcCabeComplexity(ca::astapi::Node const* node) const = 0;
    // As McCabe, but a switch counts once instead of once per case.
    virtual unsigned int getModifiedComplexity(ca::astapi::Node const* node) const = 0;
};

// An analysis that this library does not build yet was asked for.
class AnalysisNotAvailableException : public std::logic_error {
public:
    explicit AnalysisNotAvailableException(std::string const& what) : std::logic_error(what) {}
};

// The innermost scope that holds a position.
using Scope = boost::variant<ca::astapi::AnonymousFunction const&, ca::astapi::Function const&,
                             ca::astapi::MethodDefinition const&, ca::astapi::MethodDeclaration const&,
                             ca::astapi::Classdef const&, ca::astapi::Program const&>;

// The analysis of one file, as handed to the host.
class Analysis {
public:
    using CommentRange = lf::astapi::Range<ca::astapi::Comment const>;

    virtual ~Analysis() = default;
    virtual bool hasTreeError() const = 0;
    virtual bool hasBlockStructureError() const = 0;
    virtual CommentRange getComments() const = 0;
    virtual std::pair<std::uint32_t, std::uint32_t> getLineColumn(std::uint32_t position) const = 0;
    virtual std::uint32_t getSourcePosition(std::pair<std::uint32_t, std::uint32_t> lineColumn) const = 0;
    virtual UseDefinitionAnalysis const& getUseDefinitionAnalysis() const = 0;
    virtual std::shared_ptr<UnresolvedNameAnalysis> getUnresolvedNameAnalysis(UnresolvedNameAnalysisOptions) const = 0;
    virtual std::shared_ptr<CyclomaticAnalysis> getCyclomaticAnalysis() const = 0;
    virtual FileType getFileType() const = 0;
    virtual std::u16string printTree(ca::astapi::Node const& node, IncludeComments comments) const = 0;
    virtual std::u16string printTree(IncludeComments comments) const = 0;
    virtual std::u16string printSourceCode(ca::astapi::Node const& node) const = 0;
    virtual std::u16string printSourceCode(std::uint32_t first, std::uint32_t last) const = 0;
    virtual std::u16string getInputSourceCode() = 0;
    virtual ca::astapi::Program const& getTreeRoot() const = 0;
    virtual SymbolTable const& getSymbolTable() const = 0;
    virtual std::optional<std::reference_wrapper<ca::astapi::Function const>> getMainFunction() const = 0;
    virtual std::optional<std::reference_wrapper<ca::astapi::Classdef const>> getMainClassdef() const = 0;
    virtual std::vector<ca::astapi::Function const*> getLocalFunctions() const = 0;
    virtual std::vector<ca::astapi::Statement const*> getScript() const = 0;
    virtual std::u16string getMainFunctionName() const = 0;
    virtual std::u16string getMainClassdefName() const = 0;
    virtual std::vector<std::u16string> getLocalFunctionNames() const = 0;
    virtual Scope getEnclosingScope(std::uint32_t line, std::uint32_t column) const = 0;
    virtual Scope getEnclosingScope(std::uint32_t position) const = 0;
    virtual bool isEmpty() const = 0;
};

class SingleFileAnalyzer {
public:
    virtual ~SingleFileAnalyzer() = default;
    virtual std::shared_ptr<Analysis> analyzeCode(std::u16string const& text) = 0;
    virtual std::shared_ptr<Analysis> analyzeFile(std::u16string const& fileName) = 0;
    virtual std::shared_ptr<Analysis> analyze(CodeInput const& input, AnalysisOptions const& options) = 0;
    virtual std::shared_ptr<Analysis> analyze(std::u16string const& text, std::u16string const& fileName,
                                              AnalysisOptions const& options) = 0;
    virtual std::shared_ptr<Analysis> analyzeParsableCode(std::u16string const& text) = 0;
    virtual std::shared_ptr<Analysis> analyzeParsableFile(std::u16string const& fileName) = 0;
};

// A new analyzer of one file at a time, with no host behind its class-path
// query.
std::unique_ptr<SingleFileAnalyzer> createSingleFileAnalyzer();
// The analysis of one file with default options; stays usable on its own.
std::shared_ptr<Analysis> createAnalysis(std::u16string fileName);

}  // namespace ca
