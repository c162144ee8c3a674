// Texts passed to the chosen functions, as name-value pairs and positional
// texts, and the parfor and spmd keywords.
#include <algorithm>

#include "analyses/dependency/UnresolvedNameCollector.hpp"

namespace ca::dependency {

using namespace ca::astapi;
using lf::astapi::NodeKind;

// Sorts the arguments of a chosen call into name-value pairs and positional texts, both appended
// to the same list of the analysis. collectStringArguments first reads pairs from the end of the
// call, then goes over the arguments from the front for the positional texts. Names are compared
// without regard to case, against the parameters configured for that function. Entries of the
// first kind carry a name and no position, those of the second a position and no name.
bool UnresolvedNameCollector::containsIgnoringCase(std::u16string_view text, Names const& list) {
    return std::any_of(list.begin(), list.end(), [&](std::u16string const& s) { return equalsIgnoringCase(s, text); });
}

// The names in collected come from later arguments, as pairs are read from the end, so of a
// repeated parameter the last usable pair is kept.
bool UnresolvedNameCollector::isNewParameterName(std::u16string_view text, Names const& collected,
                                                 Names const& parameters) {
    return containsIgnoringCase(text, parameters) && !containsIgnoringCase(text, collected);
}

void UnresolvedNameCollector::collectStringArguments(Node const& n, Names const& parameters) {
    boost::optional<ca::callresolution::Call> const call = calls->getClosestCall(n);
    if (!call) return;
    std::u16string const functionName = call->getName().getString();
    auto const arguments = call->getArguments();
    if (arguments.empty()) return;
    Names collected;

    // Pairs from the end; an argument that may stand for several values ends
    // the pairing.
    std::size_t k = 0;
    // The test runs before the decrement takes effect in the body, so the unsigned index visits 0
    // and stops without wrapping.
    for (std::size_t i = arguments.size(); i-- > 0;) {
        Expression const& a = arguments[i].get();
        NodeKind const kind = a.getKind();
        if (kind == NodeKind::BraceOperation || kind == NodeKind::DotOperation || kind == NodeKind::DotParenOperation)
            break;
        if (auto const* pair = nodeCast<NameValuePair>(&a)) {
            std::u16string const name(pair->getName().getNameText());
            // The name is marked as collected only if its value could be recorded; otherwise an
            // earlier pair of the same name still has a chance.
            if (isNewParameterName(name, collected, parameters) &&
                addNameValueStringArgument(name, pair->getValue(), functionName, n))
                collected.push_back(name);
            continue;
        }
        ++k;
        // Counted from the end, odd arguments are values and even ones may be names. In f(x, 'A',
        // 'b') the text 'b' has k = 1, 'A' has k = 2 and takes 'b' as its value, and x has k = 3.
        // An even k means a later argument exists, so i + 1 stays in range.
        if (k % 2 != 0 || !values->isValidForGetValues(a)) continue;
        auto const set = values->getValues(a);
        if (set.size() != 1) continue;
        auto const text = textOf(*set.begin());
        if (text && isNewParameterName(*text, collected, parameters) &&
            addNameValueStringArgument(*text, arguments[i + 1].get(), functionName, n))
            collected.push_back(*text);
    }

    // Positional texts; a parameter name and its value are skipped.
    LineColumn const position = startOf(n);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        for (ca::core::TypeValue const& v : values->getValues(arguments[i].get())) {
            auto text = textOf(v);
            if (!text) continue;
            if (containsIgnoringCase(*text, parameters)) {
                // Together with the loop's own step this jumps over the value: a name at index 1
                // makes the loop go on at index 3. It holds for any listed name, even if its pair
                // was not recorded above.
                ++i;
                break;
            }
            analysis.stringArguments.emplace_back(std::nullopt, static_cast<std::uint32_t>(i + 1), false,
                                                  Names{std::move(*text)}, functionName, position);
        }
    }
}

bool UnresolvedNameCollector::addNameValueStringArgument(std::u16string const& name, Expression const& value,
                                                         std::u16string const& functionName, Node const& n) {
    Names texts;
    // A matrix must have a single row whose elements each have one text: ['a', 'b'] gives the two
    // texts a and b. One unusable element rejects the whole value.
    if (auto const* matrix = nodeCast<Matrix>(&value)) {
        if (matrix->getRows().size() != 1) return false;
        for (Expression const* element : matrix->getRows().front().getExpressions()) {
            auto const set = values->getValues(*element);
            if (set.size() != 1) return false;
            auto text = textOf(*set.begin());
            if (!text) return false;
            texts.push_back(std::move(*text));
        }
    } else {
        auto const set = values->getValues(value);
        if (set.size() != 1) return false;
        auto text = textOf(*set.begin());
        if (!text) return false;
        texts.push_back(std::move(*text));
    }
    // Reached only when all texts are known, so a rejected value leaves no partial entry behind.
    analysis.stringArguments.emplace_back(name, std::nullopt, true, std::move(texts), functionName, startOf(n));
    return true;
}

// Keeps each word once, in the order of first use.
void UnresolvedNameCollector::addKeyword(std::u16string const& word) {
    auto& keywords = analysis.keywords;
    if (std::find(keywords.begin(), keywords.end(), word) == keywords.end()) keywords.push_back(word);
}

}  // namespace ca::dependency
