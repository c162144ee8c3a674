// The name-resolution stage: working numbers with the depth and name-length
// guards, parent and back links, name linking, and the classification of
// parenthesised expressions into calls and indexing.
#include <vector>

#include "driver/VLNT.hpp"
#include "messaging/ItemMakers.hpp"
#include "platform/base/Exception.hpp"

using ca::core::isNull;
using ca::core::nullNode;
using ca::core::TreeNode;

namespace {

ca::astapi::StringId const& lngnmId() {
    static ca::astapi::StringId const id(u"LNGNM");
    return id;
}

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

// The three walks below keep one frame per sibling chain on an explicit
// stack, in the order and with the counters a recursive walk of the chains
// would have.

void VLNT::decorateTree(TreeNode* node, std::uint32_t first) {
    struct Chain {
        TreeNode* x;             // the current node of the chain
        std::uint32_t c;         // the next working number
        std::uint32_t clauses;   // CASE and ELSEIF nodes seen
        std::uint8_t step;       // 0: x itself, 1: its right child, 2: the next sibling
    };
    std::vector<Chain> stack;
    auto enter = [&](TreeNode* n, std::uint32_t c) {
        if (maxDecorateTree > 0 && ++decorateCount > maxDecorateTree) reportTooComplex();
        if (++walkDepth > kMaxWalkDepth) reportTooComplex();
        stack.push_back({n, c, 0, 0});
    };
    enter(node, first);
    while (!stack.empty()) {
        Chain& f = stack.back();
        TreeNode* x = f.x;
        if (isNull(x)) {
            stack.pop_back();
            --walkDepth;
            if (maxDecorateTree > 0 && --decorateCount < 0) throw ca::utils::FatalInternalException();
            continue;
        }
        if (f.step == 0) {
            prefetchNode(x->getNext());
            prefetchNode(x->getRight());
            x->serial = f.c++;
            if (x->is(TKIND::CASE) || x->is(TKIND::ELSEIF)) {
                if (++f.clauses > kMaxClausesInChain) reportTooComplex();
            }
            if (x->is(TKIND::ID) || x->is(TKIND::FIELD)) {
                ++f.c;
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
                    auto item = ca::messaging::makeBuiltinMessageItemWithArgument(dictionary, lngnmId(), u"63");
                    if (item)
                        out.addItem(std::move(item), x->getPos() + static_cast<std::uint32_t>(offset),
                                    kMaxNameLength);
                }
            }
            f.step = 1;
            if (!isNull(x->getLeft())) {
                enter(x->getLeft(), f.c);
                continue;
            }
        }
        if (f.step == 1) {
            f.step = 2;
            if (!isNull(x->getRight())) {
                enter(x->getRight(), f.c);
                continue;
            }
        }
        f.x = x->getNext();
        f.step = 0;
    }
}

void VLNT::linkParents(TreeNode* node, TreeNode* parent) {
    struct Chain {
        TreeNode* x;        // the current node of the chain
        TreeNode* parent;   // the owner of the chain
        TreeNode* prev;     // x's back link
        std::uint8_t step;  // 0: x itself, 1: its right child, 2: the next sibling
    };
    std::vector<Chain> stack;
    auto enter = [&](TreeNode* n, TreeNode* owner) {
        if (maxParentExpression > 0 && ++parentCount > maxParentExpression) reportTooComplex();
        if (++walkDepth > kMaxWalkDepth) reportTooComplex();
        stack.push_back({n, owner, owner, 0});
    };
    enter(node, parent);
    while (!stack.empty()) {
        Chain& f = stack.back();
        TreeNode* x = f.x;
        if (isNull(x)) {
            stack.pop_back();
            --walkDepth;
            if (maxParentExpression > 0 && --parentCount < 0) throw ca::utils::FatalInternalException();
            continue;
        }
        if (f.step == 0) {
            prefetchNode(x->getNext());
            prefetchNode(x->getRight());
            if (!isNull(x->backLink)) throw ca::utils::FatalInternalException();
            x->setParent(f.parent);
            x->backLink = f.prev;
            f.step = 1;
            if (!isNull(x->getLeft())) {
                enter(x->getLeft(), x);
                continue;
            }
        }
        if (f.step == 1) {
            f.step = 2;
            if (!isNull(x->getRight())) {
                enter(x->getRight(), x);
                continue;
            }
        }
        f.prev = x;
        f.x = x->getNext();
        f.step = 0;
    }
}

void VLNT::classifyCallsAndIndexing(TreeNode* node) {
    auto clueOf = [this](TreeNode const* id) {
        std::uint32_t const s = id->getValue();
        return s < symbols->getRecordCount() ? symbols->getRecord(s).clue : ca::core::clue::Err;
    };
    struct Chain {
        TreeNode* x;             // the current node of the chain
        bool started;            // x is classified, its first child chain visited
        bool rightPending;       // x's right child chain is still to visit
    };
    std::vector<Chain> stack;
    stack.push_back({node, false, false});
    while (!stack.empty()) {
        Chain& f = stack.back();
        if (isNull(f.x)) {
            stack.pop_back();
            continue;
        }
        if (!f.started) {
            f.started = true;
            TreeNode* x = f.x;
            prefetchNode(x->getNext());
            prefetchNode(x->getRight());
            // The chain to visit first; the right chain follows when rightPending.
            TreeNode* first = nullNode();
            switch (x->getKind()) {
            case TKIND::FUNCTION:
                first = x->getRight();
                break;
            case TKIND::LP: {
                TreeNode* base = x->getLeft();
                if (base->is(TKIND::ATBASE)) {
                    x->setKind(TKIND::CALL);
                    first = x->getLeft();
                    f.rightPending = true;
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
                    f.rightPending = true;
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
                f.rightPending = true;
                break;
            case TKIND::DOT:
                if (!x->getLeft()->is(TKIND::ID)) first = x->getLeft();
                break;
            case TKIND::ID:
                if (isClueFunction(clueOf(x))) f.x = wrapInCall(x);
                break;
            case TKIND::ATBASE: {
                TreeNode* p = x->getParent();
                bool const inCall = p->is(TKIND::CALL);
                bool const assigned = p->is(TKIND::EQUALS) && p->getLeft() == x;
                if (!inCall && !assigned) f.x = wrapInCall(x);
                break;
            }
            default:
                first = x->getLeft();
                f.rightPending = true;
                break;
            }
            if (!isNull(first)) {
                stack.push_back({first, false, false});
                continue;
            }
        }
        if (f.rightPending) {
            f.rightPending = false;
            TreeNode* right = f.x->getRight();
            if (!isNull(right)) {
                stack.push_back({right, false, false});
                continue;
            }
        }
        f.x = f.x->getNext();
        f.started = false;
    }
}

TreeNode* VLNT::wrapInCall(TreeNode* x) {
    TreeNode* w = pool.newNode(TKIND::CALL, x, nullNode(), x->getPos());
    w->setPosition(x->getPosition());
    w->serial = x->serial + 1;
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

// A bare ':' anywhere along the argument chain.
bool hasBareColon(TreeNode const* arg) {
    for (; !isNull(arg); arg = arg->getNext())
        if (arg->is(TKIND::COLON) && isNull(arg->getLeft()) && isNull(arg->getRight())) return true;
    return false;
}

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
    std::vector<TreeNode*> stack;
    for (TreeNode* n = root; !isNull(n); n = n->getNext()) stack.push_back(n);
    while (!stack.empty()) {
        TreeNode* x = stack.back();
        stack.pop_back();
        if (!stack.empty()) prefetchNode(stack.back());
        if (x->is(TKIND::LP)) {
            if (isNull(x->getLeft())) throw ca::utils::FatalInternalException();
            if (hasBareColon(x->getRight()) && isIndexableBase(x->getLeft())) x->setKind(TKIND::SUBSCR);
        }
        for (TreeNode* n = x->getLeft(); !isNull(n); n = n->getNext()) stack.push_back(n);
        for (TreeNode* n = x->getRight(); !isNull(n); n = n->getNext()) stack.push_back(n);
    }
}
