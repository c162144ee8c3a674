// The per-node expression checks other than calls, field accesses and
// anonymous functions: growth, comparisons, products, conditions, indexing.
#pragma once

#include <array>

#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// The checks of one expression node (LC, MUL, EQ, NE, LT, GT, LE, GE, ID,
// CELL, SUBSCR); other kinds have none. The walk does not descend here.
void checkExpressionNode(ca::stage::StageContext& context, ca::core::TreeNode const* node);

// The kinds checkExpressionNode has checks for, so that a walk calls it for
// those only.
inline constexpr std::array<bool, ca::core::kKindCount> kCheckedExpressionKinds = [] {
    using ca::core::TKIND;
    std::array<bool, ca::core::kKindCount> k{};
    for (TKIND t : {TKIND::LC, TKIND::MUL, TKIND::EQ, TKIND::NE, TKIND::LT, TKIND::GT, TKIND::LE, TKIND::GE,
                    TKIND::ID, TKIND::CELL, TKIND::SUBSCR})
        k[ca::core::kindIndex(t)] = true;
    return k;
}();

inline bool hasExpressionChecks(ca::core::TKIND kind) {
    unsigned const k = ca::core::kindIndex(kind);
    return k < kCheckedExpressionKinds.size() && kCheckedExpressionKinds[k];
}

// Whether an identifier has any check to run: it is the base of a field
// assignment, or it stands where a scalar or a condition is asked for.
inline bool identifierHasChecks(ca::core::TreeNode const* id) {
    namespace idUse = ca::core::idUse;
    if (id->idUse == idUse::VarAsgDot || id->idUse == idUse::VarAsgIdxDot) return true;
    auto const c = id->getContext();
    return c.test(ca::core::CX_SCALAR) || c.test(ca::core::CX_COND);
}

// The definition that preallocates the indexed target, the target itself
// for an outer variable, or the null node.
ca::core::TreeNode const* findPreallocation(ca::core::TreeNode const* target);

}  // namespace ca::lint
