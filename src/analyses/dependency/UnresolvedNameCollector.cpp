// The collector's walk, its scope stacks and the making of external-symbol
// records.
#include "analyses/dependency/UnresolvedNameCollector.hpp"

#include <algorithm>
#include <stdexcept>

namespace ca::dependency {

using namespace ca::astapi;
using lf::astapi::NodeKind;

namespace {

// s and the part after each "." that is not its last character: a.b.c gives
// a.b.c, b.c and c.
Names withDottedSuffixes(std::u16string const& s) {
    Names names{s};
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == u'.') names.push_back(s.substr(i + 1));
    return names;
}

char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c - u'A' + u'a');
    // Latin-1 capitals, the multiplication sign excepted.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    return c;
}

}  // namespace

std::optional<std::u16string> textOf(ca::core::TypeValue const& value) {
    if (value.type != ca::core::TypeValue::CharVector && value.type != ca::core::TypeValue::String) return std::nullopt;
    if (auto const* text = std::get_if<std::u16string>(&value.value)) return *text;
    return std::nullopt;
}

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

UnresolvedNameCollector::UnresolvedNameCollector(
    UnresolvedNameAnalysisImpl& analysis, ca::UnresolvedNameAnalysisOptions options,
    std::shared_ptr<ca::nameresolution::SymbolTable> symbols, std::shared_ptr<ca::typevalue::TypeValueAnalysis> values,
    std::shared_ptr<ca::callresolution::CallResolutionAnalysis> calls,
    std::shared_ptr<ca::codegeneration::CodeGenerationAnalysis> codeGeneration, ca::astapi::LineColumnMap const& lines)
    : analysis(analysis),
      options(std::move(options)),
      symbols(std::move(symbols)),
      values(std::move(values)),
      calls(std::move(calls)),
      codeGeneration(std::move(codeGeneration)),
      lines(lines) {
    for (std::u16string const& s : this->options.dataFileFunctions) {
        Names const names = withDottedSuffixes(s);
        dataFileFunctionNames.insert(dataFileFunctionNames.end(), names.begin(), names.end());
    }
    // Keys in map order; an earlier insertion wins.
    for (auto const& [key, parameters] : this->options.stringArgumentFunctions)
        for (std::u16string const& name : withDottedSuffixes(key)) stringArgumentFunctionMap.emplace(name, parameters);
}

void UnresolvedNameCollector::walk(Program const& program) {
    pending.push_back({&program, After::None});
    while (!pending.empty()) {
        Step const step = pending.back();
        pending.pop_back();
        if (step.after == After::None)
            enter(*step.node);
        else
            leave(*step.node, step.after);
    }
}

void UnresolvedNameCollector::enter(Node const& n) {
    After after = After::None;
    switch (n.getKind()) {
        case NodeKind::Program:
        case NodeKind::Classdef:
        case NodeKind::Function:
        case NodeKind::MethodDefinition:
        case NodeKind::MethodDeclaration:
            pushScope(n);
            after = After::PopScope;
            break;
        case NodeKind::Attribute: {
            // Only the value is walked, and inside it names are taken as written.
            auto const value = static_cast<Attribute const&>(n).getValue();
            if (!value) return;
            inAttribute = true;
            pending.push_back({&n, After::Attribute});
            pending.push_back({value.get(), After::None});
            return;
        }
        case NodeKind::Identifier:
            visitIdentifier(static_cast<Identifier const&>(n));
            return;
        case NodeKind::DotOperation:
            after = After::Dot;
            break;
        case NodeKind::UnaryOperation:
            after = After::Unary;
            break;
        case NodeKind::ImportCommand:
            after = After::Import;
            break;
        case NodeKind::ParforStatement:
            after = After::Parfor;
            break;
        case NodeKind::SpmdStatement:
            after = After::Spmd;
            break;
        default:
            break;
    }
    if (after != After::None) pending.push_back({&n, after});
    std::size_t const first = pending.size();
    lf::astapi::forEachChild(n, [&](Node const& c) { pending.push_back({&c, After::None}); });
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
}

void UnresolvedNameCollector::leave(Node const& n, After what) {
    switch (what) {
        case After::PopScope:
            popScope();
            break;
        case After::Attribute:
            inAttribute = false;
            break;
        case After::Dot:
            visitDotOperation(static_cast<DotOperation const&>(n));
            break;
        case After::Unary:
            visitUnaryOperation(static_cast<UnaryOperation const&>(n));
            break;
        case After::Import:
            visitImportCommand(static_cast<ImportCommand const&>(n));
            break;
        case After::Parfor:
            addKeyword(u"parfor");
            break;
        case After::Spmd:
            addKeyword(u"spmd");
            break;
        case After::None:
            break;
    }
}

void UnresolvedNameCollector::pushScope(Node const& n) {
    // A node without a scope in the table gets empty import lists.
    ca::nameresolution::SymbolTableScope const* scope = symbols->getScopeOf(n);
    fullyQualifiedImportStack.push_back(scope ? scope->getFullyQualifiedImports() : Names{});
    starImportStack.push_back(scope ? scope->getStarQualifiedImports() : Names{});
    extrinsicStack.push_back(codeGeneration->getExtrinsicDeclarations(n));
}

void UnresolvedNameCollector::popScope() {
    fullyQualifiedImportStack.pop_back();
    starImportStack.pop_back();
    extrinsicStack.pop_back();
}

LineColumn UnresolvedNameCollector::startOf(Node const& n) const { return {n.getLine(), n.getColumn()}; }

LineColumn UnresolvedNameCollector::endOf(Node const& n) const {
    return lines.mapPositionToLineAndColumn(getLastPositionInSubtree(n));
}

void UnresolvedNameCollector::addExternalSymbol(std::u16string name, Node const& n) {
    addExternalSymbol(std::move(name), startOf(n), n);
}

void UnresolvedNameCollector::addExternalSymbol(std::u16string name, LineColumn start, Node const& n) {
    analysis.externalSymbols.emplace_back(std::move(name), start, endOf(n), fullyQualifiedImportStack.back(),
                                          starImportStack.back(), extrinsicStack.back(),
                                          codeGeneration->getCodeGenerationContext(n));
}

void UnresolvedNameCollector::addExternalSymbolWithoutImports(std::u16string name, Node const& n) {
    analysis.externalSymbols.emplace_back(std::move(name), startOf(n), endOf(n), Names{}, Names{},
                                          extrinsicStack.back(), codeGeneration->getCodeGenerationContext(n));
}

bool UnresolvedNameCollector::isDataFileFunction(std::u16string_view name) const {
    return std::find(dataFileFunctionNames.begin(), dataFileFunctionNames.end(), name) != dataFileFunctionNames.end();
}

}  // namespace ca::dependency
