#include "analyses/codegeneration/TargetLatticeVisitor.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ca::codegeneration {

namespace as = ca::astapi;

TargetLatticeVisitor::TargetLatticeVisitor(std::shared_ptr<ca::CodeGenerationSupport> support_,
                                           CallResolutionPtr const& calls_,
                                           std::shared_ptr<ca::vcos::VcosAnalyzer const> classes_,
                                           std::unordered_map<as::Node const*, Lattice>& lattices_, Universe universe_)
    : support(std::move(support_)),
      calls(calls_),
      classes(std::move(classes_)),
      lattices(lattices_),
      universe(std::move(universe_)),
      current(Lattice::unknown(universe)) {}

void TargetLatticeVisitor::walk(as::Node const& root) {
    tasks.push_back({&root, std::nullopt});
    while (!tasks.empty()) {
        Task task = std::move(tasks.back());
        tasks.pop_back();
        if (task.node != nullptr) visit(*task.node);
        else current = std::move(*task.set);
    }
}

void TargetLatticeVisitor::record(as::Node const& n) {
    if (!current.isUnknown()) lattices.emplace(&n, current);
}

void TargetLatticeVisitor::pushChildren(as::Node const& n) {
    std::size_t const first = tasks.size();
    lf::astapi::forEachChild(n, [&](as::Node const& c) { tasks.push_back({&c, std::nullopt}); });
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
            tasks.push_back({nullptr, Lattice::unknown(universe)});  // leaving the method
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
    if (auto id = in.getInput()) tasks.push_back({id.get(), std::nullopt});
    else if (auto ig = in.getIgnoredInput()) tasks.push_back({ig.get(), std::nullopt});
    else throw std::logic_error("InputArgument has neither an Identifier nor an Ignored");
}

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
            allSuperclassesKnown = false;
        }
    }
}

void TargetLatticeVisitor::enterMethod(as::Method const& m) {
    std::u16string const& name = m.getIdentifier().getNameText();
    bool const fit = support->isMethodForCodeGen(name, className, superclassNames, allSuperclassesKnown);
    current = fit ? Lattice::unknown(universe) : Lattice(universe, u"velmor", ca::core::LetterCase::CaseInsensitive);
    methodNames.push_back(name);
}

void TargetLatticeVisitor::visitIfStatement(as::IfStatement const& s) {
    // Every branch's set is known before any part is walked, since the
    // conditions are judged by shape alone; the parts are then queued in
    // source order, each behind the set it is walked under.
    std::vector<Task> order;
    auto add = [&](as::Node const& n) { order.push_back({&n, std::nullopt}); };
    auto set = [&](Lattice l) { order.push_back({nullptr, std::move(l)}); };

    Lattice const saved = current;
    add(s.getCondition());
    TargetConditionLattices first = evaluateTargetCondition(universe, s.getCondition(), calls);
    set(saved.intersect(first.whenTrue));
    for (as::Statement const* st : s.getIf()) add(*st);
    Lattice rest = saved.intersect(first.whenFalse);
    for (as::ElseifBlock const* e : s.getElseIf()) {
        set(rest);
        add(e->getCondition());
        TargetConditionLattices branch = evaluateTargetCondition(universe, e->getCondition(), calls);
        set(rest.intersect(branch.whenTrue));
        for (as::Statement const* st : e->getBody()) add(*st);
        rest = rest.intersect(branch.whenFalse);
    }
    if (auto e = s.getElse()) {
        set(rest);
        add(*e);
    }
    set(saved);
    for (auto it = order.rbegin(); it != order.rend(); ++it) tasks.push_back(std::move(*it));
}

}  // namespace ca::codegeneration
