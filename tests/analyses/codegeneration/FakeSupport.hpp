// A configurable code-generation support and class-path query for tests,
// with the questions it was asked.
#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/analysis/CodeGenerationSupport.hpp"
#include "vcos/PathData.hpp"

namespace vlint_test {

// Stands in for the code-generation support: each answer comes from a public field that a test may
// set, and the two readiness questions are recorded as they arrive. FakeClassQuery plays the same
// part for class lookups, answering from a fixed table. Set the fields before requesting an
// analysis, since later changes do not alter answers already given.
class FakeSupport : public ca::CodeGenerationSupport {
public:
    struct MethodQuestion {
        std::u16string method;
        std::u16string className;
        std::unordered_set<std::u16string> superclasses;
        bool allSuperclassesKnown;
    };

    bool isCodeGen() const override { return codeGen; }
    std::vector<std::u16string> getPossibleForgeTarget() const override { return targets; }
    bool isMethodForCodeGen(std::u16string method, std::u16string className,
                            std::unordered_set<std::u16string> superclasses, bool known) const override {
        // Recorded before the answer is looked up, so methods answered false appear in the list as
        // well.
        methodQuestions.push_back({method, className, superclasses, known});
        auto const it = methodAnswers.find(method);
        // A method without an entry counts as fit; tests list only the exceptions.
        return it == methodAnswers.end() || it->second;
    }
    bool isClassForCodeGen(std::vector<std::u16string> methodNames) const override {
        classQuestions.push_back(methodNames);
        return classAnswer;
    }

    bool codeGen = true;
    // The order fixes the bit positions that the tests expect, for example 010 for alpha.
    std::vector<std::u16string> targets{u"VELMOR", u"alpha", u"beta"};
    std::map<std::u16string, bool> methodAnswers;
    bool classAnswer = true;
    // Mutable because the interface asks through const methods.
    mutable std::vector<MethodQuestion> methodQuestions;
    mutable std::vector<std::vector<std::u16string>> classQuestions;
};

// Answers from a table: a listed class is found with the given superclasses.
class FakeClassQuery : public ca::vcos::IVcosQuery {
public:
    // The sets are returned as given, so a table that should report the class itself must list it,
    // as in Base with Base and Root.
    explicit FakeClassQuery(std::map<std::u16string, std::unordered_set<std::u16string>> known)
        : known_(std::move(known)) {}
    ca::vcos::PathInformation getPathInformation(std::set<std::u16string> const& names,
                                                 std::u16string const&) override {
        ca::vcos::PathInformation info;
        for (std::u16string const& n : names) {
            // Creates an entry for each name asked about, so an unlisted class is present in the
            // result but keeps the default values of PathData.
            ca::vcos::PathData& d = info[n];
            auto const it = known_.find(n);
            if (it == known_.end()) continue;
            d.found = true;
            d.superclasses = it->second;
        }
        return info;
    }

private:
    std::map<std::u16string, std::unordered_set<std::u16string>> known_;
};

}  // namespace vlint_test
