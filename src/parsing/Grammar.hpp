// Lookups on the generated parser tables (parsing/GrammarTables.hpp).
#pragma once

#include <cstdint>

#include "parsing/GrammarTables.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core::grammar {

// The lookahead value that stands for "no lookahead held".
inline constexpr int kNoLookahead = kGoalSymbol;

// Block-nesting marks of a state.
inline constexpr std::uint8_t kBlockOpened = 255;
inline constexpr std::uint8_t kBlockClosed = 1;

// The action from the packed rows (any symbol number): > 0 shift to that
// state, < 0 reduce by rule -result, 0 syntax error.
inline int lookupPackedAction(int state, int terminal) {
    const int i = kStateBase[state] + terminal;
    if (i < 0 || i >= kPackedSize) return -int{kDefaultAction[state]};
    const int e = kPacked[i];
    if (e > 0) return kAccessingSymbol[e] == terminal ? e : -int{kDefaultAction[state]};
    if (e < 0) {
        const int k = -e;
        if (kExceptionalPairs[k - 1] == state) return -int{kExceptionalPairs[k]};
    }
    return -int{kDefaultAction[state]};
}

// The unpacked actions of every state on a terminal; null for any other
// symbol number.
inline const std::int16_t* actionColumn(int terminal) {
    if (static_cast<unsigned>(terminal) < static_cast<unsigned>(kTerminalCount)) [[likely]]
        return kActions[terminal];
    return nullptr;
}

// Result of an action lookup, as lookupPackedAction; terminals come from the
// unpacked table.
inline int lookupAction(int state, int terminal) {
    if (static_cast<unsigned>(terminal) < static_cast<unsigned>(kTerminalCount)) [[likely]]
        return kActions[terminal][state];
    return lookupPackedAction(state, terminal);
}

// The packed rows' entry of `state` on nonterminal `lhs`: the state entered
// after reducing to `lhs` with `state` uncovered.
inline int lookupPackedGoto(int state, int lhs) {
    const int i = kStateBase[state] + lhs;
    if (i < 0 || i >= kPackedSize) throw ca::utils::FatalInternalException();
    return kPacked[i];
}

// As lookupPackedGoto, from the unpacked table (0 where the packed rows have
// no entry); callers check that the result is a state.
inline int lookupGoto(int state, int lhs) { return kGotos[(lhs - kTerminalCount) * kStateCount + state]; }
// lookupGoto(state, ruleLhs(rule)).
inline int lookupRuleGoto(int state, int rule) { return kGotos[kRuleGotos[rule] + state]; }

// Whether symbol (below 128) has a non-error action in the state.
inline bool acceptsSymbol(int state, int symbol) {
    if (symbol < 0 || symbol >= 128 || state < 0 || state >= kStateCount - 1) return false;
    return (kAcceptable[state][symbol >> 6] >> (symbol & 63)) & 1u;
}

inline int ruleLength(int rule) { return kRuleLength[rule]; }
inline int ruleLhs(int rule) { return kRuleLhs[rule]; }
inline std::uint8_t blockNesting(int state) { return kBlockNesting[state]; }
// "<void>" for the no-lookahead value.
const char* symbolName(int symbol);

}  // namespace ca::core::grammar
