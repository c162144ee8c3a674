// Target conditions and the readiness walk over 100,000-term chains on a
// 1 MB stack.
#include <gtest/gtest.h>

#include <memory>
#include <unordered_map>

#include "FakeSupport.hpp"
#include "analyses/callresolution/DeepChain.hpp"
#include "analyses/codegeneration/TargetLatticeVisitor.hpp"

namespace {

using ca::codegeneration::Lattice;

// Builds an if statement whose condition is a chain of || over target calls, then checks it at two
// levels. First evaluateTargetCondition is asked directly for the sets of the true and false
// branches, then TargetLatticeVisitor walks the program and must record the true set for the body.
// The tree and the calls resolved from it feed both steps.
TEST(DeepConditions, LongConjunctionNarrowsTheBody) {
    vlint_test::DeepChain tree;
    bool alpha = true;
    auto* condition = tree.chain(vlint_test::kDeepTerms, lf::astapi::BinaryOperator::OrOr, [&] {
        // Flips before use, so the terms run beta, alpha, beta and so on, and both targets occur.
        alpha = !alpha;
        return tree.targetCall(alpha ? u"alpha" : u"beta");
    });
    auto* x = tree.id(u"x", 1);
    auto* one = tree.num(1, 1);
    auto* body = tree.f().constructNode<ca::ast::AssignmentImpl>(x, one, 1);
    tree.adopt(x, body);
    tree.adopt(one, body);
    auto* ifs = tree.f().constructNode<ca::ast::IfStatementImpl>(
        condition, tree.list<ca::astapi::Statement>({body}), tree.none<ca::astapi::ElseifBlock>(), nullptr, 1);
    tree.adopt(condition, ifs);
    tree.adopt(body, ifs);
    ca::astapi::Program& program = tree.program(ifs);

    vlint_test::NoSymbols const symbols;
    auto const calls = std::make_shared<ca::callresolution::CallResolutionAnalysis>(program, symbols);
    // Position in this list is the bit number: VELMOR is bit 0, alpha bit 1, beta bit 2.
    auto const universe = std::make_shared<ca::codegeneration::TargetList const>(
        ca::codegeneration::TargetList{u"VELMOR", u"alpha", u"beta"});
    auto const sets = ca::codegeneration::evaluateTargetCondition(universe, *condition, calls);
    // alpha gives 010 and beta 100, so the || chain gives 110. If no term holds, only VELMOR is
    // left, 001. Binary literals put bit 0 on the right.
    EXPECT_EQ(sets.whenTrue.getBitsetResult().to_ulong(), 0b110u);
    EXPECT_EQ(sets.whenFalse.getBitsetResult().to_ulong(), 0b001u);

    std::unordered_map<ca::astapi::Node const*, Lattice> lattices;
    ca::codegeneration::TargetLatticeVisitor walk(std::make_shared<vlint_test::FakeSupport>(), calls, nullptr,
                                                  lattices, universe);
    walk.walk(program);
    ASSERT_EQ(lattices.count(body), 1u);
    // The body is reached only when the condition is true, so it gets the same 110.
    EXPECT_EQ(lattices.at(body).getBitsetResult().to_ulong(), 0b110u);
    // The walk records the statement in the body but not the condition expression.
    EXPECT_EQ(lattices.count(condition), 0u);
}

}  // namespace
