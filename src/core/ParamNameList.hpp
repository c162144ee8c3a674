// The names that the user declares to be parameters of the analysed file
// ("-param=a,b,c") rather than functions.
#pragma once

#include <cstddef>
#include <forward_list>
#include <string>

#include "core/StringReference.hpp"

namespace ca::core {

class ParamNameList {
public:
    // True when a name has the same characters; an empty list answers
    // allNames.
    bool contains(ca::utils::StringReference name) const;

    const std::forward_list<std::u16string>& names() const { return names_; }
    bool empty() const { return names_.empty(); }
    std::size_t size() const;
    void clear() { names_.clear(); }

    bool allNames = false;  // set by "-qfid"

private:
    friend void addUniqueString(ParamNameList& list, ca::utils::StringReference part);
    std::forward_list<std::u16string> names_;  // newest first, each once
};

// Adds every comma-separated part of the text (parts are not trimmed; two
// commas in a row or a trailing comma add an empty name).
void splitAtCommas(ParamNameList& list, const std::u16string& text);
// Puts the part at the front of the list unless it is already there.
void addUniqueString(ParamNameList& list, ca::utils::StringReference part);

}  // namespace ca::core
