// The walk that fills the unresolved-name analysis: scope stacks of imports
// and extrinsic declarations, and the hooks per node kind.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/callresolution/CallResolutionAnalysis.hpp"
#include "analyses/codegeneration/CodeGenerationAnalysis.hpp"
#include "analyses/dependency/UnresolvedNameAnalysisImpl.hpp"
#include "analyses/flow/TypeValueAnalysis.hpp"
#include "nameresolution/SymbolTable.hpp"

namespace ca::dependency {

using Names = std::vector<std::u16string>;

// The text of a constant value when it is a character vector or a string.
std::optional<std::u16string> textOf(ca::core::TypeValue const& value);
// Compares ignoring the case of letters.
bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b);

class UnresolvedNameCollector {
public:
    UnresolvedNameCollector(UnresolvedNameAnalysisImpl& analysis, ca::UnresolvedNameAnalysisOptions options,
                            std::shared_ptr<ca::nameresolution::SymbolTable> symbols,
                            std::shared_ptr<ca::typevalue::TypeValueAnalysis> values,
                            std::shared_ptr<ca::callresolution::CallResolutionAnalysis> calls,
                            std::shared_ptr<ca::codegeneration::CodeGenerationAnalysis> codeGeneration,
                            ca::astapi::LineColumnMap const& lines);

    // Depth first on an explicit stack, so that depth costs no call frames.
    void walk(ca::astapi::Program const& program);

private:
    enum class After : std::uint8_t { None, PopScope, Dot, Unary, Import, Parfor, Spmd, Attribute };

    void enter(ca::astapi::Node const& n);
    void leave(ca::astapi::Node const& n, After what);
    void pushScope(ca::astapi::Node const& n);
    void popScope();

    // External symbols.
    void visitIdentifier(ca::astapi::Identifier const& id);
    void visitDotOperation(ca::astapi::DotOperation const& dot);
    void visitUnaryOperation(ca::astapi::UnaryOperation const& op);
    void visitImportCommand(ca::astapi::ImportCommand const& import);
    bool isExternalAt(ca::nameresolution::SymbolTableEntry const& e, ca::astapi::Node const* parent) const;
    void collectFindclassCall(ca::astapi::Node const* parent);
    void collectFindclassMethod(ca::astapi::DotOperation const& dot);
    std::u16string getFindpackageName(ca::astapi::Node const& n) const;
    void collectSchemaPropType(ca::astapi::Node const* parent);
    // The single text value of an expression that passes isValidForGetValues.
    std::optional<std::u16string> singleValidText(ca::astapi::Expression const& e) const;

    // Data files.
    void collectInputDataFiles(ca::astapi::Node const& n);
    void collectDataFileInProperty(ca::astapi::DotOperation const& dot);

    // String arguments and keywords.
    void collectStringArguments(ca::astapi::Node const& n, Names const& parameters);
    bool addNameValueStringArgument(std::u16string const& name, ca::astapi::Expression const& value,
                                    std::u16string const& functionName, ca::astapi::Node const& n);
    static bool containsIgnoringCase(std::u16string_view text, Names const& list);
    static bool isNewParameterName(std::u16string_view text, Names const& collected, Names const& parameters);
    void addKeyword(std::u16string const& word);

    void addExternalSymbol(std::u16string name, ca::astapi::Node const& n);
    void addExternalSymbol(std::u16string name, ca::LineColumn start, ca::astapi::Node const& n);
    void addExternalSymbolWithoutImports(std::u16string name, ca::astapi::Node const& n);
    ca::LineColumn startOf(ca::astapi::Node const& n) const;
    ca::LineColumn endOf(ca::astapi::Node const& n) const;
    bool isDataFileFunction(std::u16string_view name) const;

    UnresolvedNameAnalysisImpl& analysis;
    ca::UnresolvedNameAnalysisOptions options;
    std::shared_ptr<ca::nameresolution::SymbolTable> symbols;
    std::shared_ptr<ca::typevalue::TypeValueAnalysis> values;
    std::shared_ptr<ca::callresolution::CallResolutionAnalysis> calls;
    std::shared_ptr<ca::codegeneration::CodeGenerationAnalysis> codeGeneration;
    ca::astapi::LineColumnMap const& lines;
    bool inAttribute = false;
    std::deque<Names> fullyQualifiedImportStack;
    std::deque<Names> starImportStack;
    Names dataFileFunctionNames;
    std::deque<Names> extrinsicStack;
    std::map<std::u16string, Names> stringArgumentFunctionMap;

    struct Step {
        ca::astapi::Node const* node;
        After after;  // None: enter the node; otherwise the hook to run after its children
    };
    std::vector<Step> pending;
};

}  // namespace ca::dependency
