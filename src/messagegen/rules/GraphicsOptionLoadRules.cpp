// Messaging rules on graphics, options and data loading.
#include <forward_list>
#include <memory>
#include <string>

#include "core/Accessors.hpp"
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
using ca::core::TreeNode;
using ca::messaging::MSG_OUT;
using ca::rulesystem::Expression;
using ca::rulesystem::FunctionCall;
using ca::rulesystem::FunctionCallWithIdKey;
using ca::usedef::SetterStyle;

// Looks at every argument, so the option is found in any position and in any letter case, and also
// when a variable holds the text.
void ruleFunDrawnowOptionDiscard(MessagingRuleRegistry& registry) {
    auto discard = std::make_shared<FunctionCallWithIdKey>(IdKey::K_drawnow)
                       ->getAllInputArguments()
                       ->evaluatesToLiteral(std::u16string(u"discard"), SetterStyle::AnyUseIfNoPartial,
                                            LetterCase::CaseInsensitive);
    registry.add(discard, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* argument) {
        reportMessage(out, dictionary, ca::ids::msg::DNDLA(), argument);
    });
}

// Matches the name in the list of superclasses, as in classdef A < hgsetget, and not a call of
// that name.
void ruleClassHgsetget(MessagingRuleRegistry& registry) {
    auto superClass = ca::rulesystem::createSuperClassWithName(IdKey::K_hgsetget);
    registry.add(superClass, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* name) {
        reportMessageOverNode(out, dictionary, ca::ids::msg::HGSTGT(), name);
    });
}

// get(0, 'ErrorMessage'): the root's error message.
void ruleFunGetOptionErrorMessage(MessagingRuleRegistry& registry) {
    // Exactly two arguments are asked for, since the option is then known to be argument 2. The
    // split allows a second, independent test on argument 1 of the same call.
    auto splitter = std::make_shared<FunctionCallWithIdKey>(IdKey::K_get)->hasStaticInputArgumentCount(2)->split();
    auto option = splitter->getPrimary()->getInputArgument(2)->evaluatesToLiteral(
        std::u16string(u"ErrorMessage"), SetterStyle::AnyUseIfNoPartial, LetterCase::CaseInsensitive);
    // The root object has the handle 0, so get(h, 'ErrorMessage') on another handle does not match
    // unless h evaluates to 0.
    auto root = splitter->getSecondary()->getInputArgument(1)->evaluatesToLiteral(0, SetterStyle::AnyUseIfNoPartial);
    auto both = std::make_shared<ca::rulesystem::And<Expression, Expression, FunctionCall>>(option, root, splitter);
    // Both conditions form the test, but the message is placed on the option text, so that filter
    // is passed again as the one to report.
    registry.add(both, option,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* argument) {
                     reportMessage(out, dictionary, ca::ids::msg::GETERR(), argument);
                 });
}

// set(0, ..., 'ErrorMessage', value).
void ruleFunSetOptionErrorMessage(MessagingRuleRegistry& registry) {
    // No argument count is required here, because one call of set may carry several name-value
    // pairs.
    auto splitter = std::make_shared<FunctionCallWithIdKey>(IdKey::K_set)->split();
    // Searched as a parameter name and not at a fixed position, so set(0, 'Units', u,
    // 'ErrorMessage', m) is found as well.
    auto option = splitter->getPrimary()->getParameterName(u"ErrorMessage");
    auto root = splitter->getSecondary()->getInputArgument(1)->evaluatesToLiteral(0, SetterStyle::AnyUseIfNoPartial);
    auto both = std::make_shared<ca::rulesystem::And<Expression, Expression, FunctionCall>>(option, root, splitter);
    // As with get, the handle test only decides whether the rule applies; the name argument is
    // what gets marked.
    registry.add(both, option,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* argument) {
                     reportMessage(out, dictionary, ca::ids::msg::SETERR(), argument);
                 });
}

// Calls of load inside a function that are statements of their own.
std::shared_ptr<FunctionCall> loadStatementsInFunctions() {
    // The output count of 0 leaves out s = load(f). Without an output, load creates variables that
    // the function's text does not show, and the five load rules below all start from this case.
    return std::make_shared<FunctionCallWithIdKey>(IdKey::K_load)->isInFunction()->hasStaticOutputArgumentCount(0);
}

// Written in lower case, but the rules compare without regard to case, so -MAT matches too.
std::forward_list<std::u16string> loadEncodings() { return {u"-mat", u"-ascii", u"-regexp"}; }

// Common report of the five load rules: one message, placed on the word load and not on the
// arguments.
void reportLoad(MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
    reportMessage(out, dictionary, ca::ids::msg::LOAD(), ca::core::call::getFunction(call));
}

// A bare load, which reads the default file.
void ruleLoadWithNoInput(MessagingRuleRegistry& registry) {
    auto calls = loadStatementsInFunctions()->hasStaticInputArgumentCount(0);
    registry.add(calls, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
        reportLoad(out, dictionary, call);
    });
}

// With one argument nothing about its text is tested: load('data.mat') and load(name) are both
// reported.
void ruleLoadWithOneInput(MessagingRuleRegistry& registry) {
    auto calls = loadStatementsInFunctions()->hasStaticInputArgumentCount(1);
    registry.add(calls, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
        reportLoad(out, dictionary, call);
    });
}

// Matches load('f', '-ascii'). A second argument that is no option, as in load('f', 'x'), names
// the variable to load, and such a call is left alone.
void ruleLoadWithTwoInputSecondEncoding(MessagingRuleRegistry& registry) {
    auto calls = loadStatementsInFunctions()->hasStaticInputArgumentCount(2);
    auto encoding = calls->getInputArgument(2)->evaluatesToLiteral(loadEncodings(), SetterStyle::AnyUseIfNoPartial,
                                                                   LetterCase::CaseInsensitive);
    // The test sits on the argument while the report needs the call, so the call filter is passed
    // separately.
    registry.add(encoding, calls,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
                     reportLoad(out, dictionary, call);
                 });
}

// The option may also come before the file name, as in load('-mat', 'f'). The test looks at one
// position, so this order needs a rule of its own.
void ruleLoadWithTwoInputFirstEncoding(MessagingRuleRegistry& registry) {
    auto calls = loadStatementsInFunctions()->hasStaticInputArgumentCount(2);
    auto encoding = calls->getInputArgument(1)->evaluatesToLiteral(loadEncodings(), SetterStyle::AnyUseIfNoPartial,
                                                                   LetterCase::CaseInsensitive);
    registry.add(encoding, calls,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
                     reportLoad(out, dictionary, call);
                 });
}

void ruleLoadWithAnyInputRegexp(MessagingRuleRegistry& registry) {
    // Starts at three arguments, so it never overlaps the two-argument rules, which already cover
    // -regexp. load('f', '-regexp', '^a') matches; load('f', 'a', 'b') does not.
    auto calls = loadStatementsInFunctions()->hasInputArgumentCountGreaterThan(2);
    auto regexp = calls->getAllInputArguments()->evaluatesToLiteral(
        std::u16string(u"-regexp"), SetterStyle::AnyUseIfNoPartial, LetterCase::CaseInsensitive);
    registry.add(regexp, calls,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
                     reportLoad(out, dictionary, call);
                 });
}

// import pkg.* in a function that holds nested functions.
void ruleFunImportInFunWithNestedFun(MessagingRuleRegistry& registry) {
    // Kept beside the splitter because the message is reported on the call, while the conditions
    // run on the two branches.
    auto imports = std::make_shared<FunctionCallWithIdKey>(IdKey::K_import);
    auto splitter = imports->split();
    // A partial match on .* accepts any package name before it. No setter is followed, so the
    // wildcard has to stand in the argument itself.
    auto wildcard =
        splitter->getPrimary()->getAllInputArguments()->evaluatesToPartialMatch(u".*", SetterStyle::NoSetter);
    auto nested = splitter->getSecondary()->isInFunctionWithNestedFunction();
    // Joins both branches at the same call: an import of a single class, or a wildcard in a
    // function without nested functions, gives no message.
    auto both = std::make_shared<ca::rulesystem::And<Expression, FunctionCall, FunctionCall>>(wildcard, nested, splitter);
    registry.add(both, imports,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
                     reportMessage(out, dictionary, ca::ids::msg::NSTIMP(), ca::core::call::getFunction(call));
                 });
}

// textscan(..., 'Bufsize', n): the pair is dropped, with one separator.
void onTextscanBufsize(MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* name) {
    // Reported before any check, so the message appears even when no edit can be offered.
    reportMessage(out, dictionary, ca::ids::msg::BUFSIZE(), name);
    const TreeNode* value = name->getNext();
    // The value can be absent when the name is the last argument, so that is tested before its
    // type. Any type other than DT_FLINT keeps the message without a fix.
    if (value->isNull() || value->getDataType() != ca::core::DT_FLINT) return;
    reportFix(out, dictionary, ca::ids::fix::BUFSIZEf());
    std::uint32_t first = ca::core::subtreeFirstPosition(name);
    std::uint32_t last = ca::core::subtreeLastPosition(value);
    const TreeNode* preceding = name->getBackLink();
    // The back link of a first argument is not a preceding argument. It counts as one only if its
    // next node leads back to the name.
    const bool hasPreceding = !preceding->isNull() && preceding->getNext() == name;
    // Starting just behind the preceding argument takes its comma into the range, so none is left
    // over when the pair is the last thing in the call.
    if (hasPreceding) first = ca::core::subtreeLastPosition(preceding) + 1;
    const TreeNode* following = value->getNext();
    // Ends just before the next argument, which takes in the comma and blanks after the value.
    if (!following->isNull()) last = ca::core::subtreeFirstPosition(following) - 1;
    // In textscan(f,'Bufsize',9,x), counted from 0, f ends at 9 and x starts at 23, so 10 to 22
    // becomes one separator: textscan(f, x). With no argument on one side nothing is written, and
    // textscan(f,'Bufsize',9) becomes textscan(f).
    out.replacePosition(first, last, hasPreceding && !following->isNull() ? u", " : u"");
}

// Matches the name in any letter position of the pairs after the other arguments; the callback
// finds the value as the node that follows it.
void ruleFunTextscanOptionBufsize(MessagingRuleRegistry& registry) {
    auto names = std::make_shared<FunctionCallWithIdKey>(IdKey::K_textscan)->getParameterName(u"Bufsize");
    registry.add(names, onTextscanBufsize);
}

}  // namespace

// The five load rules split the calls by argument count: none, one, two with the option second or
// first, and more than two. A changed limit in one of them can open a gap or an overlap with its
// neighbour.
void registerGraphicsOptionLoadRules(MessagingRuleRegistry& registry) {
    ruleFunDrawnowOptionDiscard(registry);
    ruleClassHgsetget(registry);
    ruleFunGetOptionErrorMessage(registry);
    ruleFunSetOptionErrorMessage(registry);
    ruleLoadWithNoInput(registry);
    ruleLoadWithOneInput(registry);
    ruleLoadWithTwoInputSecondEncoding(registry);
    ruleLoadWithTwoInputFirstEncoding(registry);
    ruleLoadWithAnyInputRegexp(registry);
    ruleFunImportInFunWithNestedFun(registry);
    ruleFunTextscanOptionBufsize(registry);
}

}  // namespace ca::messagegen
