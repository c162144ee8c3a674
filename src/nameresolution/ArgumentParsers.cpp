/*
 * Labels each argument of a call as file name, variable, global variable, keyword or other. A
 * driver sets argumentCount, resets the parser and feeds it the arguments from left to right; text
 * goes to parseOption or parseWord, everything else to parseOtherArgument. The parsers keep flags
 * between these calls, so a label depends on the arguments before it, and skipping or reordering
 * arguments changes the results.
 */
#include "nameresolution/ArgumentParsers.hpp"

#include <array>

#include "core/TextUtils.hpp"

namespace ca::nameresolution {

namespace {

bool isName(std::u16string_view text) { return ca::utils::isValidVelmorIdentifier(text); }

template <std::size_t N>
bool isOneOf(std::u16string_view text, std::array<std::u16string_view, N> const& words) {
    for (std::u16string_view w : words)
        if (text == w) return true;
    return false;
}

ParsedArgument kind(ArgumentKind k) { return ParsedArgument{k, std::nullopt}; }

// The text of a literal without its enclosing quotes (doubled quotes stay).
std::u16string_view unquoted(std::u16string_view text, char16_t quote) {
    // The size test keeps a lone quote from counting as both ends, which would make the length
    // wrap. For example, 'a''b' becomes a''b.
    if (text.size() >= 2 && text.front() == quote && text.back() == quote) return text.substr(1, text.size() - 2);
    return text;
}

// The empty text lands in parseWord too, so each parseWord must cope with it before looking at
// front or back.
ParsedArgument parseText(KnownFunctionArgumentParser& parser, std::u16string_view text, std::size_t index) {
    if (!text.empty() && text.front() == u'-') return parser.parseOption(text, index);
    return parser.parseWord(text, index);
}

}  // namespace

// ---- clear ----

void ClearArgumentParser::reset() { regexp_ = false; }

ParsedArgument ClearArgumentParser::parseOption(std::u16string_view text, std::size_t) {
    // Takes effect from the next argument on: later words are patterns, not names.
    if (text == u"-regexp") regexp_ = true;
    return kind(ArgumentKind::Keyword);
}

ParsedArgument ClearArgumentParser::parseWord(std::u16string_view text, std::size_t) {
    static constexpr std::array<std::u16string_view, 7> keywords{u"all",  u"classes", u"functions", u"import",
                                                                 u"java", u"mex",     u"variables"};
    if (regexp_ || !isName(text)) return kind(ArgumentKind::Other);
    // Tested before the keywords, so after "global" even a keyword counts as a name: in "clear
    // global x all", both x and all are global variables.
    if (globalSeen_) return kind(ArgumentKind::GlobalVariable);
    if (text == u"global") {
        globalSeen_ = true;
        return kind(ArgumentKind::Keyword);
    }
    return kind(isOneOf(text, keywords) ? ArgumentKind::Keyword : ArgumentKind::Variable);
}

ParsedArgument ClearArgumentParser::parseOtherArgument(std::size_t) { return kind(ArgumentKind::Other); }

// ---- load and save ----

void LoadSaveArgumentParser::reset() {
    fileNameSeen_ = false;
    regexp_ = false;
    struct_ = false;
    structVariableExpected_ = false;
}

// The first argument that is not an option takes the file name's place, whatever it looks like;
// just the later ones get the label passed in.
ParsedArgument LoadSaveArgumentParser::fileNameOr(ArgumentKind otherwise) {
    if (fileNameSeen_) return kind(otherwise);
    fileNameSeen_ = true;
    return kind(ArgumentKind::FileName);
}

ParsedArgument LoadSaveArgumentParser::parseOption(std::u16string_view text, std::size_t) {
    if (text == u"-regexp") {
        regexp_ = true;
    } else if (text == u"-struct") {
        // struct_ lasts until the reset, while structVariableExpected_ covers just the next
        // argument that is not an option.
        struct_ = true;
        structVariableExpected_ = true;
    }
    return kind(ArgumentKind::Keyword);
}

ParsedArgument LoadSaveArgumentParser::parseWord(std::u16string_view text, std::size_t) {
    // After -struct a single variable is accepted. In "save f -struct s a", f is the file name, s
    // is a variable because one is expected, and a is Other. The flag must be read here, before it
    // is cleared below.
    bool const variable = isName(text) && !regexp_ && (structVariableExpected_ || !struct_);
    ParsedArgument const result = fileNameOr(variable ? ArgumentKind::Variable : ArgumentKind::Other);
    structVariableExpected_ = false;
    return result;
}

// An argument that is not a literal still uses up the file name's place or the one after -struct,
// so a following word is not taken for either.
ParsedArgument LoadSaveArgumentParser::parseOtherArgument(std::size_t) {
    ParsedArgument const result = fileNameOr(ArgumentKind::Other);
    structVariableExpected_ = false;
    return result;
}

// ---- syms ----

void SymsArgumentParser::reset() { dimensionSeen_ = false; }

ParsedArgument SymsArgumentParser::parseOption(std::u16string_view, std::size_t) {
    return kind(ArgumentKind::Keyword);
}

ParsedArgument SymsArgumentParser::parseWord(std::u16string_view text, std::size_t index) {
    static constexpr std::array<std::u16string_view, 4> assumptions{u"real", u"rational", u"integer", u"positive"};
    static constexpr std::array<std::u16string_view, 2> lastOnly{u"clear", u"unreal"};
    static constexpr std::array<std::u16string_view, 2> afterDimension{u"matrix", u"keepargs"};
    if (isOneOf(text, assumptions)) return kind(ArgumentKind::Keyword);
    // These words are keywords in last place only: in "syms x clear" the index 1 equals 2 - 1, but
    // in "syms clear x" the word clear is a variable. The zero test keeps the subtraction from
    // wrapping.
    if (argumentCount != 0 && index == argumentCount - 1 && isOneOf(text, lastOnly))
        return kind(ArgumentKind::Keyword);
    // Before a dimension has been seen, these words fall through and are taken as variable names.
    if (dimensionSeen_ && isOneOf(text, afterDimension)) return kind(ArgumentKind::Keyword);
    std::size_t const paren = text.find(u'(');
    // A found parenthesis means the text is not empty, so back() is valid. For "f(x,y)" the result
    // is a variable with the name "f".
    if (paren != std::u16string_view::npos && text.back() == u')') {
        std::u16string_view const prefix = text.substr(0, paren);
        if (isName(prefix)) return ParsedArgument{ArgumentKind::Variable, std::u16string(prefix)};
    }
    if (isName(text)) return kind(ArgumentKind::Variable);
    // A leading bracket or digit marks a dimension, as in "[2" or "3", and unlocks the words in
    // afterDimension for the arguments that follow.
    if (!text.empty() && (text.front() == u'[' || (text.front() >= u'0' && text.front() <= u'9'))) dimensionSeen_ = true;
    return kind(ArgumentKind::Other);
}

ParsedArgument SymsArgumentParser::parseOtherArgument(std::size_t) { return kind(ArgumentKind::Other); }

// ---- drivers ----

std::vector<ParsedArgument> parseKnownFunctionArguments(KnownFunctionArgumentParser& parser,
                                                        ca::core::TreeNode const* firstArgument) {
    using ca::core::TKIND;
    std::vector<ParsedArgument> results;
    if (ca::core::isNull(firstArgument)) return results;
    std::uint64_t count = 0;
    // Counted in a pass of its own, because the syms parser must know which argument is last
    // before it sees the first.
    for (auto const* n = firstArgument; !ca::core::isNull(n); n = n->getNext()) ++count;
    parser.argumentCount = count;
    parser.reset();
    results.reserve(count);
    std::size_t index = 0;
    for (auto const* n = firstArgument; !ca::core::isNull(n); n = n->getNext(), ++index) {
        if (!n->is(TKIND::CHARVECTOR) && !n->is(TKIND::STRING)) {
            results.push_back(parser.parseOtherArgument(index));
            continue;
        }
        // The node's text still has its quotes, and the node kind tells which quote character to
        // strip.
        std::u16string_view const text = unquoted(n->getText().view(), n->is(TKIND::CHARVECTOR) ? u'\'' : u'"');
        results.push_back(parseText(parser, text, index));
    }
    return results;
}

std::vector<ParsedArgument> parseKnownFunctionArguments(
    KnownFunctionArgumentParser& parser,
    std::vector<std::reference_wrapper<ca::astapi::Expression const>> arguments) {
    std::vector<ParsedArgument> results;
    // Unlike the tree-node driver, this one sets the count and resets the parser even when there
    // are no arguments.
    parser.argumentCount = arguments.size();
    parser.reset();
    results.reserve(arguments.size());
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        ca::astapi::Expression const& e = arguments[index].get();
        if (auto const* c = ca::astapi::nodeCast<ca::astapi::CharVectorLiteral>(&e)) {
            // The value text is passed on as it is, without the quote stripping of the other
            // driver.
            results.push_back(parseText(parser, c->getValueText(), index));
        } else if (auto const* s = ca::astapi::nodeCast<ca::astapi::StringLiteral>(&e)) {
            results.push_back(parseText(parser, s->getValueText(), index));
        } else {
            results.push_back(parser.parseOtherArgument(index));
        }
    }
    return results;
}

}  // namespace ca::nameresolution
