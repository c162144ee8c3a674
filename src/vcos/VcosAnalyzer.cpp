/*
 * Answers questions about the superclasses of one file from a map that a single host query fills.
 * The public queries go through record, which checks the name, triggers that query on first need
 * and hands back the map entry; isLogicalAttributeName alone skips the asking step. The mutable
 * state and pathInformation are shared by the const methods, so code that tests state must call
 * record first.
 */
#include "vcos/VcosAnalyzer.hpp"

#include "platform/base/Exception.hpp"

namespace ca::vcos {

// Copies the names and the file name, since the host is asked only at the first query, when the
// caller's arguments may be gone.
VcosAnalyzer::VcosAnalyzer(std::shared_ptr<IVcosQuery> q, std::set<std::u16string> const& names,
                           std::u16string const& file)
    : query(std::move(q)), classNames(names), fileName(file) {}

namespace {
std::unordered_set<std::u16string> const& logicalAttributeNames() {
    static std::unordered_set<std::u16string> const names{u"Logical", u"Nontunable", u"DiscreteState",
                                                          u"ContinuousState", u"PositiveInteger"};
    return names;
}
}  // namespace

void VcosAnalyzer::ensurePathInformation() const {
    if (state != NotAsked) return;
    // Without a host (the command line) the query would only throw.
    if (!query || !query->canAnswer()) {
        state = Failed;
        return;
    }
    try {
        pathInformation = query->getPathInformation(classNames, fileName);
        // Set only after the assignment succeeded, so another kind of exception leaves state at
        // NotAsked.
        state = Done;
    } catch (PathInformationException const&) {
        state = Failed;
    }
}

PathData& VcosAnalyzer::record(std::u16string const& name) const {
    // Checked before asking, so a wrong name costs no host query and adds no entry to the map.
    if (!isRequestedClass(name)) throw ca::utils::FatalInternalException();
    ensurePathInformation();
    return pathInformation[name];
}

bool VcosAnalyzer::isClassFound(std::u16string const& name) const { return record(name).found; }

std::unordered_set<std::u16string> VcosAnalyzer::getSuperclassNames(std::u16string const& name) const {
    return record(name).superclasses;
}

HandleValueClassification VcosAnalyzer::getClassification(std::u16string const& name) const {
    // Holds for the names handle and dynamicprops themselves even after a failed query, because
    // isSubclassOf also accepts equal names.
    if (isSubclassOf(name, u"handle") || isSubclassOf(name, u"dynamicprops")) return HandleClass;
    if (record(name).found && state == Done) return ValueClass;
    return Unknown;
}

bool VcosAnalyzer::isSubclassOf(std::u16string const& name, std::u16string const& base) const {
    return record(name).superclasses.count(base) != 0 || name == base;
}

bool VcosAnalyzer::isKnownNotSubclassOf(std::u16string const& name, std::u16string const& base) const {
    PathData const& r = record(name);
    // An unfound class gives false here and, with no superclasses recorded, in isSubclassOf too;
    // both false together mean undecided.
    if (!r.found && name != u"handle") return false;
    return r.superclasses.count(base) == 0 && name != base;
}

bool VcosAnalyzer::isCustom(std::u16string const& name, std::u16string const& attribute,
                            std::unordered_set<std::u16string> PathData::*set) const {
    PathData const& r = record(name);
    // Reads state after record has settled it. An attribute that cannot be checked counts as
    // custom.
    if (state == Failed || !r.found) return true;
    return (r.*set).count(attribute) != 0;
}

bool VcosAnalyzer::isCustomClassAttribute(std::u16string const& name, std::u16string const& attribute) const {
    return isCustom(name, attribute, &PathData::classAttributes);
}
bool VcosAnalyzer::isCustomEventAttribute(std::u16string const& name, std::u16string const& attribute) const {
    return isCustom(name, attribute, &PathData::eventAttributes);
}
bool VcosAnalyzer::isCustomEnumerationAttribute(std::u16string const& name, std::u16string const& attribute) const {
    return isCustom(name, attribute, &PathData::enumerationAttributes);
}
bool VcosAnalyzer::isCustomPropertyAttribute(std::u16string const& name, std::u16string const& attribute) const {
    return isCustom(name, attribute, &PathData::propertyAttributes);
}
bool VcosAnalyzer::isCustomMethodAttribute(std::u16string const& name, std::u16string const& attribute) const {
    return isCustom(name, attribute, &PathData::methodAttributes);
}

bool VcosAnalyzer::isLogicalAttributeName(std::u16string const& name, std::u16string const& attribute) const {
    if (!isRequestedClass(name)) throw ca::utils::FatalInternalException();
    // Before the first host query this inserts an empty entry, which the later assignment of the
    // whole map replaces.
    return pathInformation[name].found && logicalAttributeNames().count(attribute) != 0;
}

}  // namespace ca::vcos
