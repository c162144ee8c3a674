/*
 * Works out under which targets a condition on forge.target is true and under which it is false.
 * evaluateTargetCondition breaks the condition down to its leaves, leaf turns each recognised
 * query into a set and its inverse, and binary merges the pairs on the way up. Both sets are upper
 * bounds: whatever is not understood becomes unknown, which excludes no target. The two sets of a
 * pair may therefore overlap, and one must not be computed as the inverse of the other after
 * merging.
 */
#include "analyses/codegeneration/TargetConditions.hpp"

#include <optional>
#include <variant>
#include <vector>

namespace ca::codegeneration {

namespace {

namespace as = ca::astapi;
using ca::core::IsCall;
using ca::core::LetterCase;
using lf::astapi::BinaryOperator;

struct Names {
    as::StringId isempty{u"isempty"};
    as::StringId isequal{u"isequal"};
    as::StringId strcmp{u"strcmp"};
    as::StringId strcmpi{u"strcmpi"};
    as::StringId target{u"forge.target"};
    as::StringId trueName{u"true"};
    as::StringId falseName{u"false"};
};

// Built on first use and shared by later calls.
Names const& names() {
    static Names const n;
    return n;
}

// The language's own execution: the target under which forge.target is empty.
constexpr std::u16string_view kDefaultTarget = u"velmor";

std::optional<std::u16string_view> literalText(as::Node const& n) {
    if (auto const* c = as::nodeCast<as::CharVectorLiteral>(&n)) return c->getValueText();
    if (auto const* s = as::nodeCast<as::StringLiteral>(&n)) return s->getValueText();
    return std::nullopt;
}

// No literal means nothing can be excluded. An empty literal selects the default target, and any
// other is looked up by name, where a name outside the list again gives unknown.
Lattice namedSet(Universe const& universe, std::optional<std::u16string_view> text, LetterCase letterCase) {
    if (!text) return Lattice::unknown(universe);
    if (text->empty()) return Lattice(universe, kDefaultTarget, LetterCase::CaseInsensitive);
    return Lattice(universe, *text, letterCase);
}

// isequal, strcmp and strcmpi: forge.target against a literal, either way round.
Lattice comparison(Universe const& universe, std::vector<std::reference_wrapper<as::Expression const>> const& args,
                   CallResolutionPtr const& calls, LetterCase letterCase) {
    if (args.size() != 2) return Lattice::unknown(universe);
    std::optional<std::u16string_view> text;
    // Tries the query on either side and takes the literal from the other. For strcmp('c',
    // forge.target), i = 0 finds no query in 'c', then i = 1 matches and text becomes 'c'. If
    // neither order fits, text stays empty and the result is unknown.
    for (int i = 0; i < 2 && !text; ++i)
        if (isCallTo(calls, args[i].get(), names().target)) text = literalText(args[1 - i].get());
    return namedSet(universe, text, letterCase);
}

bool isInformative(TargetConditionLattices const& p) { return !p.whenTrue.isUnknown() || !p.whenFalse.isUnknown(); }

TargetConditionLattices noInformation(Universe const& universe) {
    return {Lattice::unknown(universe), Lattice::unknown(universe)};
}

bool isLogical(BinaryOperator op) {
    return op == BinaryOperator::AndAnd || op == BinaryOperator::And || op == BinaryOperator::OrOr ||
           op == BinaryOperator::Or || op == BinaryOperator::Eq || op == BinaryOperator::Ne;
}

TargetConditionLattices binary(Universe const& universe, as::BinaryOperation const& b, TargetConditionLattices l,
                               TargetConditionLattices r, CallResolutionPtr const& calls) {
    switch (b.getBinaryOperator()) {
        case BinaryOperator::AndAnd:
        case BinaryOperator::And:
            // A conjunction can fail because of either side, so its false sets are united. If the
            // left is ({c}, {d}) and the right is unknown, the result is ({c}, {c, d}): truth
            // still implies c, but falsity tells nothing.
            return {l.whenTrue.intersect(r.whenTrue), l.whenFalse.combine(r.whenFalse)};
        case BinaryOperator::OrOr:
        case BinaryOperator::Or:
            // The mirror case: either side can make it true, while falsity needs both sides false.
            return {l.whenTrue.combine(r.whenTrue), l.whenFalse.intersect(r.whenFalse)};
        case BinaryOperator::Eq:
        case BinaryOperator::Ne: {
            bool const li = isInformative(l);
            // A comparison is usable only if exactly one side carries target information and the
            // other is a true or false literal. Two informative sides, or none, give no
            // information.
            if (li == isInformative(r)) return noInformation(universe);
            TargetConditionLattices p = li ? std::move(l) : std::move(r);
            as::Expression const& other = li ? b.getRightOperand() : b.getLeftOperand();
            bool const eq = b.getBinaryOperator() == BinaryOperator::Eq;
            if (isTrueLiteral(other, calls)) {
                // Comparing with true by == keeps the pair and by ~= exchanges it; comparing with
                // false does the opposite. For example, ({c}, {d}) == false becomes ({d}, {c}).
                if (!eq) p.swap();
                return p;
            }
            if (isFalseLiteral(other, calls)) {
                if (eq) p.swap();
                return p;
            }
            return noInformation(universe);
        }
        default:
            return noInformation(universe);
    }
}

bool isQueryName(as::StringId const& name) {
    Names const& n = names();
    return name == n.isempty || name == n.isequal || name == n.strcmp || name == n.strcmpi || name == n.target;
}

TargetConditionLattices leaf(Universe const& universe, as::Expression const& e, CallResolutionPtr const& calls) {
    // Operators that evaluateTargetCondition does not enter, such as a comparison by <, end here
    // before call resolution is asked.
    if (e.getKind() == as::NodeKind::BinaryOperation || e.getKind() == as::NodeKind::UnaryOperation)
        return noInformation(universe);
    // Most conditions are no target query at all.
    ca::callresolution::Call const call = calls->getCallInfo(e);
    if (call.isCall() == IsCall::No || !isQueryName(call.getName())) return noInformation(universe);
    Lattice q = evaluateTargetQuery(universe, e, calls);
    // This test must precede the inversion: the inverse of a full set is empty and would claim
    // that the condition can never be false. With a single target in the list, even a matching
    // query fills the set and so counts as unknown.
    if (q.isUnknown()) return noInformation(universe);
    Lattice inv = q.inverse();
    return {std::move(q), std::move(inv)};
}

}  // namespace

bool isCallTo(CallResolutionPtr const& calls, ca::astapi::Node const& node, ca::astapi::StringId const& name) {
    ca::callresolution::Call const c = calls->getCallInfo(node);
    return c.isCall() != IsCall::No && c.getName() == name;
}

bool isTrueLiteral(ca::astapi::Expression const& node, CallResolutionPtr const& calls) {
    if (auto const* n = as::nodeCast<as::NumberLiteral>(&node)) {
        return std::visit(
            [](auto v) {
                // Imaginary is handled apart from the real number types: 1i is not one, but 0i
                // does equal zero and is accepted by isFalseLiteral.
                if constexpr (std::is_same_v<decltype(v), lf::astapi::Imaginary>) {
                    return false;
                } else {
                    return v == 1;
                }
            },
            n->getNumericValue().variant());
    }
    // true is not a literal node but a name, so it is recognised through call resolution.
    return isCallTo(calls, node, names().trueName);
}

bool isFalseLiteral(ca::astapi::Expression const& node, CallResolutionPtr const& calls) {
    if (auto const* n = as::nodeCast<as::NumberLiteral>(&node)) {
        return std::visit(
            [](auto v) {
                if constexpr (std::is_same_v<decltype(v), lf::astapi::Imaginary>) {
                    return v.value == 0.0;
                } else {
                    return v == 0;
                }
            },
            n->getNumericValue().variant());
    }
    return isCallTo(calls, node, names().falseName);
}

// Handles one call only, without looking through operators or parentheses. Over the targets
// velmor, c, d, isempty(forge.target) gives {velmor} and forge.target('c') gives {c}. strcmp and
// isequal match names by exact case, the other forms ignore case.
Lattice evaluateTargetQuery(Universe universe, ca::astapi::Expression const& node, CallResolutionPtr const& calls) {
    ca::callresolution::Call const call = calls->getCallInfo(node);
    if (call.isCall() == IsCall::No) return Lattice::unknown(universe);
    as::StringId const name = call.getName();
    Names const& n = names();
    if (name == n.isempty) {
        auto const args = call.getArguments();
        if (args.size() == 1 && isCallTo(calls, args[0].get(), n.target))
            return Lattice(universe, kDefaultTarget, LetterCase::CaseInsensitive);
        return Lattice::unknown(universe);
    }
    if (name == n.isequal || name == n.strcmp) return comparison(universe, call.getArguments(), calls, LetterCase::CaseSensitive);
    if (name == n.strcmpi) return comparison(universe, call.getArguments(), calls, LetterCase::CaseInsensitive);
    if (name == n.target) {
        auto const args = call.getArguments();
        // A bare forge.target yields text rather than a yes or no, so only the form with one
        // argument is a query.
        if (args.size() != 1) return Lattice::unknown(universe);
        return namedSet(universe, literalText(args[0].get()), LetterCase::CaseInsensitive);
    }
    return Lattice::unknown(universe);
}

TargetConditionLattices evaluateTargetCondition(Universe universe, ca::astapi::Expression const& node,
                                                CallResolutionPtr const& calls) {
    // Operands before their operator; only the forms that combine their
    // operands' sets are entered.
    struct Frame {
        as::Expression const* e;
        bool expanded;
    };
    // Each expression that is finished leaves exactly one pair on results, so an operator finds
    // its operands' pairs at the back.
    std::vector<Frame> stack{{&node, false}};
    std::vector<TargetConditionLattices> results;
    while (!stack.empty()) {
        Frame& f = stack.back();
        as::Expression const& e = *f.e;
        auto const* b = as::nodeCast<as::BinaryOperation>(&e);
        auto const* p = as::nodeCast<as::ParenthesizedExpression>(&e);
        auto const* u = as::nodeCast<as::UnaryOperation>(&e);
        bool const entered = (b && isLogical(b->getBinaryOperator())) || p ||
                             (u && u->getUnaryOperator() == lf::astapi::UnaryOperator::Not);
        if (!entered) {
            stack.pop_back();
            results.push_back(leaf(universe, e, calls));
            continue;
        }
        if (!f.expanded) {
            // Marked before pushing, because a push can move the frames and invalidate f.
            f.expanded = true;
            if (b) {
                // The right operand goes in first so that the left is evaluated first; the right
                // pair is then on top when they are popped. For == and ~=, binary relies on this
                // order to match each pair with its operand.
                stack.push_back({&b->getRightOperand(), false});
                stack.push_back({&b->getLeftOperand(), false});
            } else {
                stack.push_back({p ? &p->getExpression() : &u->getOperand(), false});
            }
            continue;
        }
        stack.pop_back();
        if (b) {
            TargetConditionLattices r = std::move(results.back());
            results.pop_back();
            TargetConditionLattices l = std::move(results.back());
            results.pop_back();
            results.push_back(binary(universe, *b, std::move(l), std::move(r), calls));
        } else if (u) {
            // Negation exchanges the two sets, so ~isempty(forge.target) over velmor, c, d gives
            // ({c, d}, {velmor}). Parentheses leave their operand's pair as it is.
            results.back().swap();
        }
    }
    return std::move(results.back());
}

}  // namespace ca::codegeneration
