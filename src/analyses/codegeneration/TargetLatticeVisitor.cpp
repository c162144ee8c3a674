/*
 * Walks a syntax tree and stores, for nodes reached under a restricted set of targets, that set in
 * the caller's map. One task stack holds both nodes to visit and changes of the current set, so a
 * set applies to the tasks queued behind it until the next change. If statements queue narrower
 * sets around their branches, and methods replace the current set according to the support's
 * answer. That answer depends on class data, so a classdef is entered before its methods.
 */
#include "analyses/codegeneration/TargetLatticeVisitor.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ca::codegeneration {

namespace as = ca::astapi;

// calls and lattices are kept by reference and must outlive the visitor. universe_ is moved from,
// so current is built from the member, which is declared, and therefore initialised, before it.
TargetLatticeVisitor::TargetLatticeVisitor(std::shared_ptr<ca::CodeGenerationSupport> support_,
                                           CallResolutionPtr const& calls_,
                                           std::shared_ptr<ca::vcos::VcosAnalyzer const> classes_,
                                           std::unordered_map<as::Node const*, Lattice>& lattices_, Universe universe_)
    : support(std::move(support_)),
      calls(calls_),
      classes(std::move(classes_)),
      lattices(lattices_),
      universe(std::move(universe_)),
      current(Lattice::unknown(universe)),
      currentIsUnknown(current.isUnknown()) {}

void TargetLatticeVisitor::walk(as::Node const& root) {
    tasks.push_back({&root, 0});
    while (!tasks.empty()) {
        Task const task = tasks.back();
        tasks.pop_back();
        // A queued set is used by one task only and can be moved out. Its slot stays until the
        // walk ends, so the indices in other tasks remain valid.
        if (task.node != nullptr) visit(*task.node);
        else setCurrent(std::move(sets[task.set]));
    }
    sets.clear();
}

void TargetLatticeVisitor::setCurrent(Lattice l) {
    current = std::move(l);
    currentIsUnknown = current.isUnknown();
}

void TargetLatticeVisitor::record(as::Node const& n) {
    // Nodes reached without a restriction get no entry, which keeps the map small. An entry that
    // exists already is not replaced.
    if (!currentIsUnknown) lattices.emplace(&n, current);
}

void TargetLatticeVisitor::pushChildren(as::Node const& n) {
    std::size_t const first = tasks.size();
    lf::astapi::forEachChild(n, [&](as::Node const& c) { tasks.push_back({&c, 0}); });
    // The last task is taken first, so reversing the new ones visits the children in source order.
    std::reverse(tasks.begin() + static_cast<std::ptrdiff_t>(first), tasks.end());
}

void TargetLatticeVisitor::visit(as::Node const& n) {
    switch (n.getKind()) {
        case as::NodeKind::Classdef:
            enterClassdef(static_cast<as::Classdef const&>(n));
            pushChildren(n);
            return;
        case as::NodeKind::MethodDeclaration:
        case as::NodeKind::MethodDefinition:
            enterMethod(static_cast<as::Method const&>(n));
            sets.push_back(Lattice::unknown(universe));  // leaving the method
            // Queued before the children, so it runs after all of them and the method's set does
            // not reach the nodes that follow.
            tasks.push_back({nullptr, sets.size() - 1});
            pushChildren(n);
            return;
        case as::NodeKind::IfStatement:
            record(n);
            visitIfStatement(static_cast<as::IfStatement const&>(n));
            return;
        case as::NodeKind::InputArgument:
            record(n);
            visitInputArgument(static_cast<as::InputArgument const&>(n));
            return;
        default:
            record(n);
            pushChildren(n);
            return;
    }
}

void TargetLatticeVisitor::visitInputArgument(as::InputArgument const& in) {
    if (auto id = in.getInput()) tasks.push_back({id.get(), 0});
    else if (auto ig = in.getIgnoredInput()) tasks.push_back({ig.get(), 0});
    else throw std::logic_error("InputArgument has neither an Identifier nor an Ignored");
}

// Replaces the data of any earlier class. For A < B & C, where B is found with superclass D and C
// is not found, the names are B, C and D and allSuperclassesKnown is false.
void TargetLatticeVisitor::enterClassdef(as::Classdef const& c) {
    className = c.getIdentifier().getNameText();
    superclassNames.clear();
    allSuperclassesKnown = true;
    for (as::Identifier const* super : c.getSuperclasses()) {
        std::u16string const& name = super->getNameText();
        superclassNames.insert(name);
        if (classes && classes->isClassFound(name)) {
            for (std::u16string const& s : classes->getSuperclassNames(name)) superclassNames.insert(s);
        } else {
            // One superclass that cannot be looked up is enough, and without an analyzer that is
            // the case for each of them.
            allSuperclassesKnown = false;
        }
    }
}

void TargetLatticeVisitor::enterMethod(as::Method const& m) {
    std::u16string const& name = m.getIdentifier().getNameText();
    bool const fit = support->isMethodForCodeGen(name, className, superclassNames, allSuperclassesKnown);
    // A method not fit for code generation is walked under the language's own target alone; if the
    // list lacks that target, the lattice constructor yields unknown.
    setCurrent(fit ? Lattice::unknown(universe) : Lattice(universe, u"velmor", ca::core::LetterCase::CaseInsensitive));
    methodNames.push_back(name);
}

void TargetLatticeVisitor::visitIfStatement(as::IfStatement const& s) {
    // Every branch's set is known before any part is walked, since the
    // conditions are judged by shape alone; the parts are then queued in
    // source order, each behind the set it is walked under.
    std::vector<Task> order;
    auto add = [&](as::Node const& n) { order.push_back({&n, 0}); };
    // Sets are referred to by index because growing the vector can move them.
    auto set = [&](Lattice l) {
        sets.push_back(std::move(l));
        order.push_back({nullptr, sets.size() - 1});
    };

    TargetConditionLattices first = evaluateTargetCondition(universe, s.getCondition(), calls);
    // A condition that narrows nothing leaves every part under the current set.
    if (s.getElseIf().empty() && first.whenTrue.isUnknown() && first.whenFalse.isUnknown()) {
        pushChildren(s);
        return;
    }
    Lattice const saved = current;
    add(s.getCondition());
    set(saved.intersect(first.whenTrue));
    for (as::Statement const* st : s.getIf()) add(*st);
    // What is left for later branches. Over velmor, c, d, "if isempty(forge.target)" runs its body
    // under {velmor} and leaves {c, d}; "elseif forge.target('c')" then runs under {c} and leaves
    // {d} for the else.
    Lattice rest = saved.intersect(first.whenFalse);
    for (as::ElseifBlock const* e : s.getElseIf()) {
        set(rest);
        add(e->getCondition());
        TargetConditionLattices branch = evaluateTargetCondition(universe, e->getCondition(), calls);
        set(rest.intersect(branch.whenTrue));
        for (as::Statement const* st : e->getBody()) add(*st);
        // Narrowed only after the body's set was taken, since that body runs where the earlier
        // conditions failed and its own holds.
        rest = rest.intersect(branch.whenFalse);
    }
    if (auto e = s.getElse()) {
        set(rest);
        add(*e);
    }
    set(saved);
    // Reversed so that the condition is popped first and the restoring of the saved set last,
    // before any task queued earlier.
    tasks.insert(tasks.end(), order.rbegin(), order.rend());
}

}  // namespace ca::codegeneration
