// The class-path query's interface, its answer for one class and its one exception.
#pragma once

#include <exception>
#include <map>
#include <set>
#include <string>
#include <unordered_set>

namespace ca::vcos {

// What the host knows about one class. A new record has found false and
// every set empty.
struct PathData {
    bool found = false;
    std::unordered_set<std::u16string> classAttributes;
    std::unordered_set<std::u16string> eventAttributes;
    std::unordered_set<std::u16string> enumerationAttributes;
    std::unordered_set<std::u16string> propertyAttributes;
    std::unordered_set<std::u16string> methodAttributes;
    // The class's own name and every class it derives from.
    std::unordered_set<std::u16string> superclasses;
};

using PathInformation = std::map<std::u16string, PathData>;

// Every failure of the class-path query; carries no text of its own.
class PathInformationException : public std::exception {};

class IVcosQuery {
public:
    // One record per requested name (one for "meta.class" when none is
    // requested); fileName lets the host resolve the names as that file
    // sees them. Throws PathInformationException when the host cannot answer.
    virtual PathInformation getPathInformation(std::set<std::u16string> const& classNames,
                                               std::u16string const& fileName) = 0;
    // False when every query would fail: the caller may take the failure
    // without asking (and without the exception).
    virtual bool canAnswer() const { return true; }
    virtual ~IVcosQuery() = default;
};

}  // namespace ca::vcos
