// The walk that records each node's target set: narrowed across if
// statements by target conditions, and inside class methods by the
// support's method answer.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analyses/codegeneration/TargetConditions.hpp"
#include "platform/analysis/CodeGenerationSupport.hpp"
#include "vcos/VcosAnalyzer.hpp"

namespace ca::codegeneration {

class TargetLatticeVisitor {
public:
    TargetLatticeVisitor(std::shared_ptr<ca::CodeGenerationSupport> support, CallResolutionPtr const& calls,
                         std::shared_ptr<ca::vcos::VcosAnalyzer const> classes,
                         std::unordered_map<ca::astapi::Node const*, Lattice>& lattices, Universe universe);

    // Walks the subtree on an explicit stack.
    void walk(ca::astapi::Node const& root);
    std::vector<std::u16string> const& getMethodNames() const { return methodNames; }

private:
    // A node to visit, or (node null) the target set sets[set] to make current.
    struct Task {
        ca::astapi::Node const* node;
        std::size_t set;
    };

    void visit(ca::astapi::Node const& n);
    void record(ca::astapi::Node const& n);
    void pushChildren(ca::astapi::Node const& n);
    void enterClassdef(ca::astapi::Classdef const& c);
    void enterMethod(ca::astapi::Method const& m);
    void visitIfStatement(ca::astapi::IfStatement const& s);
    void visitInputArgument(ca::astapi::InputArgument const& in);
    void setCurrent(Lattice l);

    std::shared_ptr<ca::CodeGenerationSupport> support;
    CallResolutionPtr const& calls;
    std::shared_ptr<ca::vcos::VcosAnalyzer const> classes;
    std::unordered_map<ca::astapi::Node const*, Lattice>& lattices;
    std::u16string className;
    std::unordered_set<std::u16string> superclassNames;
    std::vector<std::u16string> methodNames;
    bool allSuperclassesKnown = true;
    Universe universe;
    Lattice current;
    bool currentIsUnknown = true;
    std::vector<Task> tasks;
    std::vector<Lattice> sets;  // the sets that queued tasks make current
};

}  // namespace ca::codegeneration
