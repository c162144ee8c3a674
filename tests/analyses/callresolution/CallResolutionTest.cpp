// Call resolution through parsed source and the analysis object.
#include <gtest/gtest.h>

#include <string>

#include "analyses/callresolution/CallResolutionAnalysis.hpp"
#include "analyses/callresolution/SourceRun.hpp"
#include "platform/base/Timer.hpp"

namespace {

using ca::core::IsCall;
using K = lf::astapi::NodeKind;
using vlint_test::SourceRun;

// Parses short sources through SourceRun and checks what call resolution says about chosen syntax
// nodes: a call, a possible call or none, under which name, and with which arguments. Most checks
// go through expectAnswer, which finds a node by kind, printed text and position, lets answerOf
// collect the three values and compares them. The closest-call, argument and timer tests query the
// analysis directly. They compare node addresses where the identity of a node matters, since equal
// text can occur at several places.
struct Answer {
    IsCall isCall;
    std::u16string name;
    bool notNamePath;
};

// Joins two sources: the Call returned by the analysis and the call info kept with the node. The
// analysis is built on the first request, so the node's record is read only after that. A node
// without a record counts as notNamePath false.
Answer answerOf(SourceRun const& run, ca::astapi::Node const& n) {
    ca::callresolution::Call const c = run.analysis->getCallResolutionAnalysis()->getCallInfo(n);
    ca::ast::CallInfo const* ci = ca::ast::callInfoOf(n);
    return {c.isCall(), c.getName().getString(), ci != nullptr && ci->notNamePath};
}

// k counts from 0, in pre-order, among the nodes with this kind and text. SourceRun::node throws
// when there is no such node, so a misspelt text ends the test instead of passing.
void expectAnswer(SourceRun const& run, K kind, char const* text, IsCall isCall, char16_t const* name,
                  bool notNamePath = false, std::size_t k = 0) {
    Answer const a = answerOf(run, run.node(kind, text, k));
    EXPECT_EQ(a.isCall, isCall) << text;
    EXPECT_EQ(a.name, name) << text;
    EXPECT_EQ(a.notNamePath, notNamePath) << text;
}

// Gives each kind of answer a cause: g is a local function (Yes), x is assigned (No), and foo, pkg
// and disp have no definition here (Maybe).
constexpr char const* kScript =
    "g(1);\n"
    "x = 5;\n"
    "x(1)\n"
    "foo(1)\n"
    "pkg.fun(2)\n"
    "bar(:)\n"
    "function g(a)\n"
    "disp(a);\n"
    "end\n";

TEST(CallResolution, ScriptCallsIndexesAndDottedNames) {
    SourceRun const run(kScript);
    // The ParenOperation carries the call. The identifier g inside it is No but keeps its name, so
    // one call is not reported twice.
    expectAnswer(run, K::ParenOperation, "g(1)", IsCall::Yes, u"g");
    expectAnswer(run, K::Identifier, "g", IsCall::No, u"g");
    expectAnswer(run, K::ParenOperation, "x(1)", IsCall::No, u"x");
    expectAnswer(run, K::ParenOperation, "foo(1)", IsCall::Maybe, u"foo");
    // bar is as undefined as foo; the bare colon argument alone turns Maybe into No.
    expectAnswer(run, K::ParenOperation, "bar(:)", IsCall::No, u"bar");
    // Of the three nested nodes, the outer one takes the call pkg.fun, the dot gives it up, and
    // pkg stays a possible call of its own.
    expectAnswer(run, K::ParenOperation, "pkg.fun(2)", IsCall::Maybe, u"pkg.fun");
    expectAnswer(run, K::DotOperation, "pkg.fun", IsCall::No, u"pkg.fun");
    expectAnswer(run, K::Identifier, "pkg", IsCall::Maybe, u"pkg");
    expectAnswer(run, K::ParenOperation, "disp(a)", IsCall::Maybe, u"disp");
    // The function's own name is no expression.
    expectAnswer(run, K::Identifier, "g", IsCall::No, u"g", false, 1);

    auto const& cr = *run.analysis->getCallResolutionAnalysis();
    // A literal can be asked about too: the result is a Call with No, an empty name and no
    // arguments, not an exception.
    ca::callresolution::Call const number = cr.getCallInfo(run.node(K::NumberLiteral, "5"));
    EXPECT_EQ(number.isCall(), IsCall::No);
    EXPECT_TRUE(number.getName().empty());
    EXPECT_EQ(number.getNumArguments(), 0u);
}

TEST(CallResolution, ClosestCall) {
    SourceRun const run(kScript);
    auto const& cr = *run.analysis->getCallResolutionAnalysis();
    auto const& gCall = run.node(K::ParenOperation, "g(1)");
    auto const closest = cr.getClosestCall(run.node(K::Identifier, "g"));
    // ASSERT and not EXPECT, because the next lines dereference the result.
    ASSERT_TRUE(closest);
    EXPECT_EQ(&closest->getNode(), &gCall);
    EXPECT_EQ(closest->getName().getString(), u"g");
    // An argument of a call leads to that call.
    auto const arg = cr.getClosestCall(run.node(K::Identifier, "a", 1));
    // Position 0 of the identifier a is the parameter in g(a); position 1 is the argument of disp.
    ASSERT_TRUE(arg);
    EXPECT_EQ(&arg->getNode(), &run.node(K::ParenOperation, "disp(a)"));
    // pkg is itself a possible call.
    auto const pkg = cr.getClosestCall(run.node(K::Identifier, "pkg"));
    ASSERT_TRUE(pkg);
    EXPECT_EQ(&pkg->getNode(), &run.node(K::Identifier, "pkg"));
    // The dotted name leads to the call that took it over.
    auto const dotted = cr.getClosestCall(run.node(K::DotOperation, "pkg.fun"));
    ASSERT_TRUE(dotted);
    EXPECT_EQ(dotted->getName().getString(), u"pkg.fun");
    // A variable outside any call, and an index into a variable, lead to none.
    EXPECT_FALSE(cr.getClosestCall(run.node(K::Identifier, "x")));
    // Position 1 is the x in x(1). Its parent is a ParenOperation too, but one answered No, so it
    // does not count as the closest call.
    EXPECT_FALSE(cr.getClosestCall(run.node(K::Identifier, "x", 1)));
    // Unlike getCallInfo, this query rejects a number literal with an exception instead of
    // returning an empty result.
    EXPECT_THROW(cr.getClosestCall(run.node(K::NumberLiteral, "5")), ca::utils::FatalInternalException);
}

TEST(CallResolution, ArgumentsOfACall) {
    SourceRun const run("f(1, 'a', x);\nhold on\n");
    auto const& cr = *run.analysis->getCallResolutionAnalysis();
    // Without a text, node returns the first node of the kind, here the call of f.
    ca::callresolution::Call const call = cr.getCallInfo(run.node(K::ParenOperation));
    ASSERT_EQ(call.getNumArguments(), 3u);
    auto const args = call.getArguments();
    EXPECT_EQ(vlint_test::printed(args[0].get()), u"1");
    EXPECT_EQ(vlint_test::printed(args[2].get()), u"x");
    std::u16string seen;
    // The callback gets the arguments in source order, and the printed character vector keeps its
    // quotes.
    call.yieldArguments([&](ca::astapi::Expression const& e) { seen += vlint_test::printed(e) + u";"; });
    EXPECT_EQ(seen, u"1;'a';x;");
    // An empty callback is not skipped: with arguments to hand over, calling it throws.
    EXPECT_THROW(call.yieldArguments({}), std::bad_function_call);

    ca::callresolution::Call const command = cr.getCallInfo(run.node(K::CommandInvocation));
    // The command form is a sure call even though hold has no definition in the source; an
    // undefined name with parentheses, such as foo(1), is only Maybe.
    EXPECT_EQ(command.isCall(), IsCall::Yes);
    EXPECT_EQ(command.getName().getString(), u"hold");
    EXPECT_EQ(command.getNumArguments(), 1u);
    expectAnswer(run, K::Identifier, "hold", IsCall::No, u"hold");
    // An argument word of a command leads to the command.
    auto const word = cr.getClosestCall(run.node(K::Identifier, "hold"));
    ASSERT_TRUE(word);
    EXPECT_EQ(&word->getNode(), &run.node(K::CommandInvocation));
    // The arguments belong to the ParenOperation, so the identifier f in front of it has none.
    EXPECT_TRUE(cr.getCallInfo(run.node(K::Identifier, "f")).getArguments().empty());
}

TEST(CallResolution, SuperclassMethodCall) {
    SourceRun const run(
        "classdef C < Base\n"
        "    methods\n"
        "        function m(obj)\n"
        "            m@Base(obj);\n"
        "        end\n"
        "    end\n"
        "end\n");
    // The superclass form is a sure call without any definition of Base in the source, and its
    // name keeps both sides of the @.
    expectAnswer(run, K::ParenOperation, "m@Base(obj)", IsCall::Yes, u"m@Base");
    // The ParenOperation took the call over; the name stays.
    expectAnswer(run, K::BinaryOperation, "m@Base", IsCall::No, u"m@Base");
    auto const& at = static_cast<ca::astapi::BinaryOperation const&>(run.node(K::BinaryOperation, "m@Base"));
    // Neither operand counts as a call of its own, so m@Base(obj) yields a single call.
    EXPECT_EQ(answerOf(run, at.getLeftOperand()).isCall, IsCall::No);
    EXPECT_EQ(answerOf(run, at.getRightOperand()).isCall, IsCall::No);
}

TEST(CallResolution, HandlesAndDotsOnLocalFunctions) {
    SourceRun const run(
        "h = @pkg.sub.fun;\n"
        "k = @g;\n"
        "y = g.field;\n"
        "z = g.field(1);\n"
        "s = x.a.b;\n"
        "w = x(1).a;\n"
        "function r = g\n"
        "r = 1;\n"
        "end\n");
    // The handle turns the whole dot chain to No.
    expectAnswer(run, K::DotOperation, "pkg.sub.fun", IsCall::No, u"pkg.sub.fun");
    expectAnswer(run, K::DotOperation, "pkg.sub", IsCall::No, u"pkg.sub");
    // In pkg.fun(2) of kScript the same identifier is Maybe; here the function handle around the
    // chain makes it No.
    expectAnswer(run, K::Identifier, "pkg", IsCall::No, u"pkg");
    expectAnswer(run, K::Identifier, "g", IsCall::No, u"g");
    // A dot on a local function cannot name a package function.
    expectAnswer(run, K::DotOperation, "g.field", IsCall::No, u"", true);
    // Position 1 is the dot inside g.field(1). The refusal carries on to the ParenOperation around
    // it, which also gets an empty name and the notNamePath mark.
    expectAnswer(run, K::DotOperation, "g.field", IsCall::No, u"", true, 1);
    expectAnswer(run, K::ParenOperation, "g.field(1)", IsCall::No, u"", true);
    // Other operands of a dot: an unknown name and an indexed variable.
    expectAnswer(run, K::DotOperation, "x.a.b", IsCall::Maybe, u"x.a.b");
    // The index is left out of the name: x(1).a is reported as x.a.
    expectAnswer(run, K::DotOperation, "x(1).a", IsCall::Maybe, u"x.a");
    // Operators other than the superclass form are no calls.
    SourceRun const sum("q = a + b;\n");
    expectAnswer(sum, K::BinaryOperation, "a + b", IsCall::No, u"");
}

// The left operand here is a parenthesised m and not a plain identifier, so the @ form gives no
// call and its node is marked notNamePath.
TEST(CallResolution, SuperclassFormOnAnotherOperandIsNoName) {
    SourceRun const run(
        "classdef C < Base\n"
        "    methods\n"
        "        function m(obj)\n"
        "            (m)@Base(obj);\n"
        "        end\n"
        "    end\n"
        "end\n");
    // Selects by kind alone, so the check does not depend on how the printer renders the
    // parentheses.
    for (ca::astapi::Node const* n : run.nodes()) {
        if (n->getKind() != K::BinaryOperation) continue;
        Answer const a = answerOf(run, *n);
        EXPECT_EQ(a.isCall, IsCall::No);
        EXPECT_TRUE(a.notNamePath);
    }
}

TEST(CallResolution, BuiltOnceUnderItsTimer) {
    SourceRun const run(kScript);
    std::vector<std::string> started;
    // Set after the run is constructed, so only timers started by the two requests below are
    // recorded.
    ca::astapi::Timer::setSink([&](std::string const& name) { started.push_back(name); });
    auto const first = run.analysis->getCallResolutionAnalysis();
    auto const second = run.analysis->getCallResolutionAnalysis();
    // The sink is static and holds a reference to the local vector, so it must be cleared before
    // the test returns.
    ca::astapi::Timer::setSink({});
    // Both requests return the same object, and the single timer entry shows that the second one
    // built nothing.
    EXPECT_EQ(first, second);
    EXPECT_EQ(started, std::vector<std::string>{"Call Resolution"});
}

}  // namespace
