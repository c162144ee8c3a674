/*
 * Decides whether a class is a class-based unit test by comparing names in its syntax with two
 * process-wide lists. The lists sit behind one mutex and are copied in and out whole, so a check
 * works on its own snapshot and a replacement affects only checks that start later. Superclass
 * names are tried first, then the attributes of the class, of its methods blocks and of its
 * properties blocks; the first match ends the search.
 */
#include <mutex>

#include "ast/NodeImpl.hpp"
#include "platform/astapi/Tree.hpp"
#include "platform/base/Text.hpp"
#include "vcos/TestClassLists.hpp"
#include "vcos/VcosAnalysis.hpp"

namespace ca::vcos {

namespace {

struct Lists {
    std::mutex mutex;
    TestClassLists lists{{},
                         {"Test", "TestMethodSetup", "TestClassSetup", "TestParameterDefinition", "TestParameter",
                          "MethodSetupParameter", "ClassSetupParameter"}};
};

Lists& lists() {
    static Lists l;
    return l;
}

std::string narrow(std::u16string_view s) {
    std::string r;
    r.reserve(s.size());
    for (char16_t c : s) r.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return r;
}

bool contains(std::vector<std::string> const& v, std::string const& s) {
    for (std::string const& e : v)
        if (e == s) return true;
    return false;
}

}  // namespace

TestClassLists getTestClassLists() {
    std::lock_guard<std::mutex> lock(lists().mutex);
    return lists().lists;
}

void setTestClassLists(TestClassLists l) {
    std::lock_guard<std::mutex> lock(lists().mutex);
    lists().lists = std::move(l);
}

bool VcosAnalysis::isClassBasedTest(ca::astapi::Classdef const& cls) const {
    TestClassLists const l = getTestClassLists();
    for (std::u16string const& s : cls.getSuperclassesNames())
        if (contains(l.superclasses, narrow(s))) return true;
    auto marks = [&](ca::astapi::Range<const ca::astapi::Attribute> attrs) {
        for (ca::astapi::Attribute const* a : attrs)
            if (contains(l.attributes, narrow(a->getIdentifier().getNameText()))) return true;
        return false;
    };
    if (marks(cls.getAttributes())) return true;
    for (auto const* b : cls.getMethodsBlocks())
        if (marks(b->getAttributes())) return true;
    for (auto const* b : cls.getPropertiesBlocks())
        if (marks(b->getAttributes())) return true;
    return false;
}

}  // namespace ca::vcos
