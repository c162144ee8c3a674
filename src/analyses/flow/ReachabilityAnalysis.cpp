// Reachability over the core tree. Every walk keeps its own stack, so deep
// trees cost heap, not thread stack.
#include "analyses/flow/ReachabilityAnalysis.hpp"

#include <optional>
#include <vector>

#include "ast/TreeBuilder.hpp"
#include "core/Accessors.hpp"
#include "core/LiteralTests.hpp"
#include "core/TreeUtils.hpp"

namespace ca::reachability {

using ca::core::TreeNode;

namespace {

bool isPassedOverWhenMarking(TreeNode const* n) {
    return ca::core::isOneOf(n, {TKIND::FUNCTION, TKIND::CELLMARK, TKIND::COMMENT, TKIND::BLKCOM});
}

// The statements after which control may stop.
bool mayEndControl(TreeNode const* n) {
    return ca::core::isOneOf(n, {TKIND::IF, TKIND::SWITCH, TKIND::WHILE, TKIND::BREAK, TKIND::RETURN,
                                 TKIND::CONTINUE, TKIND::CALL, TKIND::EXPR, TKIND::PRINT, TKIND::DCALL});
}

}  // namespace

void ReachabilityAnalysis::computeReachability(TreeNode const* start) {
    // Post-order over each list: a node's subtree is done before the node.
    struct Frame {
        TreeNode const* node;
        int stage;  // 0 enter, 1 left done, 2 both done
    };
    std::vector<Frame> stack{{start, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        TreeNode const* n = f.node;
        if (n->isNull()) {
            stack.pop_back();
            continue;
        }
        if (f.stage == 0) {
            if (isUnreached(n)) {
                f.node = n->next;
                continue;
            }
            f.stage = 1;
            if (!n->left->isNull()) stack.push_back({n->left, 0});
            continue;
        }
        if (f.stage == 1) {
            f.stage = 2;
            if (!n->right->isNull()) stack.push_back({n->right, 0});
            continue;
        }
        f.node = n->next;
        f.stage = 0;
        if (n->is(TKIND::IF)) {
            for (TreeNode const* c = ca::core::ifStatement::getFirstClause(n); !c->isNull(); c = c->next) {
                if (!c->is(TKIND::IFHEAD) && !c->is(TKIND::ELSEIF)) continue;
                switch (getKnownBooleanValue(ca::core::conditional::getCondition(c))) {
                case KnownTrue:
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
        if (mayEndControl(n) && !n->next->isNull() && notReturnControlToNext(n)) markUnreached(n->next, true);
    }
}

void ReachabilityAnalysis::markUnreached(TreeNode const* start, bool first) {
    // Only the first list can begin a region, and nodes are never shared, so
    // the order in which the lists below are marked does not matter.
    bool pending = first;
    std::vector<TreeNode const*> lists{start};
    while (!lists.empty()) {
        TreeNode const* n = lists.back();
        lists.pop_back();
        for (; !n->isNull(); n = n->next) {
            if (isPassedOverWhenMarking(n)) continue;
            if (isUnreached(n)) {
                // An inner region now lies inside this one.
                if (!pending) firstUnreached_.erase(n);
                break;
            }
            if (pending) {
                firstUnreached_.insert(n);
                pending = false;
            }
            unreached_.insert(n);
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
    std::vector<TreeNode const*> lists{list};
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
        return ca::core::isNonReturningCall(n);
    case TKIND::WHILE:
        return getKnownBooleanValue(n->left) == KnownTrue && noReachableBreak(n->right);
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
    // An if or switch asks the statements of its bodies, which may be if or
    // switch statements again: one frame per open statement or body.
    enum class Walk : std::uint8_t { Body, If, Switch };
    struct Frame {
        Walk walk;
        TreeNode const* at;  // the statement or clause looked at
        bool deciding;       // If: the open body decides the answer
    };
    std::vector<Frame> stack;
    auto open = [&stack](TreeNode const* n) {
        if (n->is(TKIND::IF)) stack.push_back({Walk::If, ca::core::ifStatement::getFirstClause(n), false});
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
            switch (getKnownBooleanValue(c->left)) {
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

ReachabilityAnalysis::KnownBooleanValue ReachabilityAnalysisBeforeUseDef::getKnownBooleanValue(
    TreeNode const* condition) const {
    return equalsToKnownBooleanValue(condition);
}

ReachabilityAnalysisAfterUseDef::ReachabilityAnalysisAfterUseDef(TreeNode const* root) { computeReachability(root); }

ReachabilityAnalysis::KnownBooleanValue ReachabilityAnalysisAfterUseDef::getKnownBooleanValue(
    TreeNode const* condition) const {
    while (condition->is(TKIND::PARENS)) condition = condition->left;
    if (condition->is(TKIND::ID)) condition = ca::core::resolveAssignedValue(condition);
    return equalsToKnownBooleanValue(condition);
}

}  // namespace ca::reachability
