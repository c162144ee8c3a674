// Reachability over the core tree. Every walk keeps its own stack, so deep
// trees cost heap, not thread stack.
#include "analyses/flow/ReachabilityAnalysis.hpp"

#include <array>
#include <bit>
#include <optional>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "analyses/flow/ContextAnalysisRules.hpp"
#include "analyses/flow/ReachableUses.hpp"
#include "ast/TreeBuilder.hpp"
#include "core/Accessors.hpp"
#include "core/IdKey.hpp"
#include "core/LiteralTests.hpp"
#include "core/TreeUtils.hpp"

namespace ca::reachability {

using ca::core::TreeNode;

namespace {

// An IF's first clause and the condition of an IFHEAD or ELSEIF, read
// where the kind is known: the checked accessors cost a call each.
TreeNode const* firstClause(TreeNode const* ifStatement) { return ifStatement->left; }
TreeNode const* conditionOf(TreeNode const* clause) { return clause->left; }

bool isPassedOverWhenMarking(TreeNode const* n) {
    return ca::core::isOneOf(n, {TKIND::FUNCTION, TKIND::CELLMARK, TKIND::COMMENT, TKIND::BLKCOM});
}

// The statements after which control may stop, IF among them: the kinds
// for which afterBelow has work.
constexpr std::array<bool, ca::core::kKindCount> kEndControlKinds = [] {
    std::array<bool, ca::core::kKindCount> k{};
    for (TKIND t : {TKIND::IF, TKIND::SWITCH, TKIND::WHILE, TKIND::BREAK, TKIND::RETURN, TKIND::CONTINUE, TKIND::CALL,
                    TKIND::EXPR, TKIND::PRINT, TKIND::DCALL})
        k[ca::core::kindIndex(t)] = true;
    return k;
}();

bool mayEndControl(TreeNode const* n) {
    unsigned const k = ca::core::kindIndex(n->kind);
    return k < kEndControlKinds.size() && kEndControlKinds[k];
}

// What the walk asks of a node's kind, side by side so that one index
// serves all. One byte, so that a step lives in one register.
struct KindStep {
    std::uint8_t bits;
    constexpr uses::Descent descent() const { return static_cast<uses::Descent>(bits & 7u); }
    constexpr bool endsControl() const { return bits & 8u; }
    // Without children, the node needs no more than the leaf steps: its
    // context set stored, an identifier's uses marked, then its sibling.
    constexpr bool plainLeaf() const { return bits & 16u; }
    // Below a marked node: whether its left and its right list are marked
    // (1) or not (0), for every descent but the ones marking() names.
    constexpr unsigned marksLeft() const { return (bits >> 5) & 1u; }
    constexpr unsigned marksRight() const { return (bits >> 6) & 1u; }
    // The marking has more to do or decide at the node: an identifier, a
    // methods block, an IF. Of the plain leaves, only identifiers.
    constexpr bool marking() const { return bits & 128u; }
};
// One entry for every value of the kind's type (those past the last kind
// ask for nothing), so that a lookup needs no bounds test.
constexpr std::size_t kKindValues = std::size_t{1} << (8 * sizeof(TKIND));
constexpr std::array<KindStep, kKindValues> kKindSteps = [] {
    std::array<KindStep, kKindValues> k{};
    for (KindStep& s : k) s.bits = static_cast<std::uint8_t>(uses::Descent::None);
    for (unsigned i = 0; i < ca::core::kKindCount; ++i) {
        auto const kind = static_cast<TKIND>(i);
        bool const plain = !kEndControlKinds[i] && context::rules::onlyStoresAtLeaf(kind);
        uses::Descent const d = uses::descentByKind(kind);
        bool const marking = d == uses::Descent::Identifier || d == uses::Descent::Methods || kind == TKIND::IF;
        bool const left = !marking && d == uses::Descent::Both;
        bool const right = !marking && (d == uses::Descent::Both || d == uses::Descent::RightOnly);
        k[i].bits = static_cast<std::uint8_t>(static_cast<unsigned>(d) | (kEndControlKinds[i] ? 8u : 0u) |
                                              (plain ? 16u : 0u) | (left ? 32u : 0u) | (right ? 64u : 0u) |
                                              (marking ? 128u : 0u));
    }
    return k;
}();

KindStep kindStep(TreeNode const* n) { return kKindSteps[ca::core::kindIndex(n->kind)]; }

constexpr bool plainLeavesMarkOnlyIdentifiers() {
    for (unsigned i = 0; i < ca::core::kKindCount; ++i)
        if (KindStep const s = kKindSteps[i]; s.plainLeaf() && s.marking() != (s.descent() == uses::Descent::Identifier)) return false;
    return true;
}
static_assert(plainLeavesMarkOnlyIdentifiers());

// Whether a statement of the kinds afterBelow has work for surely passes
// control on, with nothing for nonReturning to note: a call, or an
// expression statement of one, whose name is none of the stopping calls.
// False where the full test must decide.
bool surelyPassesControlOn(TreeNode const* n) {
    TreeNode const* c = n;
    switch (c->kind) {
    case TKIND::EXPR:
    case TKIND::PRINT:
        while (c->is(TKIND::EXPR) || c->is(TKIND::PRINT)) c = c->left;
        if (c->is(TKIND::SUBSCR)) return false;
        if (!c->is(TKIND::CALL) && !c->is(TKIND::DCALL)) return true;
        [[fallthrough]];
    case TKIND::CALL:
    case TKIND::DCALL:
        return !ca::core::isStoppingCallKey(c->left->idKey);
    default:
        return false;
    }
}

}  // namespace

bool NodeSet::insert(TreeNode const* n) {
    if ((size_ + 1) * 2 > slots_.size()) grow();
    auto const key = reinterpret_cast<std::uintptr_t>(n);
    std::size_t i = slotOf(key);
    for (; slots_[i] != 0; i = (i + 1) & mask_)
        if (slots_[i] == key) return false;
    slots_[i] = key;
    ++size_;
    return true;
}

void NodeSet::erase(TreeNode const* n) {
    if (size_ == 0) return;
    auto const key = reinterpret_cast<std::uintptr_t>(n);
    std::size_t i = slotOf(key);
    for (; slots_[i] != key; i = (i + 1) & mask_)
        if (slots_[i] == 0) return;
    // Moves back each later member of the run whose home slot is not after
    // the hole, so that every probe still meets its member before a free slot.
    for (std::size_t j = (i + 1) & mask_; slots_[j] != 0; j = (j + 1) & mask_) {
        if (((j - slotOf(slots_[j])) & mask_) >= ((j - i) & mask_)) {
            slots_[i] = slots_[j];
            i = j;
        }
    }
    slots_[i] = 0;
    --size_;
}

void NodeSet::grow() {
    std::size_t const capacity = slots_.empty() ? 16 : slots_.size() * 2;
    std::vector<std::uintptr_t> old(capacity, 0);
    old.swap(slots_);
    mask_ = capacity - 1;
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(capacity));
    for (std::uintptr_t const key : old) {
        if (key == 0) continue;
        std::size_t i = slotOf(key);
        while (slots_[i] != 0) i = (i + 1) & mask_;
        slots_[i] = key;
    }
}

void ReachabilityAnalysis::computeReachability(TreeNode const* start, TreeNode const* stop) {
    walk<false, false>(start, stop, nullptr);
}

void ReachabilityAnalysis::computeReachabilityMarkingUses(TreeNode const* start, TreeNode const* stop,
                                                          ca::core::SymbolTable const& symbols) {
    walk<true, false>(start, stop, &symbols);
}

void ReachabilityAnalysis::computeReachabilityUsesAndContexts(TreeNode const* start, TreeNode const* stop,
                                                              ca::core::SymbolTable const& symbols) {
    walk<true, true>(start, stop, &symbols);
}

bool ReachabilityAnalysis::hasKnownClause(TreeNode const* n) const {
    for (TreeNode const* c = firstClause(n); !c->isNull(); c = c->next)
        if ((c->is(TKIND::IFHEAD) || c->is(TKIND::ELSEIF)) && getKnownBooleanValue(conditionOf(c)) != NotKnown)
            return true;
    return false;
}

template <bool kMark, bool kContexts>
void ReachabilityAnalysis::walk(TreeNode const* start, TreeNode const* stop, ca::core::SymbolTable const* symbols) {
    // Post-order over each list: a node's left list, then its right list,
    // then the node itself (where afterBelow has work), then its next
    // sibling. The list being walked is held in n and below; the outer
    // ones wait on the stack. The first list ends at stop.
    // Uses are marked before the lists below a node, as the marking walk
    // enters them. Only afterBelow of an IF marks nodes already passed (its
    // clauses): an IF with a known clause condition is marked once it is
    // done.
    enum class Marks : std::uint8_t { None, List, Methods };
    static_assert(static_cast<unsigned>(Marks::None) == 0 && static_cast<unsigned>(Marks::List) == 1);
    struct Frame {
        TreeNode const* node;
        bool below;     // the lists below node are done or on the stack
        Marks marks;    // of node and its later siblings
        bool deferred;  // below: node is an IF to mark once afterBelow is done
    };
    // The frames live in storage, the top in locals: a push or pop touches
    // no size field in memory.
    boost::container::small_vector<Frame, 64> storage(64, boost::container::default_init);
    Frame* base = storage.data();
    Frame* top = base;  // one past the top frame
    Frame* limit = base + storage.size();
    auto grow = [&]() {
        std::size_t const size = storage.size();
        storage.resize(size * 2, boost::container::default_init);
        base = storage.data();
        top = base + size;
        limit = base + storage.size();
    };
    auto push = [&](Frame f) {
        if (top == limit) [[unlikely]] grow();
        *top++ = f;
    };
    TreeNode const* n = start;
    bool below = false;
    Marks marks = kMark ? Marks::List : Marks::None;
    bool deferred = false;
    bool after = false;  // afterBelow runs at n once the lists below it are done
    if (n->isNull() || n == stop) return;
    // Only afterBelow adds unreached nodes during the walk: the emptiness
    // of the set is asked again after each call.
    bool anyUnreached = !unreached_.empty();
    for (;;) {
        // n is a node of the walk here, never the null node nor stop.
        if (!below) {
            KindStep const step = kindStep(n);
            if (anyUnreached && isUnreached(n)) {
                // The context walk enters unreached code too.
                if constexpr (kContexts) context::rules::stepSubtree(const_cast<TreeNode*>(n), *symbols);
                if (!n->next.isNull()) {
                    n = n->next;
                    if (n != stop || top != base) continue;
                }
                goto pop;
            }
            ca::core::NodeLink const next = n->next;
            if (!next.isNull()) ca::core::walk::prefetchNode(next);
            if (step.plainLeaf() && (n->left.bits() | n->right.bits()) == 0) {
                if constexpr (kContexts) context::rules::stepLeaf(const_cast<TreeNode*>(n), next);
                if constexpr (kMark) {
                    if (marks == Marks::List && step.marking())
                        uses::markIdentifier(*symbols, const_cast<TreeNode*>(n));
                }
                if (!next.isNull()) {
                    n = next;
                    if (n != stop || top != base) continue;
                }
                goto pop;
            }
            if constexpr (kContexts) context::rules::step(const_cast<TreeNode*>(n), *symbols);
            Marks leftMarks = Marks::None;
            Marks rightMarks = Marks::None;
            bool defer = false;
            if constexpr (kMark) {
                if (marks == Marks::List && !step.marking()) {
                    leftMarks = static_cast<Marks>(step.marksLeft());
                    rightMarks = static_cast<Marks>(step.marksRight());
                } else if (marks == Marks::List) {
                    switch (step.descent()) {
                    case uses::Descent::Identifier:
                        uses::markIdentifier(*symbols, const_cast<TreeNode*>(n));
                        break;
                    case uses::Descent::Both:
                        if (n->is(TKIND::IF) && hasKnownClause(n)) {
                            defer = true;
                        } else {
                            leftMarks = Marks::List;
                            rightMarks = Marks::List;
                        }
                        break;
                    case uses::Descent::RightOnly:
                        rightMarks = Marks::List;
                        break;
                    case uses::Descent::Methods:
                        rightMarks = Marks::Methods;
                        break;
                    case uses::Descent::None:
                        break;
                    }
                } else if (marks == Marks::Methods) {
                    // The marking takes the lists below each method, not
                    // the method itself.
                    if (n->is(TKIND::FUNCTION)) {
                        leftMarks = Marks::List;
                        rightMarks = Marks::List;
                    } else if (n->is(TKIND::PROTO)) {
                        leftMarks = Marks::List;
                    }
                }
            }
            // afterBelow has no effect at a node with no next sibling (an IF
            // aside), nor at a call that passes control on. A node entered
            // here is reached, and the walk below it cannot mark it
            // unreached, so the answer holds once its lists are done.
            after = step.endsControl() &&
                    (n->is(TKIND::IF) || (!n->next.isNull() && !surelyPassesControlOn(n)));
            bool left = !n->left.isNull();
            bool right = !n->right.isNull();
            // A child list of one plain leaf takes its steps here, without a
            // frame: nothing the walk does in the other list reads or
            // changes it.
            auto aloneLeaf = [&](TreeNode const* c, Marks m) {
                KindStep const s = kindStep(c);
                if (!s.plainLeaf() || (c->left.bits() | c->right.bits() | c->next.bits()) != 0) return false;
                if (anyUnreached && isUnreached(c)) return false;
                if constexpr (kContexts) context::rules::stepLeaf(const_cast<TreeNode*>(c), c->next);
                if constexpr (kMark) {
                    if (m == Marks::List && s.marking())
                        uses::markIdentifier(*symbols, const_cast<TreeNode*>(c));
                }
                return true;
            };
            if (right && aloneLeaf(n->right, rightMarks)) right = false;
            if (left && aloneLeaf(n->left, leftMarks)) left = false;
            if (left || right) {
                // The right list waits under the left one, and both under n,
                // or under n's next sibling when n has no work once they are
                // done.
                if (after) push({n, true, marks, defer});
                else if (!n->next.isNull()) push({n->next.get(), false, marks, false});
                if (left && right) {
                    TreeNode const* r = n->right;
                    ca::core::walk::prefetchNode(r);
                    push({r, false, rightMarks, false});
                    n = n->left;
                    marks = leftMarks;
                } else if (left) {
                    n = n->left;
                    marks = leftMarks;
                } else {
                    n = n->right;
                    marks = rightMarks;
                }
                continue;
            }
            // A leaf with nothing to do once done goes on to its sibling.
            if (!after && !defer && !n->next.isNull()) {
                n = n->next;
                if (n != stop || top != base) continue;
                goto pop;
            }
            deferred = defer;
        }
        {
            TreeNode const* const done = n;
            if (below) after = true;  // only such nodes wait below their lists
            below = false;
            if (after) {
                afterBelow(done);
                anyUnreached = !unreached_.empty();
            }
            if constexpr (kMark) {
                if (deferred) {
                    deferred = false;
                    TreeNode* const d = const_cast<TreeNode*>(done);
                    markReachableUses(*symbols, this, d, d->next);
                }
            }
            if (!done->next.isNull()) {
                n = done->next;
                if (n != stop || top != base) continue;
            }
        }
    pop:
        // The frames never hold the null node; stop ends the walk once no
        // frame is left.
        for (;;) {
            if (top == base) return;
            Frame const& f = *--top;
            n = f.node;
            below = f.below;
            if constexpr (kMark) {
                marks = f.marks;
                deferred = f.deferred;
            }
            if (n != stop || top != base) break;
        }
    }
}

void ReachabilityAnalysis::afterBelow(TreeNode const* n) {
    // Whether a clause may decide that the IF stops control: without one,
    // notReturnControlToNext would answer false.
    bool decides = !n->is(TKIND::IF);
    if (n->is(TKIND::IF)) {
        for (TreeNode const* c = firstClause(n); !c->isNull(); c = c->next) {
            if (c->is(TKIND::ELSE)) decides = true;
            if (!c->is(TKIND::IFHEAD) && !c->is(TKIND::ELSEIF)) continue;
            switch (knownValue(conditionOf(c))) {
            case KnownTrue:
                decides = true;
                if (!c->next->isNull() && !isUnreached(c->next)) markUnreached(c->next, true);
                break;
            case KnownFalse:
                if (!c->right->isNull()) markUnreached(c->right, true);
                break;
            case NotKnown:
                break;
            }
        }
    }
    if (decides && !n->next->isNull() && mayEndControl(n) && notReturnControlToNext(n)) markUnreached(n->next, true);
}

void ReachabilityAnalysis::markUnreached(TreeNode const* start, bool first) {
    // Only the first list can begin a region, and nodes are never shared, so
    // the order in which the lists below are marked does not matter.
    bool pending = first;
    boost::container::small_vector<TreeNode const*, 32> lists{start};
    while (!lists.empty()) {
        TreeNode const* n = lists.back();
        lists.pop_back();
        for (; !n->isNull(); n = n->next) {
            if (isPassedOverWhenMarking(n)) continue;
            if (!unreached_.insert(n)) {
                // An inner region now lies inside this one.
                if (!pending) firstUnreached_.erase(n);
                break;
            }
            if (pending) {
                firstUnreached_.insert(n);
                pending = false;
            }
            if (!n->left->isNull()) lists.push_back(n->left);
            if (!n->right->isNull()) lists.push_back(n->right);
        }
    }
}

ReachabilityAnalysis::KnownBooleanValue ReachabilityAnalysis::equalsToKnownBooleanValue(TreeNode const* e) const {
    while (e->is(TKIND::PARENS)) e = e->left;
    if (e->is(TKIND::CALL) && e->right->isNull() && e->left->is(TKIND::ID)) e = e->left;
    switch (e->kind) {
    case TKIND::ID:
        if (e->idKey == IdKey::K_true) return KnownTrue;
        if (e->idKey == IdKey::K_false) return KnownFalse;
        return NotKnown;
    case TKIND::INT:
    case TKIND::HEX:
    case TKIND::BINARY:
        return ca::core::isNumericLiteralEqualTo(e, 0) ? KnownFalse : KnownTrue;
    default:
        return NotKnown;
    }
}

bool ReachabilityAnalysis::noReachableBreak(TreeNode const* list) const {
    boost::container::small_vector<TreeNode const*, 32> lists{list};
    while (!lists.empty()) {
        TreeNode const* n = lists.back();
        lists.pop_back();
        for (; !n->isNull(); n = n->next) {
            if (isUnreached(n)) break;  // the rest of this list cannot run
            if (n->is(TKIND::BREAK)) return false;
            if (!n->left->isNull()) lists.push_back(n->left);
            if (!n->right->isNull()) lists.push_back(n->right);
        }
    }
    return true;
}

ReachabilityAnalysis::KnownBooleanValue ReachabilityAnalysis::knownValue(TreeNode const* condition) const {
    KnownBooleanValue const v = getKnownBooleanValue(condition);
    TreeNode const* c = condition;
    while (c->is(TKIND::PARENS)) c = c->left;
    if (c->is(TKIND::ID)) linkReads_.push_back({condition, true, v});
    return v;
}

bool ReachabilityAnalysis::nonReturning(TreeNode const* node) const {
    bool const v = ca::core::isNonReturningCall(node);
    // Only the text argument of error is read through definitions.
    TreeNode const* c = node;
    while (c->is(TKIND::EXPR) || c->is(TKIND::PRINT)) c = c->left;
    if ((c->is(TKIND::CALL) || c->is(TKIND::DCALL)) && c->left->idKey == IdKey::K_error)
        linkReads_.push_back({node, false, v});
    return v;
}

bool ReachabilityAnalysis::reuse(ReachabilityAnalysis const& earlier) {
    for (LinkRead const& r : earlier.linkReads_) {
        int const now = r.condition ? static_cast<int>(getKnownBooleanValue(r.node))
                                    : static_cast<int>(ca::core::isNonReturningCall(r.node));
        if (now != r.answer) return false;
    }
    unreached_ = earlier.unreached_;
    firstUnreached_ = earlier.firstUnreached_;
    linkReads_ = earlier.linkReads_;
    return true;
}

std::optional<bool> ReachabilityAnalysis::decidedAlone(TreeNode const* n) const {
    if (n->isNull()) return false;
    if (isUnreached(n)) return true;
    switch (n->kind) {
    case TKIND::BREAK:
    case TKIND::RETURN:
    case TKIND::CONTINUE:
        return true;
    case TKIND::SUBSCR:
    case TKIND::CALL:
    case TKIND::EXPR:
    case TKIND::PRINT:
    case TKIND::DCALL:
        return !surelyPassesControlOn(n) && nonReturning(n);
    case TKIND::WHILE:
        return knownValue(n->left) == KnownTrue && noReachableBreak(n->right);
    case TKIND::IF:
    case TKIND::SWITCH:
        return std::nullopt;
    default:
        return false;
    }
}

bool ReachabilityAnalysis::notReturnControlToCaller(TreeNode const* list) const {
    for (TreeNode const* n = list; !n->isNull(); n = n->next)
        if (notReturnControlToNext(n)) return true;
    return false;
}

bool ReachabilityAnalysis::notReturnControlToNext(TreeNode const* node) const {
    if (std::optional<bool> const alone = decidedAlone(node)) return *alone;
    // An IF without an else clause and without a condition known to be true
    // passes control on whatever its bodies do. The answer reads no more
    // than the conditions, so only they are noted for reuse.
    if (node->is(TKIND::IF)) {
        bool decides = false;
        for (TreeNode const* c = firstClause(node); !decides && !c->isNull(); c = c->next)
            decides = c->is(TKIND::ELSE) ||
                      ((c->is(TKIND::IFHEAD) || c->is(TKIND::ELSEIF)) && knownValue(conditionOf(c)) == KnownTrue);
        if (!decides) return false;
    }
    // An if or switch asks the statements of its bodies, which may be if or
    // switch statements again: one frame per open statement or body.
    enum class Walk : std::uint8_t { Body, If, Switch };
    struct Frame {
        Walk walk;
        TreeNode const* at;  // the statement or clause looked at
        bool deciding;       // If: the open body decides the answer
    };
    boost::container::small_vector<Frame, 16> stack;
    auto open = [&stack](TreeNode const* n) {
        if (n->is(TKIND::IF)) stack.push_back({Walk::If, firstClause(n), false});
        else stack.push_back({Walk::Switch, n->right, false});
    };
    auto openBody = [&stack](TreeNode const* body) { stack.push_back({Walk::Body, body, false}); };
    open(node);
    bool result = false;
    bool answered = false;  // result holds an answer for the top frame
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (answered) {
            answered = false;
            switch (f.walk) {
            case Walk::Body:
                if (result) {
                    stack.pop_back();
                    answered = true;
                    continue;
                }
                f.at = f.at->next;
                continue;
            case Walk::If:
                if (f.deciding || !result) {
                    stack.pop_back();
                    answered = true;
                    continue;
                }
                f.at = f.at->next;
                continue;
            case Walk::Switch:
                if (!result || f.at->is(TKIND::OTHERWISE)) {
                    stack.pop_back();
                    answered = true;
                    continue;
                }
                f.at = f.at->next;
                continue;
            }
        }
        if (f.walk == Walk::Body) {
            if (f.at->isNull()) {
                stack.pop_back();
                result = false;
                answered = true;
            } else if (std::optional<bool> const alone = decidedAlone(f.at)) {
                result = *alone;
                answered = true;
            } else {
                open(f.at);
            }
            continue;
        }
        while (!f.at->isNull() && ca::core::isComment(f.at)) f.at = f.at->next;
        TreeNode const* c = f.at;
        if (c->isNull()) {
            stack.pop_back();
            result = false;
            answered = true;
            continue;
        }
        if (f.walk == Walk::Switch) {
            if (c->is(TKIND::CASE) || c->is(TKIND::OTHERWISE)) {
                openBody(c->right);
            } else {
                stack.pop_back();
                result = false;
                answered = true;
            }
            continue;
        }
        if (c->is(TKIND::ELSE)) {
            f.deciding = true;
            openBody(c->right);
        } else if (c->is(TKIND::IFHEAD) || c->is(TKIND::ELSEIF)) {
            switch (knownValue(c->left)) {
            case KnownTrue:
                f.deciding = true;
                openBody(c->right);
                break;
            case KnownFalse:
                f.at = c->next;
                break;
            case NotKnown:
                f.deciding = false;
                openBody(c->right);
                break;
            }
        } else {
            f.at = c->next;
        }
    }
    return result;
}

void ReachabilityAnalysis::updateToAST(std::span<TreeNode* const> nodes, ca::ast::TreeBuilder const& builder) {
    if (unreached_.empty() && firstUnreached_.empty()) return;
    auto const& built = builder.getNodes();  // index: core serial number
    for (TreeNode const* n : nodes) {
        bool const unreached = isUnreached(n);
        bool const first = isFirstUnreachedStatement(n);
        if (!unreached && !first) continue;
        if (n->serial >= built.size() || built[n->serial] == nullptr) continue;
        if (unreached) unreachedSyntax_.insert(built[n->serial]);
        if (first) firstUnreachedSyntax_.insert(built[n->serial]);
    }
}

ReachabilityAnalysisBeforeUseDef::ReachabilityAnalysisBeforeUseDef(TreeNode const* root) { computeReachability(root); }

void ReachabilityAnalysisBeforeUseDef::analyzeStatementAndContexts(TreeNode* statement,
                                                                   ca::core::SymbolTable const& symbols) {
    context::rules::startStatement(statement);
    computeReachabilityUsesAndContexts(statement, statement->next, symbols);
}

ReachabilityAnalysis::KnownBooleanValue ReachabilityAnalysisBeforeUseDef::getKnownBooleanValue(
    TreeNode const* condition) const {
    return equalsToKnownBooleanValue(condition);
}

ReachabilityAnalysisAfterUseDef::ReachabilityAnalysisAfterUseDef(TreeNode const* root) { computeReachability(root); }

ReachabilityAnalysisAfterUseDef::ReachabilityAnalysisAfterUseDef(TreeNode const* root,
                                                                 ReachabilityAnalysis const& earlier) {
    if (!reuse(earlier)) computeReachability(root);
}

ReachabilityAnalysis::KnownBooleanValue ReachabilityAnalysisAfterUseDef::getKnownBooleanValue(
    TreeNode const* condition) const {
    while (condition->is(TKIND::PARENS)) condition = condition->left;
    if (condition->is(TKIND::ID)) condition = ca::core::resolveAssignedValue(condition);
    return equalsToKnownBooleanValue(condition);
}

}  // namespace ca::reachability
