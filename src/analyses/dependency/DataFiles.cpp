// Texts that may name data files: arguments of the data-file functions and
// texts assigned to the data-file properties.
#include <algorithm>

#include "analyses/dependency/UnresolvedNameCollector.hpp"
#include "nameresolution/ArgumentParsers.hpp"

namespace ca::dependency {

using namespace ca::astapi;

// Records the possible texts of call arguments and of assigned right-hand sides, taking them from
// the value analysis rather than from the literal code. The first method starts from the node that
// names the called function and finds its call, the second from a dot operation on the left of an
// assignment; both append to lists of the shared analysis object. A value without text is passed
// over.
void UnresolvedNameCollector::collectInputDataFiles(Node const& n) {
    boost::optional<ca::callresolution::Call> const call = calls->getClosestCall(n);
    if (!call) return;
    std::u16string const name = call->getName().getString();
    auto const arguments = call->getArguments();
    if (arguments.empty()) return;
    LineColumn const position = startOf(n);
    // An argument may stand for several values, and each text gets its own entry. Argument
    // positions are recorded from 1, so arguments[0] is stored as 1.
    auto examine = [&](std::size_t i) {
        for (ca::core::TypeValue const& v : values->getValues(arguments[i].get()))
            if (auto text = textOf(v))
                analysis.files.emplace_back(std::move(*text), static_cast<std::uint32_t>(i + 1), name, position);
    };
    if (name != u"load") {
        for (std::size_t i = 0; i < arguments.size(); ++i) examine(i);
        return;
    }
    // Only the file-name argument of load: options and variable names are not files.
    ca::nameresolution::LoadSaveArgumentParser parser;
    auto const parsed = ca::nameresolution::parseKnownFunctionArguments(parser, arguments);
    // The parsed list and the argument list may differ in length, so the index is checked against
    // both.
    for (std::size_t i = 0; i < parsed.size() && i < arguments.size(); ++i) {
        if (parsed[i].kind == ca::nameresolution::ArgumentKind::FileName) {
            examine(i);
            // Only the first file-name argument is examined.
            return;
        }
    }
}

void UnresolvedNameCollector::collectDataFileInProperty(DotOperation const& dot) {
    std::u16string_view const field = dot.getArgument().getNameText();
    auto const& properties = options.dataFileProperties;
    if (std::find(properties.begin(), properties.end(), field) == properties.end()) return;
    // The dot operation must be a direct child of the assignment; with an index or another
    // operation in between, nothing is recorded.
    auto const* assignment = nodeCast<Assignment>(dot.getParent().get());
    if (assignment == nullptr) return;
    Expression const& rhs = assignment->getRhs();
    for (ca::core::TypeValue const& v : values->getValues(rhs))
        if (auto text = textOf(v)) analysis.dataFilesInProperty.emplace_back(std::move(*text), std::u16string(field), startOf(rhs));
}

}  // namespace ca::dependency
