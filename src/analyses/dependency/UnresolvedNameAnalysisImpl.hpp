// The unresolved-name analysis of one file: external symbols, possible data
// files (read by functions or assigned to properties), pragmas, string
// arguments of chosen functions, and the keywords parfor and spmd.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/analysis/Analysis.hpp"
#include "platform/analysis/UnresolvedNameAnalysis.hpp"
#include "platform/astapi/Tree.hpp"
#include "platform/base/LineColumnMap.hpp"

namespace ca::nameresolution {
class SymbolTable;
}
namespace ca::typevalue {
class TypeValueAnalysis;
}
namespace ca::callresolution {
class CallResolutionAnalysis;
}
namespace ca::codegeneration {
class CodeGenerationAnalysis;
}

namespace ca::dependency {

class UnresolvedNameCollector;

class UnresolvedNameAnalysisImpl : public ca::UnresolvedNameAnalysis {
public:
    using CommentRange = ca::Analysis::CommentRange;

    // Builds every list in one walk of the program, then the pragmas from
    // the comments. Holds nothing of the tree or the analyses afterwards.
    UnresolvedNameAnalysisImpl(ca::UnresolvedNameAnalysisOptions options, ca::astapi::Program const& program,
                               std::shared_ptr<ca::nameresolution::SymbolTable> symbols,
                               std::shared_ptr<ca::typevalue::TypeValueAnalysis> values,
                               std::shared_ptr<ca::callresolution::CallResolutionAnalysis> calls,
                               std::shared_ptr<ca::codegeneration::CodeGenerationAnalysis> codeGeneration,
                               CommentRange comments, ca::astapi::LineColumnMap const& lines);
    ~UnresolvedNameAnalysisImpl() override;
    UnresolvedNameAnalysisImpl(UnresolvedNameAnalysisImpl const&);
    UnresolvedNameAnalysisImpl& operator=(UnresolvedNameAnalysisImpl const&);

    std::vector<ca::ExternalSymbol> getExternalSymbols() const override { return externalSymbols; }
    std::vector<ca::PossibleInputDataFile> getFiles() const override { return files; }
    std::vector<ca::Pragma> getPragmas() const override { return pragmas; }
    std::vector<std::u16string> getKeywords() const override { return keywords; }
    std::vector<ca::PossibleDataFileInProperty> getDataFilesInProperty() const override { return dataFilesInProperty; }
    std::vector<ca::StringArgument> getStringArguments() const override { return stringArguments; }

private:
    friend class UnresolvedNameCollector;

    // The pragma comments whose names are listed, with their argument words.
    void updatePragmaVector(CommentRange comments, ca::UnresolvedNameAnalysisOptions options);

    std::vector<ca::ExternalSymbol> externalSymbols;
    std::vector<ca::PossibleInputDataFile> files;
    std::vector<ca::Pragma> pragmas;
    std::vector<std::u16string> keywords;
    std::vector<ca::PossibleDataFileInProperty> dataFilesInProperty;
    std::vector<ca::StringArgument> stringArguments;
};

// A pragma comment's text ("%#name ...") as its name and its argument words,
// split at the separator characters; none when the comment is no pragma, its
// name is not listed, or it has no words.
std::optional<std::pair<std::u16string, std::vector<std::u16string>>> parsePragmaRecord(
    std::u16string_view text, std::uint32_t line, ca::UnresolvedNameAnalysisOptions const& options);

}  // namespace ca::dependency
