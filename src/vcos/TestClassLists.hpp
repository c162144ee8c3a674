// The superclass and attribute names that mark a class-based unit test.
#pragma once

#include <string>
#include <vector>

namespace ca::vcos {

struct TestClassLists {
    std::vector<std::string> superclasses;  // empty by default
    std::vector<std::string> attributes;    // "Test", "TestMethodSetup", ...
};

// The lists in use, made on first use; safe from any thread.
TestClassLists getTestClassLists();
// Replaces the lists for the rest of the process (tests, hosts with a unit-test library).
void setTestClassLists(TestClassLists lists);

}  // namespace ca::vcos
