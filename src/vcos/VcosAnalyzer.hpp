// The class information of one file's superclasses, asked of the host once, on first need.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

#include "vcos/HandleValueClassification.hpp"
#include "vcos/PathData.hpp"

namespace ca::vcos {

// Every query but isRequestedClass throws FatalInternalException for a name
// the analyzer was not made for. A failed host query reads as "nothing
// found"; an exception other than PathInformationException passes and the
// next query asks again. Not for concurrent use.
class VcosAnalyzer {
public:
    VcosAnalyzer(std::shared_ptr<IVcosQuery> query, std::set<std::u16string> const& classNames,
                 std::u16string const& fileName);

    bool isRequestedClass(std::u16string const& name) const { return classNames.count(name) != 0; }
    void ensurePathInformation() const;

    bool isClassFound(std::u16string const& name) const;
    std::unordered_set<std::u16string> getSuperclassNames(std::u16string const& name) const;
    // HandleClass for handle, dynamicprops and their subclasses; ValueClass
    // for another class the host found; else Unknown.
    HandleValueClassification getClassification(std::u16string const& name) const;
    // base is among the class's superclasses, or the class itself.
    bool isSubclassOf(std::u16string const& name, std::u16string const& base) const;
    // Known not to derive: false whenever the host did not find the class
    // (unless it is "handle").
    bool isKnownNotSubclassOf(std::u16string const& name, std::u16string const& base) const;
    // True when the host could not check the attribute.
    bool isCustomClassAttribute(std::u16string const& name, std::u16string const& attribute) const;
    bool isCustomEventAttribute(std::u16string const& name, std::u16string const& attribute) const;
    bool isCustomEnumerationAttribute(std::u16string const& name, std::u16string const& attribute) const;
    bool isCustomPropertyAttribute(std::u16string const& name, std::u16string const& attribute) const;
    bool isCustomMethodAttribute(std::u16string const& name, std::u16string const& attribute) const;
    // Asks nothing: the class was found and the attribute takes a logical value.
    bool isLogicalAttributeName(std::u16string const& name, std::u16string const& attribute) const;

    std::set<std::u16string> const& getClassNames() const { return classNames; }
    std::u16string const& getFileName() const { return fileName; }

private:
    enum State : std::uint32_t { NotAsked = 0, Done = 1, Failed = 2 };
    PathData& record(std::u16string const& name) const;  // checks, asks, inserts
    bool isCustom(std::u16string const& name, std::u16string const& attribute,
                  std::unordered_set<std::u16string> PathData::*set) const;

    std::shared_ptr<IVcosQuery> query;
    std::set<std::u16string> classNames;
    std::u16string fileName;
    mutable PathInformation pathInformation;
    mutable std::uint32_t state = NotAsked;
};

}  // namespace ca::vcos
