/*
 * Answers which code generation targets a node may run on and which names are declared extrinsic
 * in a scope. The constructor does the work up front: it collects the extrinsic declarations and,
 * if code generation is on, walks the tree to fill the lattice map. The queries then only look up
 * those maps, with fallbacks for nodes that have no entry.
 */
#include "analyses/codegeneration/CodeGenerationAnalysis.hpp"

#include <utility>

#include "analyses/codegeneration/TargetLatticeVisitor.hpp"
#include "ast/PrintAST.hpp"

namespace ca::codegeneration {

namespace {

namespace as = ca::astapi;

// The language's own execution, letter case ignored.
constexpr std::u16string_view kDefaultTarget = u"velmor";

}  // namespace

// A null support_ is replaced by a default one, while symbols and values must be non-null. The
// universe is built from the support member, which therefore has to be declared before it.
CodeGenerationAnalysis::CodeGenerationAnalysis(as::Program const& program,
                                               std::shared_ptr<ca::CodeGenerationSupport> support_,
                                               std::shared_ptr<ca::nameresolution::SymbolTable> symbols,
                                               std::shared_ptr<ca::typevalue::TypeValueAnalysis> values,
                                               std::shared_ptr<ca::callresolution::CallResolutionAnalysis> calls,
                                               std::shared_ptr<ca::vcos::VcosAnalyzer const> classes_)
    : support(support_ ? std::move(support_) : std::make_shared<ca::CodeGenerationSupport>()),
      callResolution(std::move(calls)),
      classes(std::move(classes_)),
      universe(std::make_shared<TargetList const>(support->getPossibleForgeTarget())) {
    extrinsicDeclarations = collectExtrinsicDeclarations(program, *symbols, *values);
    if (support->isCodeGen()) {
        TargetLatticeVisitor walk(support, callResolution, classes, lattices, universe);
        walk.walk(program);
        // Decided after the walk, since the method names come from the visitor. If the answer is
        // false, getLattice ignores the lattices just filled.
        classForCodeGen = support->isClassForCodeGen(walk.getMethodNames());
    }
}

// Without code generation every node gets the default target; with it, a node the map lacks gets
// unknown over the universe.
Lattice CodeGenerationAnalysis::getLattice(as::Node const& node) const {
    if (support->isCodeGen() && classForCodeGen) {
        auto const it = lattices.find(&node);
        return it != lattices.end() ? it->second : Lattice::unknown(universe);
    }
    return Lattice(universe, u"VELMOR", ca::core::LetterCase::CaseInsensitive);
}

bool CodeGenerationAnalysis::isCodeGen(as::Node const& node) const {
    Lattice const l = getLattice(node);
    return l != Lattice(universe, kDefaultTarget, ca::core::LetterCase::CaseInsensitive) && !l.isUndefined();
}

ca::CodeGenerationContext CodeGenerationAnalysis::getCodeGenerationContext(as::Node const& node) const {
    return ca::CodeGenerationContext(getLattice(node).getBitsetResult());
}

ca::CodeGenerationContext CodeGenerationAnalysis::getCodeGenerationContext(
    ca::callresolution::Call const& call) const {
    return getCodeGenerationContext(call.getNode());
}

// Looks up this exact node and does not search enclosing scopes.
std::vector<std::u16string> CodeGenerationAnalysis::getExtrinsicDeclarations(as::Node const& node) const {
    auto const it = extrinsicDeclarations.find(&node);
    return it != extrinsicDeclarations.end() ? it->second : std::vector<std::u16string>();
}

bool CodeGenerationAnalysis::isExtrinsic(as::Node const& node) const {
    // Starts at the parent, so a scope node is judged by the scope around it. Only the nearest
    // scope counts; declarations further out are not consulted.
    as::Node const* scope = node.getParent().get();
    while (scope != nullptr && !isScopeNode(*scope)) scope = scope->getParent().get();
    if (scope == nullptr) return false;
    auto const it = extrinsicDeclarations.find(scope);
    if (it == extrinsicDeclarations.end() || it->second.empty()) return false;
    ca::ast::PrintAST printer;
    printer.dispatch(node);
    // The node's printed form is compared as a whole and with letter case, so a dotted name
    // matches only a declaration of the same full text.
    std::u16string const text = printer.getOutput();
    for (std::u16string const& name : it->second)
        if (name == text) return true;
    return false;
}

}  // namespace ca::codegeneration
