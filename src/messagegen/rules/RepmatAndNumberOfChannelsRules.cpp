// Messaging rules on repeated arrays and channel counts.
#include <forward_list>
#include <memory>
#include <string>

#include "core/Accessors.hpp"
#include "core/DefinitionChain.hpp"
#include "core/TreeUtils.hpp"
#include "messagegen/MessagingRules.hpp"
#include "messagegen/RuleReporting.hpp"
#include "messagegen/rules/RuleFiles.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/MSG_OUT.hpp"
#include "platform/base/Exception.hpp"
#include "rulesystem/RuleSystem.hpp"

namespace ca::messagegen {

namespace {

using ca::core::IdKey;
using ca::core::LetterCase;
using ca::core::TKIND;
using ca::core::TreeNode;
using ca::messaging::MSG_OUT;
using ca::usedef::SetterStyle;
using ca::rulesystem::Expression;
using ca::rulesystem::FunctionCall;

// repmat(NaN(), m, n) and the like: the fill function called with no
// arguments of its own, or a variable set from such a call.
void onRepmatOfFillCall(MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call,
                        const TreeNode* argument) {
    namespace msg = ca::ids::msg;
    namespace fix = ca::ids::fix;
    const TreeNode* callee = ca::core::call::getFunction(call);
    // Finds the fill call behind a variable. The result is the argument node itself when the call
    // is written in place, which the fix below relies on.
    const TreeNode* value = ca::core::resolveAssignedValue(argument);
    const TreeNode* function = ca::core::call::getFunction(value);
    const ca::astapi::StringId* message = nullptr;
    const ca::astapi::StringId* fixId = nullptr;
    // Has to cover the same keys as the list in ruleRepmatArgFunOrSetByFun: a function added there
    // without a case here ends in the exception. The two spellings of NaN, and of Inf, share one
    // message.
    switch (function->getIdKey()) {
        case IdKey::K_nan:
        case IdKey::K_NaN:
            message = &msg::RPMTN();
            fixId = &fix::RPMTNf();
            break;
        case IdKey::K_inf:
        case IdKey::K_Inf:
            message = &msg::RPMTI();
            fixId = &fix::RPMTIf();
            break;
        case IdKey::K_true:
            message = &msg::RPMTT();
            fixId = &fix::RPMTTf();
            break;
        case IdKey::K_false:
            message = &msg::RPMTF();
            fixId = &fix::RPMTFf();
            break;
        default:
            throw ca::utils::FatalInternalException();
    }
    reportMessage(out, dictionary, *message, callee);
    // The message stands in either case, but the fix needs a fill call written in place and
    // without arguments. With x = NaN, repmat(x, 2, 3) gets the message alone, and so does
    // repmat(NaN(2), 3), whose own size would be lost.
    if (value != argument || !ca::core::call::getArgument(argument, 1)->isNull()) return;
    reportFix(out, dictionary, *fixId);
    // The fill function takes the place of repmat and the first argument goes, so the sizes become
    // its arguments: repmat(NaN, 2, 3) turns into NaN(2, 3).
    out.replace(callee, function);
    out.remove(argument, 1);
}

void ruleRepmatArgFunOrSetByFun(MessagingRuleRegistry& registry) {
    // Keys follow the spelling, so inf and Inf are separate entries.
    const std::forward_list<IdKey> repmatFillFunctions{IdKey::K_inf,  IdKey::K_Inf,   IdKey::K_nan,
                                                       IdKey::K_NaN,  IdKey::K_false, IdKey::K_true};
    auto calls = std::make_shared<ca::rulesystem::FunctionCallWithIdKey>(IdKey::K_repmat);
    auto first = calls->getInputArgument(1);
    auto fill = first->isFunctionCall(repmatFillFunctions, SetterStyle::AnyUseIfNoPartial);
    // The first source is the condition; the other two supply the callback's call and argument.
    // The argument comes from before the function test, so the callback can see whether it is a
    // variable.
    registry.add(fill, calls, first, onRepmatOfFillCall);
}

// repmat(0, m, n) and repmat(1, m, n): zeros and ones.
void onRepmatOfZeroOrOne(MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call,
                         const TreeNode* argument) {
    namespace msg = ca::ids::msg;
    namespace fix = ca::ids::fix;
    // Needed only because evaluatesToInteger takes a non-const node.
    TreeNode* const writable = const_cast<TreeNode*>(argument);
    const ca::astapi::StringId* message = nullptr;
    const ca::astapi::StringId* fixId = nullptr;
    const char16_t* text = nullptr;
    if (ca::utils::evaluatesToInteger(writable, 0)) {
        message = &msg::RPMT0();
        fixId = &fix::RPMT0f();
        text = u"zeros";
    } else if (ca::utils::evaluatesToInteger(writable, 1)) {
        message = &msg::RPMT1();
        fixId = &fix::RPMT1f();
        text = u"ones";
    } else {
        // Nothing is reported for a value that is neither 0 nor 1, since there is no message or
        // replacement name for it.
        return;
    }
    const TreeNode* callee = ca::core::call::getFunction(call);
    reportMessage(out, dictionary, *message, callee);
    // The sign is taken off first so that a signed number such as +1 is judged by its operand. If
    // that operand resolves to another node it is a variable, and the call keeps its message
    // without a fix.
    const TreeNode* inner = ca::core::stripUnarySign(argument).operand;
    if (ca::core::resolveAssignedValue(inner) != inner) return;
    reportFix(out, dictionary, *fixId);
    // For repmat(0, 2, 3) the callee becomes zeros and the first argument is removed, which gives
    // zeros(2, 3); a 1 gives ones(2, 3).
    out.replace(callee, std::u16string(text));
    out.remove(argument, 1);
}

void ruleFunRepmatArgLiteralOrSetByLiteral(MessagingRuleRegistry& registry) {
    auto calls = std::make_shared<ca::rulesystem::FunctionCallWithIdKey>(IdKey::K_repmat);
    // The two values are the ones onRepmatOfZeroOrOne tells apart, so another value here would
    // also need a branch there.
    auto literal = calls->getInputArgument(1)->evaluatesToLiteral(std::forward_list<int>{1, 0},
                                                                   SetterStyle::AnyUseIfNoPartial);
    registry.add(literal, calls, literal, onRepmatOfZeroOrOne);
}

// p.NumberOfChannels with p made by the function.
void ruleNumberOfChannels(IdKey function, MessagingRuleRegistry& registry) {
    // The test holds for one creating function only, so the rule is registered once for each
    // function.
    auto [variableTest, dotField] = ca::rulesystem::createFieldOfCallResult(IdKey::K_NumberOfChannels, function);
    registry.add(variableTest, dotField,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* dot) {
                     const TreeNode* field = dot->right;
                     reportMessage(out, dictionary, ca::ids::msg::NUMCH(), field);
                     reportFix(out, dictionary, ca::ids::fix::NUMCHf());
                     out.replace(field, std::u16string(u"NumChannels"));
                 });
}

// get(p, 'NumberOfChannels') with p made by the function.
void ruleNumberOfChannelsWithGet(IdKey function, MessagingRuleRegistry& registry) {
    auto calls = std::make_shared<ca::rulesystem::FunctionCallWithIdKey>(IdKey::K_get);
    auto splitter = calls->split();
    // Looks at every input argument, not just the second, and ignores case, so 'numberofchannels'
    // matches as well.
    auto option = splitter->getPrimary()->getAllInputArguments()->evaluatesToLiteral(
        std::u16string(u"NumberOfChannels"), SetterStyle::AnyUseIfNoPartial, LetterCase::CaseInsensitive);
    // The object has to be the first argument of the same get call, which the split and the And
    // below ensure.
    auto object = splitter->getSecondary()->getInputArgument(1)->isFunctionCall(function, SetterStyle::AnyIgnorePartial);
    auto both = std::make_shared<ca::rulesystem::And<Expression, FunctionCall, FunctionCall>>(option, object, splitter);
    // The combined condition is also the source of the callback's node, which is the matching name
    // argument and not the get call.
    registry.add(both, both,
                 [](MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* argument) {
                     reportMessage(out, dictionary, ca::ids::msg::NUMCH(), argument);
                     // The replacement keeps the quotes of the literal, single for a character
                     // vector and double for a string. A variable holding the name is neither
                     // kind, so it gets the message and no fix.
                     if (argument->getKind() == TKIND::CHARVECTOR) {
                         reportFix(out, dictionary, ca::ids::fix::NUMCHf());
                         out.replace(argument, std::u16string(u"'NumChannels'"));
                     } else if (argument->getKind() == TKIND::STRING) {
                         reportFix(out, dictionary, ca::ids::fix::NUMCHf());
                         out.replace(argument, std::u16string(u"\"NumChannels\""));
                     }
                 });
}

}  // namespace

void registerRepmatAndNumberOfChannelsRules(MessagingRuleRegistry& registry) {
    ruleRepmatArgFunOrSetByFun(registry);
    ruleFunRepmatArgLiteralOrSetByLiteral(registry);
    // Both objects need both forms, the field access and the get call, which makes four
    // registrations; a further object needs two more.
    ruleNumberOfChannels(IdKey::K_audioplayer, registry);
    ruleNumberOfChannels(IdKey::K_audiorecorder, registry);
    ruleNumberOfChannelsWithGet(IdKey::K_audioplayer, registry);
    ruleNumberOfChannelsWithGet(IdKey::K_audiorecorder, registry);
}

}  // namespace ca::messagegen
