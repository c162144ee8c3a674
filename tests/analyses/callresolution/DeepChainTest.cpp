// Call resolution over a 100,000-term chain on a 1 MB stack.
#include <gtest/gtest.h>

#include "analyses/callresolution/CallResolutionAnalysis.hpp"
#include "analyses/callresolution/DeepChain.hpp"

namespace {

// Builds x = forge.target('alpha') + ... with DeepChain and runs call resolution on the tree
// directly, with a symbol table that knows nothing. It then asks about both ends of the chain: the
// outermost sum and the first operand.
TEST(CallResolutionDepth, LongSumOfCalls) {
    vlint_test::DeepChain tree;
    ca::astapi::Expression* first = nullptr;
    auto* rhs = tree.chain(vlint_test::kDeepTerms, lf::astapi::BinaryOperator::Plus, [&] {
        ca::astapi::Expression* call = tree.targetCall(u"alpha");
        // The first term made is the leftmost operand and so the deepest, which shows that the
        // walk reached the bottom of the chain.
        if (!first) first = call;
        return call;
    });
    ca::astapi::Program& program = tree.assignment(rhs);
    vlint_test::NoSymbols const symbols;
    ca::callresolution::CallResolutionAnalysis const cr(program, symbols);
    EXPECT_EQ(cr.getCallInfo(*rhs).isCall(), ca::core::IsCall::No);
    ca::callresolution::Call const call = cr.getCallInfo(*first);
    EXPECT_EQ(call.isCall(), ca::core::IsCall::Maybe);
    EXPECT_EQ(call.getName().getString(), u"forge.target");
}

}  // namespace
