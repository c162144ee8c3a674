// The check of a call of a known library function and its argument counts.
#include "lint/CallChecks.hpp"

#include <array>

#include "core/TreeUtils.hpp"
#include "lint/CallRules.hpp"
#include "lint/StatementChecks.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Exception.hpp"
#include "stage/StageContext.hpp"

namespace ca::lint {

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;

constexpr std::uint32_t kAny = 1000000;

// One row per key from isa (295) to throwAsCaller (375).
constexpr std::array<ArgumentLimits, 81> kLimits{{
    {2, 2},     // isa
    {1, 4},     // nargchk
    {2, 4},     // nargoutchk
    {2, 2},     // narginchk
    {2, kAny},  // isequal
    {2, 5},     // intersect
    {1, 5},     // union
    {2, 5},     // setdiff
    {2, 5},     // setxor
    {2, 4},     // ismember
    {2, 2},     // xor
    {2, 2},     // and
    {2, 3},     // bitand
    {2, 3},     // bitor
    {2, 4},     // bitset
    {2, 3},     // bitshift
    {2, 3},     // bitxor
    {1, 2},     // bitcmp
    {2, 3},     // bitget
    {2, kAny},  // repmat
    {2, kAny},  // reshape
    {2, 2},     // permute
    {2, 2},     // ipermute
    {2, kAny},  // sub2ind
    {2, 3},     // linspace
    {2, 3},     // logspace
    // str2num, setfield, getfield, rmfield, length, error, sprintf, fprintf, strtok
    {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny},
    {2, 2},  // strcmp
    {3, 3},  // strncmp
    {2, 2},  // strcmpi
    {3, 3},  // strncmpi
    // qeverify, exist, fliplr, flipud, isempty, min, max, sum, prod, sort,
    // median, cumsum, cumprod, nansum, nanmean, nanmedian, nanstd, nanmin,
    // nanmax, nanvar, diff, plot, fft, std, mean, var, trapz, cumtrapz
    {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny},
    {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny},
    {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny}, {1, kAny},
    {1, 1},     // upper
    {1, 1},     // lower
    {1, kAny},  // eval
    {1, 2},     // evalc
    {1, kAny},  // find
    {1, kAny},  // size
    {1, 4},     // fopen
    {1, 5},     // fread
    {1, 5},     // fwrite
    {1, 1},     // fclose
    {3, 3},     // fseek
    {1, 1},     // throw
    {1, 1},     // rethrow
    {1, 1},     // throwAsCaller
}};

constexpr auto kFirstKey = static_cast<std::uint16_t>(IdKey::BEG_ARG_CHK) + 1;
static_assert(kFirstKey + kLimits.size() == static_cast<std::uint16_t>(IdKey::END_ARG_CHK));

void report(ca::stage::StageContext& context, ca::astapi::StringId const& id, TreeNode const* at) {
    context.out.addItem(ca::messaging::makeBuiltinMessageItem(context.dictionary, id), at);
}

}  // namespace

ArgumentLimits const* argumentLimits(IdKey key) {
    if (!ca::core::isArgCheckKey(key)) return nullptr;
    return &kLimits[static_cast<std::uint16_t>(key) - kFirstKey];
}

void lintfun(ca::stage::StageContext& context, TreeNode const* call) {
    if (!call->is(TKIND::LP) && !call->is(TKIND::CALL) && !call->is(TKIND::DCALL))
        throw ca::utils::FatalInternalException();
    TreeNode const* callee = call->left;
    if (!callee->is(TKIND::ID)) return;
    if (call->is(TKIND::DCALL)) lintCommandSyntax(context, call);
    IdKey const key = callee->getIdKey();
    if (key == IdKey::NO_MATCH) return;
    // A function of the file with a library function's name is its own.
    if (callee->value < context.symbols.getRecordCount() &&
        context.symbols.getRecord(callee->value).clue == ca::core::clue::Fd)
        return;
    if (call->getContext().test(ca::core::CX_LOOP) &&
        (key == IdKey::K_audioplayer || key == IdKey::K_audiorecorder || key == IdKey::K_VideoReader))
        return;
    if (ArgumentLimits const* limits = argumentLimits(key)) {
        ca::core::ArgumentCounts const counts = ca::core::countArguments(call->right);
        if (counts.weighted < limits->min) {
            report(context, ca::ids::msg::LTARG(), callee);
            return;
        }
        if (limits->max != 0 && counts.plain > limits->max) {
            report(context, ca::ids::msg::GTARG(), callee);
            return;
        }
        // An expanding argument makes up the count; the rules need the nodes.
        if (limits->min > ca::core::countSiblings(call->right)) return;
    }
    lintCallRules(context, call, key);
}

}  // namespace ca::lint
