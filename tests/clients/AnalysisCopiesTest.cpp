// Copies and moves of the analysis classes answer as their sources did,
// after the sources are gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analyses/callresolution/SourceRun.hpp"
#include "analyses/codegeneration/CodeGenerationAnalysis.hpp"
#include "analyses/codegeneration/FakeSupport.hpp"
#include "analyses/cyclomatic/CyclomaticAnalysis.hpp"
#include "platform/analysis/Config.hpp"
#include "platform/base/Exception.hpp"

namespace {

using K = lf::astapi::NodeKind;
using vlint_test::SourceRun;

// Each operation takes a source that is destroyed before the result is
// asked: a copy that pointed into it would fail under the address checker.
// `other` is a different value of the class that the assignments overwrite.
template <class T, class Answer>
void expectCopiesAnswer(T const& original, T const& other, Answer answer, bool moves, bool otherDiffers = true) {
    // Taken before anything is copied, so it also serves as the reference if copying were to
    // disturb the original.
    auto const expected = answer(original);
    if (otherDiffers) {
        // If both values gave the same answer, an assignment that did nothing would pass
        // unnoticed. The assertion leaves only this helper, not the calling test.
        ASSERT_NE(answer(other), expected);
    }
    {
        // The source lives on the heap so that reset() can destroy it at a chosen point, while the
        // result is still in scope.
        auto source = std::make_unique<T>(original);
        T const copy(*source);
        source.reset();
        EXPECT_EQ(answer(copy), expected) << "copy";
    }
    {
        auto source = std::make_unique<T>(original);
        // Starts as a copy of the other value, so the assignment has old contents to release and
        // replace.
        T assigned(other);
        assigned = *source;
        source.reset();
        EXPECT_EQ(answer(assigned), expected) << "copy assignment";
    }
    // A runtime check, not a compile-time one: the move blocks below are still compiled for every
    // T, even where the caller passes false.
    if (!moves) return;
    {
        auto source = std::make_unique<T>(original);
        T const moved(std::move(*source));
        // Also runs the destructor of a source that has been moved from, which must not take
        // anything the new object now holds.
        source.reset();
        EXPECT_EQ(answer(moved), expected) << "move";
    }
    {
        auto source = std::make_unique<T>(original);
        T assigned(other);
        assigned = std::move(*source);
        source.reset();
        EXPECT_EQ(answer(assigned), expected) << "move assignment";
    }
}

ca::AnalysisOptions withSupport() {
    // Each call makes a support and a configuration of its own, so two runs built with these
    // options do not share them.
    return ca::AnalysisOptions(std::make_shared<vlint_test::FakeSupport>(), nullptr, false, false,
                               std::make_shared<ca::Config>());
}

TEST(AnalysisCopies, CodeGenerationAnalysis) {
    SourceRun const run(
        "forge.extrinsic('f1');\n"
        "if forge.target('alpha')\na = 1;\nelse\nb = 2;\nend\n",
        withSupport());
    SourceRun const otherRun("c = 3;\n", withSupport());
    // One statement from each branch of the target check, so the answer covers both sides of the
    // condition. The nodes belong to the first run, yet the analysis of the other run is asked
    // about them as well.
    auto const& a = run.node(K::Assignment, "a = 1;");
    auto const& b = run.node(K::Assignment, "b = 2;");
    auto const& program = run.analysis->getTreeRoot();
    auto const answer = [&](ca::codegeneration::CodeGenerationAnalysis const& cg) {
        std::string s;
        for (ca::astapi::Node const* n : {&a, &b}) {
            s += cg.isCodeGen(*n) ? "+" : "-";
            // Held in a named local because the reference to its bits is used throughout the loop
            // below.
            ca::CodeGenerationContext const context = cg.getCodeGenerationContext(*n);
            auto const& bits = context.getBits();
            for (std::size_t i = 0; i < bits.size(); ++i) s += bits[i] ? '1' : '0';
        }
        // The declared names end the answer. The second source declares none, which helps to tell
        // the two analyses apart.
        for (auto const& name : cg.getExtrinsicDeclarations(program)) s += " " + ca::text::toUtf8(name);
        return s;
    };
    expectCopiesAnswer(*run.analysis->getCodeGenerationAnalysis(), *otherRun.analysis->getCodeGenerationAnalysis(),
                       answer, true);
}

TEST(AnalysisCopies, Lattice) {
    using ca::codegeneration::Lattice;
    using ca::codegeneration::TargetList;
    auto const answer = [](Lattice const& l) {
        std::string s;
        // The names come first and the bits after them, so a copy that kept the bits but lost its
        // target list would still be noticed.
        for (auto const& t : l.getTargets()) s += ca::text::toUtf8(t) + " ";
        auto const bits = l.getBitsetResult();
        for (std::size_t i = 0; i < bits.size(); ++i) s += bits[i] ? '1' : '0';
        return s;
    };
    auto original = std::make_unique<Lattice>(std::make_shared<TargetList const>(TargetList{u"VELMOR", u"alpha"}),
                                              u"alpha", ca::core::LetterCase::CaseSensitive);
    // Built over a list with a different name, since the helper requires the two answers to
    // differ.
    Lattice const other = Lattice::unknown(std::make_shared<TargetList const>(TargetList{u"x"}));
    expectCopiesAnswer(*original, other, answer, true);
}

TEST(AnalysisCopies, CyclomaticAnalysis) {
    SourceRun const run("function f(a)\nif a && b\nend\nwhile a\nend\nend\n");
    SourceRun const otherRun("function f(a)\nend\n");
    using C = ca::cyclomatic::CyclomaticAnalysis;
    auto const& f = run.node(K::Function);
    // A function of the other run's tree. The answer asks about it too, so each analysis is also
    // queried for a function it was not built from.
    auto const& g = otherRun.node(K::Function);
    auto const answer = [&](C const& c) {
        return std::vector<unsigned>{c.getMcCabeComplexity(&f), c.getModifiedComplexity(&f),
                                     c.getMcCabeComplexity(&g)};
    };
    // The getter gives a base type, while copying needs the concrete class. Casting to a reference
    // throws if the type is not the expected one, so no null check follows.
    expectCopiesAnswer(dynamic_cast<C const&>(*run.analysis->getCyclomaticAnalysis()),
                       dynamic_cast<C const&>(*otherRun.analysis->getCyclomaticAnalysis()), answer, false);
}

TEST(AnalysisCopies, VcosAnalysis) {
    SourceRun const run("classdef C < handle\nproperties (Access = private)\np\nend\nend\n");
    SourceRun const otherRun("classdef D\nend\n");
    auto const& classdef = static_cast<ca::astapi::Classdef const&>(run.node(K::Classdef));
    auto const& p = static_cast<ca::astapi::Identifier const&>(run.node(K::Identifier, "p"));
    auto const answer = [&](ca::vcos::VcosAnalysis const& v) {
        // Braces make a vector with one element, 0 or 1. With parentheses the value would be taken
        // as the size.
        std::vector<std::uint32_t> a{v.hasASTSupport()};
        try {
            a.push_back(static_cast<std::uint32_t>(v.getHandleValueClassification(classdef)));
        } catch (ca::utils::FatalInternalException const&) {
            // A throw is recorded as 99 instead of ending the test, so an analysis that rejects
            // the node still yields an answer that can be compared.
            a.push_back(99);
        }
        try {
            a.push_back(v.getAnnotation(p).bits());
        } catch (ca::utils::FatalInternalException const&) {
            a.push_back(99);
        }
        return a;
    };
    ca::vcos::VcosAnalysis const& original = *run.analysis->getVcosAnalysis();
    ASSERT_TRUE(original.hasASTSupport());
    // Makes sure the original has a real annotation for p. Without this, copies could agree with
    // it merely by all failing in the same way.
    ASSERT_NE(original.getAnnotation(p).bits(), 0u);
    expectCopiesAnswer(original, *otherRun.analysis->getVcosAnalysis(), answer, true);
}

TEST(AnalysisCopies, ReachabilityAnalysis) {
    SourceRun const run("function f\nx = 1;\nreturn\ny = 2;\nend\n");
    SourceRun const otherRun("x = 1;\n");
    using R = ca::reachability::ReachabilityAnalysisAfterUseDef;
    auto const answer = [](ca::reachability::ReachabilityAnalysis const& r) {
        std::vector<std::string> s;
        // Records the printed text and not the node's address, so the result can be compared with
        // a literal below.
        for (ca::astapi::Node const* n : r.getFirstUnreachedStatement()) s.push_back(ca::text::toUtf8(vlint_test::printed(*n)));
        return s;
    };
    auto const* original = dynamic_cast<R const*>(run.analysis->getReachabilityAnalysis().get());
    auto const* other = dynamic_cast<R const*>(otherRun.analysis->getReachabilityAnalysis().get());
    // A cast of a pointer gives null for another type, so both are checked before they are
    // dereferenced.
    ASSERT_TRUE(original && other);
    // Only the statement after the return is unreached. Fixing the result here keeps the copies
    // from agreeing on an empty list.
    EXPECT_EQ(answer(*original), std::vector<std::string>{"y = 2;"});
    expectCopiesAnswer(*original, *other, answer, false);
}

TEST(AnalysisCopies, TypeValueAnalysisSharesItsAnalyses) {
    SourceRun const run("x = 'a';\ny = x;\n");
    SourceRun const otherRun("x = 1;\n");
    auto const& x = static_cast<ca::astapi::Expression const&>(run.node(K::Identifier, "x", 1));
    auto const answer = [&](ca::typevalue::TypeValueAnalysis const& t) {
        std::vector<std::string> s;
        for (auto const& v : t.getValues(x)) s.push_back(ca::text::toUtf8(ca::core::toText(v.value)));
        return s;
    };
    auto const& original = *run.analysis->getTypeValueAnalysis();
    // Checks the value itself first, since the helper is told below not to expect a different
    // answer from the other analysis.
    EXPECT_EQ(answer(original), std::vector<std::string>{"a"});
    // The values live in the tree's nodes, so the other analysis cannot
    // tell them apart.
    expectCopiesAnswer(original, *otherRun.analysis->getTypeValueAnalysis(), answer, true, false);
    // A copy holds the same use-definition analysis and identifier uses.
    auto const useDefinitions = run.analysis->getUseDefinitionAnalysisImpl().use_count();
    // Only differences between counts are used. A temporary pointer returned by the getter would
    // add the same amount to every reading and cancel out.
    auto const idUses = run.analysis->getIdUseAnalysis().use_count();
    {
        // The inner block ends the copy's life, so the check after it can see that its share of
        // the identifier uses was given back.
        ca::typevalue::TypeValueAnalysis const copy(original);
        EXPECT_EQ(run.analysis->getUseDefinitionAnalysisImpl().use_count(), useDefinitions + 1);
        EXPECT_EQ(run.analysis->getIdUseAnalysis().use_count(), idUses + 1);
    }
    EXPECT_EQ(run.analysis->getIdUseAnalysis().use_count(), idUses);
}

TEST(AnalysisCopies, IdUseAnalysis) {
    SourceRun const run("x = 1;\ny = x;\n");
    auto const& x = static_cast<ca::astapi::Identifier const&>(run.node(K::Identifier, "x", 1));
    auto const answer = [&](ca::nameresolution::IdUseAnalysis const& u) {
        // The use is asked about only when there is a syntax tree; the short circuit gives false
        // for the analysis that has none. Comparing the root's address shows that a copy refers to
        // the same tree and not to a duplicate.
        return std::vector<bool>{u.hasASTSupport(), u.getProgram() == &run.analysis->getTreeRoot(),
                                 u.hasASTSupport() && u.isVariableUse(x)};
    };
    // Not yet carried over to a syntax tree.
    ca::nameresolution::IdUseAnalysis const other(run.analysis->getIdUseAnalysis()->getCoreRoot());
    expectCopiesAnswer(*run.analysis->getIdUseAnalysis(), other, answer, false);
}

}  // namespace
