// The name-resolution stage: working numbers with the depth and name-length
// guards, parent and back links, name linking, and the classification of
// parenthesised expressions into calls and indexing.
#include <vector>

#include "core/TreeUtils.hpp"
#include "driver/VLNT.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "platform/base/Exception.hpp"

using ca::core::isNull;
using ca::core::nullNode;
using ca::core::TreeNode;

namespace {

// Asks for the cache lines of a node a walk reaches later; the walks are
// bound by memory latency, not by their own work.
inline void prefetchNode(TreeNode const* n) {
    char const* p = reinterpret_cast<char const*>(n);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
    __builtin_prefetch(p + sizeof(TreeNode) - 1);
}

bool isClueFunction(ca::core::clue::Clue c) { return c == ca::core::clue::Fd || c == ca::core::clue::Fu; }
bool isClueVariable(ca::core::clue::Clue c) {
    return c == ca::core::clue::Vd || c == ca::core::clue::Va || c == ca::core::clue::Vu;
}

}  // namespace

void VLNT::runNameResolution(TreeNode* start) {
    if (start == nullptr || isNull(start)) throw ca::utils::FatalInternalException();
    decorateTree(start, 0);
    parentCount = 0;
    linkParents(start, nullNode());
    symbols->resolveNames(start);
    classifyCallsAndIndexing(start);
}

// The three walks below run on explicit stacks in the order of a recursion
// over the sibling chains: a node, its left chain, its right chain, then its
// next sibling. The stack holds what is still to do as "the right chain of
// n" or "the siblings after n", read when it is taken, and the nesting depth
// of the chain, which stands for the recursion's counters.
namespace {
enum class Then : std::uint8_t { RightOf, NextOf };
}

void VLNT::decorateTree(TreeNode* node, std::uint32_t first) {
    struct Pending {
        TreeNode* n;
        std::uint32_t c;        // the chain's next working number
        std::uint32_t clauses;  // CASE and ELSEIF nodes of the chain so far
        std::int32_t depth;     // nesting of the chain, 1 for the first
        Then then;
    };
    std::vector<Pending> stack;
    stack.reserve(64);
    std::int32_t const baseCount = decorateCount;
    std::int32_t const baseDepth = walkDepth;
    // The counters as a recursion would have them inside a chain, and on
    // entering one.
    auto at = [&](std::int32_t depth) {
        if (maxDecorateTree > 0) decorateCount = baseCount + depth;
        walkDepth = baseDepth + depth;
    };
    auto enter = [&](std::int32_t depth) {
        if (maxDecorateTree > 0) {
            decorateCount = baseCount + depth;
            if (decorateCount > maxDecorateTree) {
                walkDepth = baseDepth + depth - 1;
                reportTooComplex();
            }
        }
        walkDepth = baseDepth + depth;
        if (walkDepth > kMaxWalkDepth) reportTooComplex();
    };
    TreeNode* x = node;
    std::uint32_t c = first;
    std::uint32_t clauses = 0;
    std::int32_t depth = 1;
    enter(depth);
    for (;;) {
        if (isNull(x)) {
            if (stack.empty()) break;
            Pending const p = stack.back();
            stack.pop_back();
            c = p.c;
            if (p.then == Then::RightOf) {
                x = p.n->getRight();
                clauses = 0;
                depth = p.depth + 1;
                enter(depth);
            } else {
                x = p.n->getNext();
                clauses = p.clauses;
                depth = p.depth;
            }
            continue;
        }
        prefetchNode(x->getNext());
        prefetchNode(x->getRight());
        x->serial = c++;
        if (x->is(TKIND::CASE) || x->is(TKIND::ELSEIF)) {
            if (++clauses > kMaxClausesInChain) {
                at(depth);
                reportTooComplex();
            }
        }
        if (x->is(TKIND::ID) || x->is(TKIND::FIELD)) {
            ++c;
            bool const second = x->alternateText.size() != 0;
            ca::utils::StringReference const name = second ? x->alternateText : x->text;
            std::size_t lastDot = name.view().rfind(u'.');
            std::size_t const offset = lastDot == std::u16string_view::npos ? 0 : lastDot + 1;
            std::size_t const length = name.size() - offset;
            if (length > kMaxNameLength) {
                std::size_t const cut = length - kMaxNameLength;
                auto shorten = [cut](ca::utils::StringReference& view) {
                    std::size_t const n = view.size() > cut ? view.size() - cut : 0;
                    view = ca::utils::StringReference(view.data(), n);
                };
                if (second) shorten(x->alternateText);
                shorten(x->text);
                auto item = ca::messaging::makeBuiltinMessageItemWithArgument(dictionary, ca::ids::msg::LNGNM(), u"63");
                if (item)
                    out.addItem(std::move(item), x->getPos() + static_cast<std::uint32_t>(offset), kMaxNameLength);
            }
        }
        if (!isNull(x->getNext())) stack.push_back({x, c, clauses, depth, Then::NextOf});
        if (!isNull(x->getRight())) stack.push_back({x, c, clauses, depth, Then::RightOf});
        if (!isNull(x->getLeft())) {
            x = x->getLeft();
            clauses = 0;
            ++depth;
            enter(depth);
        } else {
            x = nullNode();
        }
    }
    if (maxDecorateTree > 0) decorateCount = baseCount;
    walkDepth = baseDepth;
}

void VLNT::linkParents(TreeNode* node, TreeNode* parent) {
    struct Pending {
        TreeNode* n;
        TreeNode* parent;    // the owner of n's chain
        std::int32_t depth;  // nesting of n's chain, 1 for the first
        Then then;
    };
    std::vector<Pending> stack;
    stack.reserve(64);
    std::int32_t const baseCount = parentCount;
    std::int32_t const baseDepth = walkDepth;
    auto at = [&](std::int32_t depth) {
        if (maxParentExpression > 0) parentCount = baseCount + depth;
        walkDepth = baseDepth + depth;
    };
    auto enter = [&](std::int32_t depth) {
        if (maxParentExpression > 0) {
            parentCount = baseCount + depth;
            if (parentCount > maxParentExpression) {
                walkDepth = baseDepth + depth - 1;
                reportTooComplex();
            }
        }
        walkDepth = baseDepth + depth;
        if (walkDepth > kMaxWalkDepth) reportTooComplex();
    };
    TreeNode* x = node;
    TreeNode* owner = parent;
    TreeNode* prev = parent;
    std::int32_t depth = 1;
    enter(depth);
    for (;;) {
        if (isNull(x)) {
            if (stack.empty()) break;
            Pending const p = stack.back();
            stack.pop_back();
            prev = p.n;
            if (p.then == Then::RightOf) {
                x = p.n->getRight();
                owner = p.n;
                depth = p.depth + 1;
                enter(depth);
            } else {
                x = p.n->getNext();
                owner = p.parent;
                depth = p.depth;
            }
            continue;
        }
        prefetchNode(x->getNext());
        prefetchNode(x->getRight());
        if (!isNull(x->backLink)) {
            at(depth);
            throw ca::utils::FatalInternalException();
        }
        x->setParent(owner);
        x->backLink = prev;
        if (!isNull(x->getNext())) stack.push_back({x, owner, depth, Then::NextOf});
        if (!isNull(x->getRight())) stack.push_back({x, owner, depth, Then::RightOf});
        if (!isNull(x->getLeft())) {
            owner = x;
            prev = x;
            x = x->getLeft();
            ++depth;
            enter(depth);
        } else {
            x = nullNode();
        }
    }
    if (maxParentExpression > 0) parentCount = baseCount;
    walkDepth = baseDepth;
}

void VLNT::classifyCallsAndIndexing(TreeNode* node) {
    auto clueOf = [this](TreeNode const* id) {
        std::uint32_t const s = id->getValue();
        return s < symbols->getRecordCount() ? symbols->getRecord(s).clue : ca::core::clue::Err;
    };
    struct Pending {
        TreeNode* n;
        Then then;
    };
    std::vector<Pending> stack;
    stack.reserve(64);
    TreeNode* x = node;
    for (;;) {
        if (isNull(x)) {
            if (stack.empty()) break;
            Pending const p = stack.back();
            stack.pop_back();
            x = p.then == Then::RightOf ? p.n->getRight() : p.n->getNext();
            continue;
        }
        prefetchNode(x->getNext());
        prefetchNode(x->getRight());
        // The chain to visit first, and whether the right chain follows.
        TreeNode* first = nullNode();
        bool right = false;
        switch (x->getKind()) {
        case TKIND::FUNCTION:
            first = x->getRight();
            break;
        case TKIND::LP: {
            TreeNode* base = x->getLeft();
            if (base->is(TKIND::ATBASE)) {
                x->setKind(TKIND::CALL);
                first = x->getLeft();
                right = true;
            } else if (base->is(TKIND::ID)) {
                auto const c = clueOf(base);
                if (isClueFunction(c))
                    x->setKind(TKIND::CALL);
                else if (isClueVariable(c))
                    x->setKind(TKIND::SUBSCR);
                first = x->getRight();
            } else {
                x->setKind(TKIND::SUBSCR);
                first = x->getLeft();
                right = true;
            }
            break;
        }
        case TKIND::AT:
        case TKIND::CHARVECTOR:
        case TKIND::PROTO:
        case TKIND::PROPTYPEDECL:
            break;
        case TKIND::DOTLP:
        case TKIND::CALL:
        case TKIND::DCALL:
            if (!x->getLeft()->is(TKIND::ID)) first = x->getLeft();
            right = true;
            break;
        case TKIND::DOT:
            if (!x->getLeft()->is(TKIND::ID)) first = x->getLeft();
            break;
        case TKIND::ID:
            if (isClueFunction(clueOf(x))) x = wrapInCall(x);
            break;
        case TKIND::ATBASE: {
            TreeNode* p = x->getParent();
            bool const inCall = p->is(TKIND::CALL);
            bool const assigned = p->is(TKIND::EQUALS) && p->getLeft() == x;
            if (!inCall && !assigned) x = wrapInCall(x);
            break;
        }
        default:
            first = x->getLeft();
            right = true;
            break;
        }
        // A null link stays null while the chains below x are classified:
        // wrapping only replaces links that point at a node.
        if (!isNull(x->getNext())) stack.push_back({x, Then::NextOf});
        if (right && !isNull(x->getRight())) stack.push_back({x, Then::RightOf});
        x = first;
    }
}

TreeNode* VLNT::wrapInCall(TreeNode* x) {
    TreeNode* w = pool.newNode(TKIND::CALL, x, nullNode(), x->getPos());
    w->setPosition(x->getPosition());
    w->serial = x->serial + 1;
    // The call takes the name's place in its list, with the name's missing
    // comma before it.
    if (x->isNoComma()) w->setNoComma();
    TreeNode* p = x->backLink;
    w->backLink = p;
    w->setParent(x->getParent());
    w->setNext(x->getNext());
    if (!isNull(x->getNext())) x->getNext()->backLink = w;
    x->backLink = w;
    x->setParent(w);
    x->setNext(nullNode());
    if (p->getLeft() == x)
        p->setLeft(w);
    else if (p->getRight() == x)
        p->setRight(w);
    else if (p->getNext() == x)
        p->setNext(w);
    else
        throw ca::utils::FatalInternalException();
    return w;
}

namespace {

bool isIndexableBase(TreeNode const* n) {
    switch (n->getKind()) {
    case TKIND::DOTLP:
    case TKIND::DOT:
    case TKIND::ID:
    case TKIND::CELL:
    case TKIND::ANONID:
    case TKIND::ATBASE:
        return true;
    default:
        return false;
    }
}

}  // namespace

void VLNT::markColonIndexing() {
    if (root == nullptr || isNull(root)) throw ca::utils::FatalInternalException();
    // Each node is decided on its own kind and its children's, never on a
    // kind this pass sets, so the order of the walk does not matter: the
    // stack holds the first node of each list still to walk.
    std::vector<TreeNode*> lists{root};
    while (!lists.empty()) {
        TreeNode* x = lists.back();
        lists.pop_back();
        for (; !isNull(x); x = x->getNext()) {
            prefetchNode(x->getNext());
            if (x->is(TKIND::LP)) {
                if (isNull(x->getLeft())) throw ca::utils::FatalInternalException();
                if (ca::core::hasColonArgument(x->getRight()) && isIndexableBase(x->getLeft()))
                    x->setKind(TKIND::SUBSCR);
            }
            for (TreeNode* child : {x->getLeft(), x->getRight()}) {
                if (isNull(child)) continue;
                prefetchNode(child);
                lists.push_back(child);
            }
        }
    }
}
