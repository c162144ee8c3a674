// Messaging rules on text functions, interpolation options and obsolete
// plotting calls.
#include <forward_list>
#include <memory>
#include <string>

#include "core/Accessors.hpp"
#include "core/TreeUtils.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/RuleReporting.hpp"
#include "messagegen/StringRuleHelpers.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "rulesystem/RuleSystem.hpp"

namespace ca::messagegen {

namespace {

using ca::astapi::StringId;
using ca::core::IdKey;
using ca::core::LetterCase;
using ca::core::TKIND;
using ca::core::TreeNode;
using ca::messaging::MSG_OUT;
using ca::usedef::SetterStyle;
using namespace ca::rulesystem;

// The setter style of most tests here. The tests whose rewrite or message assumes that the traced
// value serves this one place use kSingleUse instead.
constexpr SetterStyle kAnyUse = SetterStyle::AnyUseIfNoPartial;
constexpr SetterStyle kSingleUse = SetterStyle::SingleUse;

// Builds a new source on each call. A rule that filters the calls and also hands them to its
// callback therefore keeps the pointer and does not call this twice.
std::shared_ptr<FunctionCall> callsOf(IdKey function) { return std::make_shared<FunctionCallWithIdKey>(function); }

// The message over the node's own text.
void reportAt(MSG_OUT& out, const MessageDictionary& dictionary, const StringId& id, const TreeNode* node) {
    reportMessage(out, dictionary, id, node);
}

// The message over the node's whole subtree.
void reportOver(MSG_OUT& out, const MessageDictionary& dictionary, const StringId& id, const TreeNode* node) {
    // Runs from the first to the last position of the subtree, so for a call the arguments are
    // covered along with the name.
    auto const range = ca::core::subtreePositionRange(node);
    reportMessage(out, dictionary, id, ca::astapi::SourceRange(range.first, range.last));
}

// The argument is the value itself, not a variable traced to it.
bool isWrittenInPlace(const TreeNode* argument) { return ca::core::resolveAssignedValue(argument) == argument; }

// ---- interp1 options ----

void ruleFunInterp1OptionPp(MessagingRuleRegistry& registry) {
    // Only the fourth argument counts, as in interp1(x, v, 'linear', 'pp'), and the case has to
    // match, so 'PP' is passed over.
    auto const option = callsOf(IdKey::K_interp1)->getInputArgument(4)->evaluatesToLiteral(
        u"pp", kAnyUse, LetterCase::CaseSensitive);
    registry.add(option, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* argument) {
        reportAt(out, dictionary, ca::ids::msg::INTRPP(), argument);
    });
}

// The method name moves with the form of the call: third in interp1(v, xq, 'cubic'), fourth in
// interp1(x, v, xq, 'cubic'). The caller registers the rule once per position.
void ruleFunInterp1OptionCubic(unsigned position, MessagingRuleRegistry& registry) {
    // Unlike the test for 'pp', this one ignores case, so 'Cubic' is reported too.
    auto const option = callsOf(IdKey::K_interp1)->getInputArgument(position)->evaluatesToLiteral(
        u"cubic", kAnyUse, LetterCase::CaseInsensitive);
    registry.add(option, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* argument) {
        reportAt(out, dictionary, ca::ids::msg::INTRPC(), argument);
    });
}

// ---- string and cellfun ----

// string({'a', 'b'}).
void ruleFunStringCellArgElemChar(MessagingRuleRegistry& registry) {
    auto const calls = callsOf(IdKey::K_string);
    // The type test comes before the literal test, so the elements are looked at only for an
    // argument known to be a cell array. A second argument to string rules the call out.
    auto const cell = calls->hasStaticInputArgumentCount(1)
                          ->getInputArgument(1)
                          ->isDataType(ca::core::DT_CELL)
                          ->evaluatesToCellArrayOfCharLiterals(kSingleUse, kSingleUse);
    // The cell argument is the condition, while the callback gets the string call, so the message
    // spans the call and not just the braces.
    registry.add(cell, calls, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
        reportOver(out, dictionary, ca::ids::msg::STRCLQT(), call);
    });
}

// cellfun(<first argument>, strfind(a, b)), the first argument chosen by
// the given test.
template <class FirstTest>
void registerCellfunOfStrfind(MessagingRuleRegistry& registry, FirstTest firstTest, const StringId& id) {
    auto const calls = callsOf(IdKey::K_cellfun);
    auto const splitter = calls->split();
    // The caller's test receives the first argument and returns it narrowed. The two rules built
    // on this differ only in that test and in the message.
    std::shared_ptr<Expression> const first = firstTest(splitter->getPrimary()->getInputArgument(1));
    // Exactly two arguments, so a strfind call with the 'ForceCellOutput' option, which has four,
    // is left out.
    std::shared_ptr<FunctionCall> const second = splitter->getSecondary()
                                                     ->getInputArgument(2)
                                                     ->isFunctionCall(IdKey::K_strfind, kSingleUse)
                                                     ->hasStaticInputArgumentCount(2);
    auto const both = std::make_shared<And<Expression, FunctionCall, FunctionCall>>(first, second, splitter);
    // The id arrives as a reference but is captured by copy, so the callback can run after this
    // function has returned.
    registry.add(both, calls, [id](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
        reportOver(out, dictionary, id, call);
    });
}

void ruleFunCellfunArgFunHdlIsemptyStrfind(MessagingRuleRegistry& registry) {
    registerCellfunOfStrfind(
        registry,
        [](const std::shared_ptr<Expression>& argument) {
            // Matches cellfun(@isempty, strfind(c, 'a')), and also a variable that holds the
            // handle.
            return argument->evaluatesToFunctionHandle(IdKey::K_isempty, kAnyUse);
        },
        ca::ids::msg::STRCLFH());
}

void ruleFunCellfunArgStrIsemptyStrfind(MessagingRuleRegistry& registry) {
    registerCellfunOfStrfind(
        registry,
        [](const std::shared_ptr<Expression>& argument) {
            // Matches the older form with the function given as text, cellfun('isempty',
            // strfind(c, 'a')).
            return argument->evaluatesToLiteral(u"isempty", kAnyUse, LetterCase::CaseSensitive);
        },
        ca::ids::msg::STRCL1());
}

// string('abc'), to be written "abc".
void ruleFunStringSimpleArgChar(MessagingRuleRegistry& registry) {
    // Keeps only nodes of kind CALL, because the fix strips the call from around its argument.
    auto const calls = createWhere<FunctionCall>(callsOf(IdKey::K_string),
                                                 [](const TreeNode* call) { return call->is(TKIND::CALL); });
    auto const argument = calls->hasStaticInputArgumentCount(1)->getInputArgument(1);
    auto const literal = argument->evaluatesToCharacterLiteral(kSingleUse);
    registry.add(literal, calls, argument,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call,
                    const TreeNode* argument) {
                     // Goes through parentheses and a variable to the literal itself, since its
                     // text, quotes included, is what toStringLiteral turns into the double-quoted
                     // form.
                     const TreeNode* value = ca::core::resolveAssignedValue(ca::core::skipParens(argument));
                     std::u16string const text = toStringLiteral(ca::core::getNodeText(value));
                     reportOver(out, dictionary, ca::ids::msg::STRQUOT(), call);
                     // A literal that comes from a variable gets no fix, since the assignment
                     // would stay behind. Nor does a call followed by a dot, where the rewrite
                     // would leave a literal directly in front of the field access.
                     if (!isWrittenInPlace(argument) || call->getParent()->is(TKIND::DOT)) return;
                     reportFix(out, dictionary, ca::ids::fix::STRQUOTf());
                     // First the argument becomes the string literal, then the call around it is
                     // taken off: string('abc') ends as "abc".
                     out.replace(argument, text);
                     out.strip(call, 1);
                 });
}

// isempty(strfind(a, b)), to be written ~contains(a, b).
void ruleFunIsemptyArgStrfind(MessagingRuleRegistry& registry) {
    auto const calls = callsOf(IdKey::K_isempty);
    auto const argument = calls->hasStaticInputArgumentCount(1)->getInputArgument(1);
    // The function-call test can be met through a variable, so the argument is handed to the
    // callback separately, to tell the two cases apart.
    auto const strfind = argument->isFunctionCall(IdKey::K_strfind, kSingleUse)->hasStaticInputArgumentCount(2);
    registry.add(strfind, calls, argument,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call,
                    const TreeNode* argument) {
                     const TreeNode* parent = call->getParent();
                     // In ~isempty(strfind(a, b)) the two negations cancel, so the result is a
                     // plain contains and the ~ has to go.
                     bool const negated = parent->is(TKIND::NOT);
                     // Without a ~ in front, the result needs one of its own. Where the parent is
                     // an operator that could take the ~ differently, an opening parenthesis goes
                     // in with the name and its partner is added at the end.
                     std::u16string const name = negated                    ? u"contains"
                                                 : needsParentheses(parent) ? u"(~contains"
                                                                            : u"~contains";
                     // With a ~ in front the message starts at it, because the fix changes that
                     // token as well.
                     reportOver(out, dictionary, ca::ids::msg::STREMP(), negated ? parent : call);
                     // strip needs a call with parentheses around the strfind call itself.
                     if (!isWrittenInPlace(argument) || !call->is(TKIND::CALL) || !argument->is(TKIND::CALL))
                         return;
                     reportFix(out, dictionary, negated ? ca::ids::fix::STREMPf() : ca::ids::fix::STREMPg());
                     // For ~isempty(strfind(a, b)) this deletes the ~, the strip leaves strfind(a,
                     // b), and the new name gives contains(a, b). Without the ~, the same steps
                     // give ~contains(a, b).
                     if (negated) out.replaceToken(parent, u"");
                     out.strip(call, 1);
                     out.replaceToken(ca::core::call::getFunction(argument), name);
                     // In front of the argument's closing parenthesis, so that it does not meet
                     // the deletion of isempty's own.
                     if (name == u"(~contains") out.append(argument, u")");
                 });
}

// ---- obsolete plotting functions ----

void registerCallMessage(MessagingRuleRegistry& registry, IdKey function, const StringId& id) {
    // Message only, placed on the function name. These calls get no fix, so the arguments play no
    // part in the test.
    registry.add(createFunctionCall(function),
                 [id](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
                     reportAt(out, dictionary, id, ca::core::call::getFunction(call));
                 });
}

void ruleFunEzplot(MessagingRuleRegistry& registry) {
    registerCallMessage(registry, IdKey::K_ezplot, ca::ids::msg::EZPLT());
}
void ruleFunEzgraph3(MessagingRuleRegistry& registry) {
    registerCallMessage(registry, IdKey::K_ezgraph3, ca::ids::msg::EZGRPH3());
}
void ruleFunEzcontourf(MessagingRuleRegistry& registry) {
    registerCallMessage(registry, IdKey::K_ezcontourf, ca::ids::msg::EZCNTRF());
}
void ruleFunEzmeshc(MessagingRuleRegistry& registry) {
    registerCallMessage(registry, IdKey::K_ezmeshc, ca::ids::msg::EZMSHC());
}
void ruleFunEzsurfc(MessagingRuleRegistry& registry) {
    registerCallMessage(registry, IdKey::K_ezsurfc, ca::ids::msg::EZSRFC());
}

// ---- newline ----

// A call of one argument that is to be written newline.
void registerNewlineCall(MessagingRuleRegistry& registry, const std::shared_ptr<FunctionCall>& calls,
                         const std::shared_ptr<Expression>& argument, const StringId& id, const StringId& fixId) {
    // The argument test is the condition and also supplies the callback's second node, from which
    // the callback sees whether the value is written in place.
    registry.add(argument, calls, argument,
                 [id, fixId](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call,
                             const TreeNode* argument) {
                     reportOver(out, dictionary, id, call);
                     // With n = 10, char(n) is reported but not rewritten, since the fix would
                     // leave the assignment to n without its use here.
                     if (!isWrittenInPlace(argument)) return;
                     reportFix(out, dictionary, fixId);
                     // Replaces the call as a whole, arguments included, so char(10) becomes
                     // newline with no parentheses left over.
                     out.replace(call, u"newline");
                 });
}

// char(10).
void ruleFunCharArgNumLiteralTen(MessagingRuleRegistry& registry) {
    auto const calls = callsOf(IdKey::K_char)->hasStaticInputArgumentCount(1);
    // 10 is the character code of the line feed, which is what newline returns.
    auto const ten = calls->getInputArgument(1)->evaluatesToLiteral(10, kAnyUse);
    registerNewlineCall(registry, calls, ten, ca::ids::msg::CHARTEN(), ca::ids::fix::CHARTENf());
}

// sprintf('\n').
void ruleFunSprintfArgSlashN(MessagingRuleRegistry& registry) {
    auto const calls = callsOf(IdKey::K_sprintf)->hasStaticInputArgumentCount(1);
    // The escaped backslash makes this two characters, a backslash and an n, as they stand in the
    // source text '\n'. It is sprintf that turns them into a line end.
    auto const lineEnd = calls->getInputArgument(1)->evaluatesToLiteral(u"\\n", kAnyUse, LetterCase::CaseSensitive);
    registerNewlineCall(registry, calls, lineEnd, ca::ids::msg::SPRINTFN(), ca::ids::fix::SPRINTFNf());
}

// ---- conditions ----

// The calls of the function with the number of arguments, as expressions
// that stand as conditions.
std::shared_ptr<Expression> createCallUsedAsCondition(IdKey function, unsigned count) {
    // The count has to be tested while these are still function calls; the condition test works on
    // the expressions they resolve to.
    return callsOf(function)->hasStaticInputArgumentCount(count)->resolvesToExpression()->isCondition();
}

// if strfind(a, b).
void ruleCondFunStrfindWithTwoArg(MessagingRuleRegistry& registry) {
    auto const condition = createCallUsedAsCondition(IdKey::K_strfind, 2);
    // The same source is condition and callback node, so the message spans the expression that
    // stands as the condition. There is no fix.
    registry.add(condition, condition,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* expression) {
                     reportOver(out, dictionary, ca::ids::msg::STRIFCND(), expression);
                 });
}

// iscellstr(x) where x may be a string and no isstring test stands beside.
void ruleCondFunIscellstrWithPossibleStringArg(MessagingRuleRegistry& registry) {
    auto const calls = createWhere<FunctionCall>(callsOf(IdKey::K_iscellstr), isStringTestAbsent);
    // Only an argument whose type could not be determined is kept; one known to be a cell array,
    // for instance, is passed over. Values from convertStringsToChars or cellstr are excluded as
    // well, because neither returns a string array.
    auto const argument = calls->hasStaticInputArgumentCount(1)
                              ->getInputArgument(1)
                              ->isDataType({ca::core::DT_UNK, ca::core::DT_UNKNOWN})
                              ->notSetBySimpleFunctions({IdKey::K_convertStringsToChars, IdKey::K_cellstr}, kAnyUse);
    registry.add(argument, calls, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
        reportAt(out, dictionary, ca::ids::msg::ISCLSTR(), ca::core::call::getFunction(call));
    });
}

// ---- legend ----

// legend('label', 'FontSize', 12): a label text first and a property name.
void ruleFunLegendWithLabels(MessagingRuleRegistry& registry) {
    // Compared without regard to case below, so one spelling of each property is enough.
    std::forward_list<std::u16string> const properties{
        u"Position",      u"FontAngle",    u"NumColumns",       u"TextColor",     u"BeingDeleted",
        u"FontName",      u"NumColumnsMode", u"Title",          u"Box",           u"FontSize",
        u"Type",          u"BusyAction",   u"FontWeight",       u"Parent",        u"UIContextMenu",
        u"ButtonDownFcn", u"HandleVisibility", u"PickableParts", u"Units",        u"Children",
        u"HitTest",       u"UserData",     u"Color",            u"Interpreter",   u"Selected",
        u"Visible",       u"CreateFcn",    u"ItemHitFcn",       u"SelectionHighlight", u"DeleteFcn",
        u"LineWidth",     u"String",       u"EdgeColor",        u"Tag"};
    auto const splitter = callsOf(IdKey::K_legend)->split();
    // The property name may be any argument of the call, while the label has to be the first one.
    // The split lets both be tested on the same legend call.
    auto const names = splitter->getPrimary()->getAllInputArguments()->evaluatesToLiteral(
        properties, kAnyUse, LetterCase::CaseInsensitive);
    auto const label = splitter->getSecondary()->getInputArgument(1)->evaluatesToCharacterLiteral(kAnyUse);
    // Typed as an expression so that the callback receives the matching property name, which is
    // where the message goes, and not the legend call.
    std::shared_ptr<Expression> const both =
        std::make_shared<And<Expression, Expression, FunctionCall>>(names, label, splitter);
    registry.add(both, both, [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* argument) {
        reportAt(out, dictionary, ca::ids::msg::LEGPVPAIR(), argument);
    });
}

}  // namespace

void registerStringAndPlotRules(MessagingRuleRegistry& registry) {
    ruleFunInterp1OptionPp(registry);
    // Two registrations of one rule, since the method is the third argument without sample points
    // and the fourth with them.
    ruleFunInterp1OptionCubic(3, registry);
    ruleFunInterp1OptionCubic(4, registry);
    ruleFunStringCellArgElemChar(registry);
    ruleFunCellfunArgFunHdlIsemptyStrfind(registry);
    ruleFunCellfunArgStrIsemptyStrfind(registry);
    ruleFunStringSimpleArgChar(registry);
    ruleFunIsemptyArgStrfind(registry);
    ruleFunEzplot(registry);
    ruleFunEzgraph3(registry);
    ruleFunEzcontourf(registry);
    ruleFunEzmeshc(registry);
    ruleFunEzsurfc(registry);
    ruleFunCharArgNumLiteralTen(registry);
    ruleFunSprintfArgSlashN(registry);
    ruleCondFunStrfindWithTwoArg(registry);
    ruleCondFunIscellstrWithPossibleStringArg(registry);
    ruleFunLegendWithLabels(registry);
}

}  // namespace ca::messagegen
