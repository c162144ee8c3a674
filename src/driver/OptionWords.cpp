// The option words of an analysis.
#include <charconv>
#include <optional>
#include <string_view>

#include "driver/VLNT.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ConfigText.hpp"

namespace {

// A signed 32-bit decimal: one optional sign, then one or more digits.
std::optional<std::int32_t> parseInt32(std::u16string_view text) {
    std::size_t i = 0;
    bool negative = false;
    // At most one sign is taken, so "+-5" fails below because its second character is not a digit.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    // Empty text and a lone sign both end here, so "-maxDecorateTree=" with nothing after it
    // counts as malformed and not as 0.
    if (i == text.size()) return std::nullopt;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char16_t const ch = text[i];
        if (ch < u'0' || ch > u'9') return std::nullopt;
        magnitude = magnitude * 10 + (ch - u'0');
        // Testing after each digit keeps the 64-bit magnitude from overflowing however long the
        // text is. The bound is one above the largest positive value, since the sign decides
        // whether 2147483648 is allowed.
        if (magnitude > 2147483648LL) return std::nullopt;
    }
    // "-2147483648" passes and "2147483648" is refused here.
    if (!negative && magnitude > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

bool startsWith(std::u16string_view word, std::u16string_view prefix) {
    return word.size() >= prefix.size() && word.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Words from the configuration go in front of those already pending. Words are applied in order,
// so for a plain setting such as a numeric limit the pending word has the last say.
void VLNT::applyConfigOptions(ca::AnalysisOptions const& options) {
    analysisOptions = options;
    if (options.getConfig()) {
        auto const& words = options.getConfig()->getOptions();
        pendingOptionWords.insert(pendingOptionWords.begin(), words.begin(), words.end());
    }
    // Empties the member list on every way out from here, an exception included. Otherwise the
    // next call would apply the same words again.
    struct Clear {
        std::vector<std::u16string>& words;
        ~Clear() { words.clear(); }
    } clear{pendingOptionWords};
    // Applying a word never adds pending words, but copy to stay safe.
    std::vector<std::u16string> const words = pendingOptionWords;
    for (std::u16string const& word : words) {
        // Empty words and words without a leading dash are passed over silently; only an unknown
        // dash word is reported.
        if (word.empty() || word[0] != u'-') continue;
        if (!processOption(word, true)) reportForFile(ca::ids::msg::BDOPT(), word);
    }
}

// The word must be at least prefixLength long, or substr throws; callers ensure this by matching
// the prefix first. Text that is no 32-bit number leaves the limit as it was and reports the whole
// word.
void VLNT::applyNumericLimit(std::u16string const& word, std::size_t prefixLength, std::int32_t& limit) {
    std::optional<std::int32_t> const v = parseInt32(std::u16string_view(word).substr(prefixLength));
    if (v)
        limit = *v;
    else
        reportForFile(ca::ids::msg::BDOPT(), word);
}

void VLNT::writeMessageListing(bool includeInternalGroups) {
    ca::core::WideStream stream;
    stream << ca::messaging::MessageListing{&dictionary, includeInternalGroups};
    if (io) io->addOutputLine(stream.str());
}

// The result tells only whether the word is known. A known word with a bad number still gives
// true, because applyNumericLimit has reported it and the caller would report it a second time.
// Branches with an empty body accept their word without any effect.
bool VLNT::processOption(std::u16string const& word, bool value) {
    std::u16string_view const w(word);
    if (w == u"-tab") {
        symbols->setDumpFlag(value);
    } else if (w == u"-tree") {
        dumpTree = value;
    } else if (w == u"-db") {
        symbols->setDumpFlag(value);
        dumpTree = value;
    } else if (w == u"-lex") {
        dumpTokens = value;
    } else if (w == u"-ty") {
        dumpTypes = value;
    } else if (w == u"-edit") {
        dumpEdit = value;
    } else if (w == u"-fix") {
        printOptions.setPrintFixes(value);
        out.set_fix(value);
    } else if (w == u"-id") {
        printOptions.setPrintIds(true);
    } else if (w == u"-calls" || w == u"-callops") {
        listCalls = value;
        // Turns off the same severity as -m3 does.
        dictionary.disableMessageBySeverity(Severity{3});
    } else if (w == u"-all" || w == u"-m0") {
    } else if (w == u"-m1") {
        dictionary.disableMessageBySeverity(Severity{1});
    } else if (w == u"-m2") {
        dictionary.disableMessageBySeverity(Severity{2});
    } else if (w == u"-m3") {
        dictionary.disableMessageBySeverity(Severity{3});
    } else if (w == u"-notok") {
        out.set_notok(value);
    } else if (w == u"-struct" || w == u"-string" || w == u"-text") {
    } else if (w == u"-msg") {
        writeMessageListing(false);
    } else if (w == u"-allmsg") {
        writeMessageListing(true);
    } else if (w == u"-pf") {
        dumpPf = value;
    } else if (w == u"-com") {
        keepComments = value;
    } else if (w == u"-cell") {
        keepCellMarkers = value;
    } else if (w == u"-ohr" || w == u"-codegen") {
        // Code generation support that is already present is kept, and a false value does not
        // remove it.
        if (value && !analysisOptions.isCodeGen())
            analysisOptions.setCodeGenerationSupport(std::make_shared<forgeapp::screener::BasicCodeGenerationSupport>());
    } else if (w == u"-qfid") {
        params.allNames = value;
    } else if (startsWith(w, u"-param=")) {
        // The count skips the prefix: "-param=a,b" hands on "a,b".
        ca::core::splitAtCommas(params, word.substr(7));
    } else if (startsWith(w, u"-CFG:")) {
        applyConfigText(word.substr(5));
    } else if (startsWith(w, u"-maxDepthExpression=")) {
        // The number is the length of the prefix and must change with it:
        // "-maxDepthExpression=500" leaves "500" to parse.
        applyNumericLimit(word, 20, maxDepthExpression);
    } else if (startsWith(w, u"-maxParentExpression=")) {
        applyNumericLimit(word, 21, maxParentExpression);
    } else if (startsWith(w, u"-maxDecorateTree=")) {
        applyNumericLimit(word, 17, maxDecorateTree);
    } else if (w == u"-embeddedOutputs") {
        embeddedOutputs = value;
    } else if (w == u"-severity") {
        printOptions.setPrintSeverity(true);
    } else if (w == u"-includeSuppression") {
        printOptions.setPrintSuppression(true);
        out.set_suppression(value);
    } else {
        return false;
    }
    return true;
}

// Settings that were read take effect even when the text also has an error. The result is the
// error's line, or 0 when there is none.
std::int32_t VLNT::applyConfigText(std::u16string const& text) {
    ca::messaging::ConfigResult const result = ca::messaging::processConfigText(text);
    for (auto const& setting : result.settings)
        if (setting) setting->configureMessageDictionary(&dictionary);
    if (result.errorLine != 0) reportForFile(ca::ids::msg::BDCFGW(), result.errorText);
    return static_cast<std::int32_t>(result.errorLine);
}
