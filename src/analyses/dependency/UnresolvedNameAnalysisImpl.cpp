// Construction of the unresolved-name analysis and its pragma list.
#include "analyses/dependency/UnresolvedNameAnalysisImpl.hpp"

#include <algorithm>

#include "analyses/dependency/UnresolvedNameCollector.hpp"
#include "platform/vtok/Pragma.hpp"

namespace ca::dependency {

UnresolvedNameAnalysisImpl::UnresolvedNameAnalysisImpl(
    ca::UnresolvedNameAnalysisOptions options, ca::astapi::Program const& program,
    std::shared_ptr<ca::nameresolution::SymbolTable> symbols, std::shared_ptr<ca::typevalue::TypeValueAnalysis> values,
    std::shared_ptr<ca::callresolution::CallResolutionAnalysis> calls,
    std::shared_ptr<ca::codegeneration::CodeGenerationAnalysis> codeGeneration, CommentRange comments,
    ca::astapi::LineColumnMap const& lines) {
    {
        UnresolvedNameCollector collector(*this, options, std::move(symbols), std::move(values), std::move(calls),
                                          std::move(codeGeneration), lines);
        collector.walk(program);
    }
    updatePragmaVector(comments, options);
}

UnresolvedNameAnalysisImpl::~UnresolvedNameAnalysisImpl() = default;
UnresolvedNameAnalysisImpl::UnresolvedNameAnalysisImpl(UnresolvedNameAnalysisImpl const&) = default;
UnresolvedNameAnalysisImpl& UnresolvedNameAnalysisImpl::operator=(UnresolvedNameAnalysisImpl const&) = default;

std::optional<std::pair<std::u16string, std::vector<std::u16string>>> parsePragmaRecord(
    std::u16string_view text, std::uint32_t line, ca::UnresolvedNameAnalysisOptions const& options) {
    std::optional<lf::astapi::Pragma> const pragma = lf::astapi::parsePragma(text, line);
    if (!pragma) return std::nullopt;
    std::u16string const& name = pragma->getName();
    auto const& listed = options.pragmaNames;
    // The name must match a listed one exactly, case included.
    if (name.empty() || std::find(listed.begin(), listed.end(), name) == listed.end()) return std::nullopt;
    // The argument text is all that follows "%#" and the name.
    std::size_t const at = text.find(pragma->getPragmaText());
    std::u16string_view const arguments =
        at == std::u16string_view::npos ? std::u16string_view() : text.substr(at + pragma->getPragmaText().size());
    std::u16string_view const separators = options.pragmaArgumentSeparators;
    std::vector<std::u16string> words;
    std::size_t start = 0;
    // The loop runs one step past the last character, so that the end of the text closes the last
    // word like a separator.
    for (std::size_t i = 0; i <= arguments.size(); ++i) {
        // Line ends close the text; they are never part of a word.
        bool const ends = i == arguments.size() || separators.find(arguments[i]) != std::u16string_view::npos ||
                          arguments[i] == u'\n' || arguments[i] == u'\r';
        if (!ends) continue;
        // Neighbouring separators leave start equal to i and give no empty word. With blank and
        // comma as separators, " a, b" gives the words a and b.
        if (i > start) words.emplace_back(arguments.substr(start, i - start));
        start = i + 1;
    }
    if (words.empty()) return std::nullopt;
    return std::make_pair(name, std::move(words));
}

void UnresolvedNameAnalysisImpl::updatePragmaVector(CommentRange comments, ca::UnresolvedNameAnalysisOptions options) {
    for (ca::astapi::Comment const* comment : comments) {
        if (comment->getType() != ca::astapi::CommentType::Pragma) continue;
        // The parser expects the text to begin with "%#", so the percent sign is put in front of
        // the comment's text.
        std::u16string text = u"%";
        text += comment->getText();
        std::uint32_t const line = comment->getLine();
        // Comments that give no record are passed over, and the rest keep the order of the
        // comments.
        if (auto record = parsePragmaRecord(text, line, options))
            pragmas.emplace_back(std::move(record->first), std::move(record->second), line);
    }
}

}  // namespace ca::dependency
