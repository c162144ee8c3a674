// Messaging rules on optimproblem objects: solve arguments given by
// position that should be name-value pairs.
#include <forward_list>
#include <memory>
#include <string>

#include "core/Accessors.hpp"
#include "core/SharedTreeUtils.hpp"
#include "core/TreeUtils.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/RuleReporting.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/MSG_OUT.hpp"
#include "rulesystem/RuleSystem.hpp"

namespace ca::messagegen {

namespace {

using ca::core::IdKey;
using ca::core::LetterCase;
using ca::core::TKIND;
using ca::core::TreeNode;
using ca::messaging::MSG_OUT;
using ca::rulesystem::Expression;
using ca::rulesystem::FunctionCall;
using ca::usedef::SetterStyle;

// Shared by the two-argument and the three-argument solver rule, so a name added here widens both.
// Both compare case-sensitively, hence 'LinProg' does not match.
std::forward_list<std::u16string> solverNames() { return {u"intlinprog", u"linprog"}; }
std::forward_list<IdKey> optionMakers() { return {IdKey::K_optimset, IdKey::K_optimoptions}; }

// Ends in a comma and a space because it goes in as a complete argument of its own: solve(p,
// 'linprog') becomes solve(p,  'Solver', 'linprog').
constexpr const char16_t* kSolverName = u" 'Solver', ";
constexpr const char16_t* kOptionsName = u" 'Options', ";

// Inserts the name text in front of the argument's first character.
void insertNameBefore(MSG_OUT& out, const TreeNode* argument, const char16_t* name) {
    // Takes the first position of the whole subtree, not the node's own, so that for
    // optimoptions(...) the name lands in front of the function name and not inside the call.
    out.append(ca::core::subtreeFirstPosition(argument), std::u16string(name));
}

// The argument is, or is defined from, a call of optimproblem.
bool isProblem(const TreeNode* argument) {
    // Follows a variable back to the value it was set from. The const_cast is there only because
    // selectNode takes a non-const node.
    const TreeNode* value = ca::utils::selectNode(const_cast<TreeNode*>(argument),
                                                  static_cast<std::uint32_t>(SetterStyle::AnyIgnorePartial));
    // An argument that cannot be traced gives a null node, and one set from something other than a
    // call has no callee to look at; both count as not a problem.
    if (value->isNull() || value->getKind() != TKIND::CALL) return false;
    const TreeNode* function = ca::core::call::getFunction(value);
    // The kind is tested first, so the key is read only from a callee that is a plain identifier.
    return function->getKind() == TKIND::ID && function->getIdKey() == IdKey::K_optimproblem;
}

// solve(p, 'linprog').
void ruleOptimproblemSolver(MessagingRuleRegistry& registry) {
    // Exactly two arguments, so a call that already passes 'Solver', 'linprog' after the problem
    // has three and is not matched. The split gives two branches over the same calls, one for each
    // argument test.
    auto splitter = std::make_shared<ca::rulesystem::FunctionCallWithIdKey>(IdKey::K_solve)
                        ->hasStaticInputArgumentCount(2)
                        ->split();
    auto problem = splitter->getPrimary()->getInputArgument(1)->isFunctionCall(IdKey::K_optimproblem,
                                                                               SetterStyle::AnyIgnorePartial);
    auto solver = splitter->getSecondary()->getInputArgument(2)->evaluatesToLiteral(
        solverNames(), SetterStyle::AnyUseIfNoPartial, LetterCase::CaseSensitive);
    // Joins the branches at their splitter: both tests have to hold for one and the same solve
    // call, not for two different calls in the code.
    auto both = std::make_shared<ca::rulesystem::And<FunctionCall, Expression, FunctionCall>>(problem, solver, splitter);
    registry.add(both, solver,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* argument) {
                     reportMessage(out, dictionary, ca::ids::msg::OPTMSLV(), argument);
                     reportFix(out, dictionary, ca::ids::fix::OPTMSLVf());
                     // The argument itself stays as written, so a variable works too: with s =
                     // 'linprog', solve(p, s) becomes solve(p,  'Solver', s).
                     insertNameBefore(out, argument, kSolverName);
                 });
}

// solve(p, optimoptions(...)).
void ruleOptimproblemOptions(MessagingRuleRegistry& registry) {
    auto splitter = std::make_shared<ca::rulesystem::FunctionCallWithIdKey>(IdKey::K_solve)
                        ->hasStaticInputArgumentCount(2)
                        ->split();
    auto problem = splitter->getPrimary()->getInputArgument(1)->isFunctionCall(IdKey::K_optimproblem,
                                                                               SetterStyle::AnyIgnorePartial);
    // Kept apart from the narrowed form below, because the callback needs the argument as it
    // stands in the solve call, while the function-call test may be met through a variable.
    auto options = splitter->getSecondary()->getInputArgument(2);
    auto made = options->isFunctionCall(optionMakers(), SetterStyle::AnyUseIfNoPartial);
    auto both = std::make_shared<ca::rulesystem::And<FunctionCall, FunctionCall, FunctionCall>>(problem, made, splitter);
    registry.add(both, options,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* argument) {
                     auto const range = ca::core::subtreePositionRange(argument);
                     reportMessage(out, dictionary, ca::ids::msg::OPTMOPT(),
                                   ca::astapi::SourceRange(range.first, range.last));
                     reportFix(out, dictionary, ca::ids::fix::OPTMOPTf());
                     insertNameBefore(out, argument, kOptionsName);
                 });
}

// solve(p, 'intlinprog', options): only with the problem first, so that the
// solver name is the second argument and the options the third.
void ruleOptimproblemNameValuePair(MessagingRuleRegistry& registry) {
    // Kept in a variable of its own because the callback also receives the call, to put the
    // message over its function name.
    auto calls = std::make_shared<ca::rulesystem::FunctionCallWithIdKey>(IdKey::K_solve)
                     ->hasStaticInputArgumentCount(3);
    auto splitter = calls->split();
    auto options =
        splitter->getPrimary()->getInputArgument(3)->isFunctionCall(optionMakers(), SetterStyle::AnyUseIfNoPartial);
    // The problem test is a condition on the call itself, which leaves the two branches of the
    // split free for the options and the solver name.
    auto solver = splitter->getSecondary()
                      ->where([](const TreeNode* call) { return isProblem(ca::core::call::getArgument(call, 1)); })
                      ->getInputArgument(2)
                      ->evaluatesToLiteral(solverNames(), SetterStyle::AnyUseIfNoPartial, LetterCase::CaseSensitive);
    auto both = std::make_shared<ca::rulesystem::And<FunctionCall, Expression, FunctionCall>>(options, solver, splitter);
    registry.add(both, calls, solver,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call, const TreeNode* argument) {
                     reportMessageOverNode(out, dictionary, ca::ids::msg::OPTMNVP(), ca::core::call::getFunction(call));
                     reportFix(out, dictionary, ca::ids::fix::OPTMNVPf());
                     insertNameBefore(out, argument, kSolverName);
                     // The next sibling of the solver name is the third argument, which exists
                     // because the rule matches three-argument calls only. So solve(p, 'linprog',
                     // o) becomes solve(p,  'Solver', 'linprog',  'Options', o).
                     insertNameBefore(out, argument->getNext(), kOptionsName);
                 });
}

}  // namespace

void registerOptimproblemRules(MessagingRuleRegistry& registry) {
    ruleOptimproblemSolver(registry);
    ruleOptimproblemOptions(registry);
    ruleOptimproblemNameValuePair(registry);
}

}  // namespace ca::messagegen
