#include "core/ParamNameList.hpp"

#include <iterator>

namespace ca::core {

bool ParamNameList::contains(ca::utils::StringReference name) const {
    if (names_.empty()) return allNames;
    for (const std::u16string& n : names_) {
        if (std::u16string_view(n) == name.view()) return true;
    }
    return false;
}

std::size_t ParamNameList::size() const {
    return static_cast<std::size_t>(std::distance(names_.begin(), names_.end()));
}

void addUniqueString(ParamNameList& list, ca::utils::StringReference part) {
    // While the list is empty, contains answers allNames: with that flag set
    // the list stays empty and keeps answering true for every name.
    if (list.contains(part)) return;
    list.names_.push_front(part.str());
}

void splitAtCommas(ParamNameList& list, const std::u16string& text) {
    if (text.empty()) return;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(u',', start);
        if (comma == std::u16string::npos) {
            addUniqueString(list, std::u16string_view(text).substr(start));
            return;
        }
        addUniqueString(list, std::u16string_view(text).substr(start, comma - start));
        start = comma + 1;
        if (start >= text.size()) {
            // A trailing comma adds one empty name.
            addUniqueString(list, std::u16string_view());
            return;
        }
    }
}

}  // namespace ca::core
