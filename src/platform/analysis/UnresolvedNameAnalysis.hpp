// The host's interface of the unresolved-name analysis: its options and the
// records it lists (external symbols, data files, pragmas, string arguments).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/analysis/CodeGenerationSupport.hpp"

namespace ca {

// (line, column).
using LineColumn = std::pair<std::uint32_t, std::uint32_t>;

// What the analysis looks for. Names compare exactly (parameter names of
// stringArgumentFunctions ignore case); entries of dataFileFunctions and keys
// of stringArgumentFunctions may be dotted ("pkg.fun"). The defaults are all
// empty: no data files, pragmas or string arguments are collected, and a
// superclass named "handle" is not reported.
struct UnresolvedNameAnalysisOptions {
    // Type names a schema.prop declaration may name without being reported.
    std::vector<std::u16string> knownPropertyTypes;
    // Functions whose text arguments may name data files.
    std::vector<std::u16string> dataFileFunctions;
    // Pragmas to collect, and the characters that split their argument text.
    std::vector<std::u16string> pragmaNames;
    std::u16string pragmaArgumentSeparators;
    bool reportHandleSuperclass = false;
    // Properties whose assigned texts may name data files.
    std::vector<std::u16string> dataFileProperties;
    // Function name to the parameter names of its name-value arguments.
    std::map<std::u16string, std::vector<std::u16string>> stringArgumentFunctions;
};

// A name the file uses but does not define.
class ExternalSymbol {
public:
    ExternalSymbol(std::u16string symbolName, LineColumn start, LineColumn end,
                   std::vector<std::u16string> fullyQualifiedImports, std::vector<std::u16string> starQualifiedImports,
                   std::vector<std::u16string> extrinsicDeclarations, CodeGenerationContext codeGenerationContext)
        : symbolName_(std::move(symbolName)),
          start_(start),
          end_(end),
          fullyQualifiedImports_(std::move(fullyQualifiedImports)),
          starQualifiedImports_(std::move(starQualifiedImports)),
          extrinsicDeclarations_(std::move(extrinsicDeclarations)),
          codeGenerationContext_(std::move(codeGenerationContext)) {}

    std::u16string const& getSymbolName() const { return symbolName_; }
    LineColumn getStartLineColumn() const { return start_; }
    // The last character of the name's subtree.
    LineColumn getEndLineColumn() const { return end_; }
    std::vector<std::u16string> const& getFullyQualifiedImports() const { return fullyQualifiedImports_; }
    std::vector<std::u16string> const& getStarQualifiedImports() const { return starQualifiedImports_; }
    std::vector<std::u16string> const& getExtrinsicDeclarations() const { return extrinsicDeclarations_; }
    CodeGenerationContext const& getCodeGenerationContext() const { return codeGenerationContext_; }

private:
    std::u16string symbolName_;
    LineColumn start_;
    LineColumn end_;
    std::vector<std::u16string> fullyQualifiedImports_;
    std::vector<std::u16string> starQualifiedImports_;
    std::vector<std::u16string> extrinsicDeclarations_;
    CodeGenerationContext codeGenerationContext_;
};

// A text passed to a data-file function; placed at the function's name.
class PossibleInputDataFile {
public:
    PossibleInputDataFile(std::u16string fileName, std::uint32_t argumentPosition, std::u16string functionName,
                          LineColumn position)
        : fileName_(std::move(fileName)),
          argumentPosition_(argumentPosition),
          functionName_(std::move(functionName)),
          position_(position) {}

    std::u16string const& getFileName() const { return fileName_; }
    // 1-based.
    std::uint32_t getArgumentPosition() const { return argumentPosition_; }
    std::u16string const& getFunctionName() const { return functionName_; }
    LineColumn getPosition() const { return position_; }

private:
    std::u16string fileName_;
    std::uint32_t argumentPosition_;
    std::u16string functionName_;
    LineColumn position_;
};

// A text assigned to a data-file property; placed at the assigned expression.
class PossibleDataFileInProperty {
public:
    PossibleDataFileInProperty(std::u16string fileName, std::u16string propertyName, LineColumn position)
        : fileName_(std::move(fileName)), propertyName_(std::move(propertyName)), position_(position) {}

    std::u16string const& getFileName() const { return fileName_; }
    std::u16string const& getPropertyName() const { return propertyName_; }
    LineColumn getPosition() const { return position_; }

private:
    std::u16string fileName_;
    std::u16string propertyName_;
    LineColumn position_;
};

class Pragma {
public:
    Pragma(std::u16string pragmaName, std::vector<std::u16string> pragmaArguments, std::uint32_t line)
        : pragmaName_(std::move(pragmaName)), pragmaArguments_(std::move(pragmaArguments)), line_(line) {}

    std::u16string const& getPragmaName() const { return pragmaName_; }
    // In order, none empty.
    std::vector<std::u16string> const& getPragmaArguments() const { return pragmaArguments_; }
    std::uint32_t getLine() const { return line_; }

private:
    std::u16string pragmaName_;
    std::vector<std::u16string> pragmaArguments_;
    std::uint32_t line_;
};

// A text passed to a chosen function: a name-value argument (parameter name,
// its value or the texts of a one-row list) or a positional text (its 1-based
// position). Placed at the function's name.
class StringArgument {
public:
    StringArgument(std::optional<std::u16string> parameterName, std::optional<std::uint32_t> argumentPosition,
                   bool isNameValue, std::vector<std::u16string> values, std::u16string functionName,
                   LineColumn position)
        : parameterName_(std::move(parameterName)),
          argumentPosition_(argumentPosition),
          isNameValue_(isNameValue),
          values_(std::move(values)),
          functionName_(std::move(functionName)),
          position_(position) {}

    std::optional<std::u16string> const& getParameterName() const { return parameterName_; }
    std::optional<std::uint32_t> getArgumentPosition() const { return argumentPosition_; }
    bool isNameValue() const { return isNameValue_; }
    std::vector<std::u16string> const& getValues() const { return values_; }
    std::u16string const& getFunctionName() const { return functionName_; }
    LineColumn getPosition() const { return position_; }

private:
    std::optional<std::u16string> parameterName_;
    std::optional<std::uint32_t> argumentPosition_;
    bool isNameValue_;
    std::vector<std::u16string> values_;
    std::u16string functionName_;
    LineColumn position_;
};

// What a file needs from outside itself. Each list is in the order in which
// the analysis found its records.
class UnresolvedNameAnalysis {
public:
    virtual ~UnresolvedNameAnalysis() = default;
    virtual std::vector<ExternalSymbol> getExternalSymbols() const = 0;
    virtual std::vector<PossibleInputDataFile> getFiles() const = 0;
    virtual std::vector<Pragma> getPragmas() const = 0;
    // "parfor" and "spmd", each at most once.
    virtual std::vector<std::u16string> getKeywords() const = 0;
    virtual std::vector<PossibleDataFileInProperty> getDataFilesInProperty() const = 0;
    virtual std::vector<StringArgument> getStringArguments() const = 0;
};

}  // namespace ca
