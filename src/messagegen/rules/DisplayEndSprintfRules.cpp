// Messaging rules on display, end and formatted text.
#include <memory>
#include <string>
#include <vector>

#include "core/Accessors.hpp"
#include "core/LiteralTests.hpp"
#include "core/TextUtils.hpp"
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
using ca::core::TKIND;
using ca::core::TreeNode;
using ca::messaging::MSG_OUT;
using ca::rulesystem::Expression;
using ca::rulesystem::FunctionCall;
using ca::rulesystem::FunctionCallWithIdKey;
using ca::usedef::SetterStyle;

// Starts a new matcher on each call, typed as the FunctionCall base, so that the tests of one rule
// are chained on its own object.
std::shared_ptr<FunctionCall> callsOf(IdKey function) { return std::make_shared<FunctionCallWithIdKey>(function); }

// Spans everything below the node, from its first to its last position. It is used where a message
// should mark a whole expression, such as e.message, and not one token of it.
ca::astapi::SourceRange subtreeRange(const TreeNode* node) {
    auto const r = ca::core::subtreePositionRange(node);
    return {r.first, r.last};
}

// Parentheses looked through, then the value of a single plain assignment.
const TreeNode* resolvedValue(const TreeNode* node) {
    return ca::core::resolveAssignedValue(ca::core::skipParens(node));
}

// Accepts both quote styles, 'x' and "x", and looks at this node alone: a variable that holds text
// is not a literal here.
bool isTextLiteral(const TreeNode* node) { return node->is(TKIND::CHARVECTOR) || node->is(TKIND::STRING); }

// warning(id, e.message) where e holds a caught exception.
void ruleFunWarningArgVExceptionProperty(MessagingRuleRegistry& registry) {
    // Kept under its own name because it is both the start of the test below and the node the
    // message is placed on.
    auto const secondArgument = callsOf(IdKey::K_warning)->getInputArgument(2);
    // The chain narrows step by step: the argument leads to an index with the field message, that
    // to its variable, and the variable must have the exception type. A struct with a field named
    // message drops out at the last step.
    auto const exceptionMessage = secondArgument->resolvesToVariableIndexWithField(IdKey::K_message,
                                                                                    SetterStyle::AnyUseIfNoPartial)
                                      ->getVariable()
                                      ->isDataType(ca::core::DT_EXCEPTION);
    registry.add(exceptionMessage, secondArgument,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* argument) {
                     // The range covers the whole argument, so for warning(id, e.message) the
                     // variable, the dot and the field are all marked.
                     reportMessage(out, dictionary, ca::ids::msg::VEXCEP(), subtreeRange(argument));
                 });
}

// display(x) of a value whose type is known; disp for text.
void ruleFunDisplayWithArgOneOfKnownDataType(MessagingRuleRegistry& registry) {
    auto const [calls, argument] = ca::rulesystem::createSingleArgumentOfKnownDataType(IdKey::K_display);
    // The argument filter appears twice: first as the test, then as the second reported node. The
    // last two filters supply the callback's call and value in that order, so swapping them would
    // swap the parameters.
    registry.add(argument, calls, argument,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call, const TreeNode* value) {
                     const TreeNode* name = ca::core::call::getFunction(call);
                     reportMessage(out, dictionary, ca::ids::msg::DISPLAYPROG(), name);
                     // The message stands for every known type, but the edit to disp is offered
                     // for char values alone; other types leave here with a message and no fix.
                     if (value->getDataType() != ca::core::DT_CHAR) return;
                     reportFix(out, dictionary, ca::ids::fix::DISPLAYPROGf());
                     out.replace(name, u"disp");
                 });
}

// disp(sprintf(...)) and display(sprintf(...)): one fprintf with the line
// break in its format, when the format fits its arguments.
void messageDisplayOfSprintf(MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call,
                             const TreeNode* argument) {
    const TreeNode* name = ca::core::call::getFunction(call);
    // Both sprintf rules share this callback, so the written name decides which message and which
    // fix are used.
    bool const isDisp = name->getText().view() == u"disp";
    reportMessage(out, dictionary, isDisp ? ca::ids::msg::DSPSP() : ca::ids::msg::DSPSY(), subtreeRange(call));

    // If the argument is a variable set from sprintf, resolving it gives another node. The edits
    // below rewrite the nested call in place, which needs sprintf to stand directly inside the
    // outer call, so the message then goes without a fix.
    if (ca::core::resolveAssignedValue(argument) != argument) return;
    const TreeNode* format = ca::core::call::getArguments(argument);
    // sprintf() without arguments gives a null node here, which has to be ruled out before its
    // kind is read. A format held in a variable is refused too, because the line break is inserted
    // into the literal itself.
    if (format->isNull() || !isTextLiteral(format)) return;
    auto const counts = ca::core::call::countArguments(argument);
    // The check below works with one exact number of arguments, so no fix is offered when the two
    // ways of counting disagree.
    if (counts.plain != counts.weighted) return;
    std::uint32_t const conversions = ca::utils::countFormatConversions(format->getText());
    std::uint32_t const arguments = counts.plain;
    // The argument count includes the format, hence the + 1. For sprintf('%d %s', a, b) there are
    // 2 conversions and 3 arguments, which fits; sprintf('%d') has 1 and 1, which does not. A
    // format without conversions passes whatever follows it.
    if (!(conversions + 1 == arguments || (conversions == 0 && arguments != 0))) return;

    reportFix(out, dictionary, isDisp ? ca::ids::fix::DSPSPf() : ca::ids::fix::DSPSYf());
    // Together the edits turn disp(sprintf('%d', n)) into fprintf('%d\n', n): the outer call goes,
    // its single argument stays, and the name and format of that argument are rewritten.
    out.strip(call, 1);
    out.replace(ca::core::call::getFunction(argument), u"fprintf");
    // The last position of the literal is its closing quote. Replacing that one position puts the
    // line break inside the text and writes the quote back.
    std::uint32_t const closingQuote = ca::core::getPositionRange(format).last;
    // The backslash is doubled for C++, so the inserted text is a backslash and an n, which
    // fprintf turns into a line break. The quote must match the one that opened the literal.
    out.replacePosition(closingQuote, closingQuote, format->is(TKIND::STRING) ? u"\\n\"" : u"\\n'");
}

// Three filters come back: the outer calls, their argument, and the test that this argument comes
// from sprintf. The test goes first into the registry; the other two become the callback's call
// and argument.
void ruleFunDispWithSprintfArg(MessagingRuleRegistry& registry) {
    auto const [calls, argument, argumentCall] =
        ca::rulesystem::createSingleArgumentCallToFunction(IdKey::K_disp, IdKey::K_sprintf, SetterStyle::SingleUse);
    registry.add(argumentCall, calls, argument, messageDisplayOfSprintf);
}

// Differs from the disp rule in the outer function alone; the callback tells the two apart by
// name.
void ruleFunDisplayWithSprintfArg(MessagingRuleRegistry& registry) {
    auto const [calls, argument, argumentCall] = ca::rulesystem::createSingleArgumentCallToFunction(
        IdKey::K_display, IdKey::K_sprintf, SetterStyle::SingleUse);
    registry.add(argumentCall, calls, argument, messageDisplayOfSprintf);
}

// end that stands in no index and no call up to its statement.
void ruleFunEndNotIndexing(MessagingRuleRegistry& registry) {
    // The word end is matched as a call of that name. The matcher is kept because the test is
    // derived from it while the message needs the call itself.
    auto const ends = callsOf(IdKey::K_end);
    registry.add(ca::rulesystem::invalidEndIndexing(ends), ends,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
                     reportMessage(out, dictionary, ca::ids::msg::IDXCOLND(), ca::core::call::getFunction(call));
                 });
}

// end, inside a function, in the arguments of a call but in no index.
void ruleFunEndIndexingWithoutVariable(MessagingRuleRegistry& registry) {
    auto const ends = callsOf(IdKey::K_end);
    // The restriction to functions belongs to the test alone; the node reported is still the plain
    // end call from the first matcher.
    registry.add(ca::rulesystem::endIndexingWithoutVariable(ends->isInFunction()), ends,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
                     reportMessage(out, dictionary, ca::ids::msg::FNCOLND(), ca::core::call::getFunction(call));
                 });
}

// Formats of sprintf, fprintf, error and warning whose conversions do not
// fit the arguments after them.
void ruleSprintfFormatting(MessagingRuleRegistry& registry) {
    // sprintf takes its format first in every form, so no step to a later argument is needed here,
    // unlike the three functions below.
    auto const sprintfFormat = callsOf(IdKey::K_sprintf)->getInputArgument(1);
    // A first argument that is no text and no bracket is a file identifier.
    auto const fprintfFormat =
        callsOf(IdKey::K_fprintf)->getInputArgument(1)->getNextArgumentIf([](const TreeNode* value) {
            // In fprintf(fid, '%d', x) the first argument is passed over and '%d' becomes the
            // format; in fprintf('%d', x) the first one stays. A bracket stays as well, since it
            // can join pieces of text.
            return !isTextLiteral(value) && !value->is(TKIND::LB);
        });
    // More than one argument is required because error and warning treat a lone message as plain
    // text: the percent sign in error('50% done') is no conversion.
    auto const errorFirst = callsOf(IdKey::K_error)
                                ->hasInputArgumentCountGreaterThan(1)
                                ->getInputArgument(1)
                                ->evaluatesToCharacterLiteral(SetterStyle::AnyUseIfNoPartial);
    // warning('off', ...) and the other state words set no message.
    auto const warningFirst = ca::rulesystem::createWhere(callsOf(IdKey::K_warning)
                                                              ->hasInputArgumentCountGreaterThan(1)
                                                              ->getInputArgument(1)
                                                              ->evaluatesToCharacterLiteral(
                                                                  SetterStyle::AnyUseIfNoPartial),
                                                          [](const TreeNode* node) {
                                                              // The state word may reach the call through a
                                                              // variable, so the text is read from the resolved
                                                              // value and not from the argument.
                                                              return warningStateKind(resolvedValue(node)->getText()) ==
                                                                     0;
                                                          });
    // After a message identifier the format is the second argument.
    auto const messageFormat =
        std::make_shared<ca::rulesystem::All<Expression>>(std::vector<std::shared_ptr<Expression>>{errorFirst,
                                                                                                   warningFirst})
            ->getNextArgumentIf(
                [](const TreeNode* value) { return ca::utils::isMessageIdentifier(value->getText()); });
    // The formats of all four functions meet here and pass one shared test. The literal check has
    // to come before the predicate, which reads the text of the resolved value.
    auto const formats = ca::rulesystem::createWhere(
        std::make_shared<ca::rulesystem::All<Expression>>(
            std::vector<std::shared_ptr<Expression>>{sprintfFormat, fprintfFormat, messageFormat})
            ->evaluatesToCharacterLiteral(SetterStyle::AnyUseIfNoPartial),
        [](const TreeNode* format) {
            // Counting starts after the format, so neither the format nor a file or message
            // identifier before it is included. For fprintf(fid, '%d %d', a) the count is 1
            // against two conversions.
            auto const counts = ca::core::countArguments(format->getNext());
            return !ca::utils::formatConversionsMatch(resolvedValue(format)->getText(), counts.plain,
                                                      counts.weighted);
        });
    registry.add(formats, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* format) {
        // The message stays at the argument in the call, with parentheses removed, even when the
        // text was assigned to a variable elsewhere.
        reportMessage(out, dictionary, ca::ids::msg::CTPCT(), ca::core::skipParens(format));
    });
}

}  // namespace

// Each rule builds its own filters and keeps no state in common with the others, so a rule can be
// added here without touching the rest.
void registerDisplayEndSprintfRules(MessagingRuleRegistry& registry) {
    ruleFunWarningArgVExceptionProperty(registry);
    ruleFunDisplayWithArgOneOfKnownDataType(registry);
    ruleFunDispWithSprintfArg(registry);
    ruleFunDisplayWithSprintfArg(registry);
    ruleFunEndNotIndexing(registry);
    ruleFunEndIndexingWithoutVariable(registry);
    ruleSprintfFormatting(registry);
}

}  // namespace ca::messagegen
