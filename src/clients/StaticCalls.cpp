// The analysability of clear, load and save calls.
#include "clients/StaticCalls.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "clients/AnalysisImpl.hpp"
#include "nameresolution/ArgumentParsers.hpp"

namespace ca::clients {

namespace {

using ca::nameresolution::ArgumentKind;
using ca::nameresolution::ParsedArgument;

std::array<std::u16string_view, 5> const& clearKeywords() {
    static std::array<std::u16string_view, 5> const keywords{u"all", u"classes", u"global", u"java", u"variables"};
    return keywords;
}

// A text literal with no name tied to it that spells one of the keywords.
bool isClearKeyword(ca::astapi::Expression const& e) {
    std::u16string_view text;
    if (auto const* c = ca::astapi::nodeCast<ca::astapi::CharVectorLiteral>(&e)) {
        if (c->getIdentifier()) return false;
        text = c->getValueText();
    } else if (auto const* s = ca::astapi::nodeCast<ca::astapi::StringLiteral>(&e)) {
        if (s->getIdentifier()) return false;
        text = s->getValueText();
    } else {
        return false;
    }
    // The comparison is exact and case-sensitive: u"all" matches, u"ALL" and u"-all" do not.
    auto const& keywords = clearKeywords();
    return std::find(keywords.begin(), keywords.end(), text) != keywords.end();
}

// Nothing: no values, or only option texts. Unresolved: a value that is not text, is empty or
// lacks the leading dash. Struct: "-struct" was met before any such value.
enum class Look { Nothing, Unresolved, Struct };

// The first value that is not an option text decides; an empty set says
// nothing. With structAllowed, a "-struct" text ends the look.
Look lookAtValues(ca::typevalue::TypeValueAnalysis const& values, ca::astapi::Expression const& e,
                  bool structAllowed) {
    // The order of the values matters. {"-ascii", "data"} passes over the first and gives
    // Unresolved at the second, while {"-struct", "data"} gives Struct without reaching "data" if
    // structAllowed is set, and Unresolved if not.
    for (ca::core::TypeValue const& v : values.getValues(e)) {
        if (v.type != ca::core::TypeValue::CharVector && v.type != ca::core::TypeValue::String)
            return Look::Unresolved;
        // The type test above must come first: std::get throws std::bad_variant_access when the
        // variant holds something other than a string.
        std::u16string const& text = std::get<std::u16string>(v.value);
        if (structAllowed && text == u"-struct") return Look::Struct;
        if (text.empty() || text.front() != u'-') return Look::Unresolved;
    }
    return Look::Nothing;
}

AnalysisImpl const& impl(ca::Analysis const& analysis) { return dynamic_cast<AnalysisImpl const&>(analysis); }

}  // namespace

bool isClearAnalyzable(ca::callresolution::Call const& call, ca::Analysis const&) {
    auto const arguments = call.getArguments();
    if (arguments.empty()) return false;
    ca::nameresolution::ClearArgumentParser parser;
    std::vector<ParsedArgument> const parsed = ca::nameresolution::parseKnownFunctionArguments(parser, arguments);
    // parsed[i] describes arguments[i]; the loops in this file depend on the two lists running in
    // step.
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        // Unlike load and save, clear does not look up the possible values of such an argument: it
        // gives up at once.
        if (parsed[i].kind == ArgumentKind::Other) return false;
        if (parsed[i].kind == ArgumentKind::Keyword && isClearKeyword(arguments[i].get())) return false;
    }
    return true;
}

bool isLoadAnalyzable(ca::callresolution::Call const& call, ca::Analysis const& analysis) {
    ca::astapi::Node const& node = call.getNode();
    // A command form goes straight to the argument tests. For other forms the climb passes over
    // parentheses, so (load(f)) as a statement is still treated as a statement, while s = load(f)
    // returns true here whatever its arguments are. A missing parent also gives true.
    if (node.getKind() != lf::astapi::NodeKind::CommandInvocation) {
        ca::astapi::Node const* up = node.getParent().get();
        while (up != nullptr && up->getKind() == lf::astapi::NodeKind::ParenthesizedExpression)
            up = up->getParent().get();
        if (up == nullptr || up->getKind() != lf::astapi::NodeKind::ExpressionStatement) return true;
    }
    auto const arguments = call.getArguments();
    if (arguments.size() < 2) return false;
    auto const values = impl(analysis).getTypeValueAnalysis();
    ca::nameresolution::LoadSaveArgumentParser parser;
    std::vector<ParsedArgument> const parsed = ca::nameresolution::parseKnownFunctionArguments(parser, arguments);
    bool named = false;
    bool unresolved = false;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        // One Variable argument is enough for named, and it is not looked up by value. An Other
        // argument with the single value "-mat" gives Nothing and does no harm; with "x" it gives
        // Unresolved, which no later argument can undo.
        if (parsed[i].kind == ArgumentKind::Variable) named = true;
        else if (parsed[i].kind == ArgumentKind::Other &&
                 lookAtValues(*values, arguments[i].get(), false) == Look::Unresolved)
            unresolved = true;
    }
    return named && !unresolved;
}

bool isSaveAnalyzable(ca::callresolution::Call const& call, ca::Analysis const& analysis) {
    auto const arguments = call.getArguments();
    if (arguments.size() < 2) return false;
    auto const values = impl(analysis).getTypeValueAnalysis();
    ca::nameresolution::LoadSaveArgumentParser parser;
    std::vector<ParsedArgument> const parsed = ca::nameresolution::parseKnownFunctionArguments(parser, arguments);
    bool named = false;
    bool unresolved = false;
    bool structSeen = false;
    for (std::size_t i = 0; i < parsed.size(); ++i) {
        ArgumentKind const kind = parsed[i].kind;
        if (kind == ArgumentKind::Variable) {
            named = true;
        } else if ((kind == ArgumentKind::Keyword || kind == ArgumentKind::Other) && !structSeen) {
            // Keywords are looked up as well, unlike in load, because "-struct" may arrive as one.
            // Once it is seen, later keywords and computed arguments are skipped, but a Variable
            // is still needed for a true result, and an Unresolved from before it still counts.
            Look const look = lookAtValues(*values, arguments[i].get(), true);
            if (look == Look::Struct) structSeen = true;
            else if (look == Look::Unresolved) unresolved = true;
        }
    }
    return named && !unresolved;
}

}  // namespace ca::clients
