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

void VLNT::decorateTree(TreeNode* node, std::uint32_t first) {
    if (maxDecorateTree > 0 && ++decorateCount > maxDecorateTree) reportTooComplex();
    if (++walkDepth > kMaxWalkDepth) reportTooComplex();
    std::uint32_t c = first;
    std::uint32_t clauses = 0;
    for (TreeNode* x = node; !isNull(x); x = x->getNext()) {
        prefetchNode(x->getNext());
        prefetchNode(x->getRight());
        x->serial = c++;
        if (x->is(TKIND::CASE) || x->is(TKIND::ELSEIF)) {
            if (++clauses > kMaxClausesInChain) reportTooComplex();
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
        if (!isNull(x->getLeft())) decorateTree(x->getLeft(), c);
        if (!isNull(x->getRight())) decorateTree(x->getRight(), c);
    }
    --walkDepth;
    if (maxDecorateTree > 0 && --decorateCount < 0) throw ca::utils::FatalInternalException();
}

void VLNT::linkParents(TreeNode* node, TreeNode* parent) {
    if (maxParentExpression > 0 && ++parentCount > maxParentExpression) reportTooComplex();
    if (++walkDepth > kMaxWalkDepth) reportTooComplex();
    TreeNode* prev = parent;
    for (TreeNode* x = node; !isNull(x); x = x->getNext()) {
        prefetchNode(x->getNext());
        prefetchNode(x->getRight());
        if (!isNull(x->backLink)) throw ca::utils::FatalInternalException();
        x->setParent(parent);
        x->backLink = prev;
        if (!isNull(x->getLeft())) linkParents(x->getLeft(), x);
        if (!isNull(x->getRight())) linkParents(x->getRight(), x);
        prev = x;
    }
    --walkDepth;
    if (maxParentExpression > 0 && --parentCount < 0) throw ca::utils::FatalInternalException();
}

void VLNT::classifyCallsAndIndexing(TreeNode* node) {
    auto clueOf = [this](TreeNode const* id) {
        std::uint32_t const s = id->getValue();
        return s < symbols->getRecordCount() ? symbols->getRecord(s).clue : ca::core::clue::Err;
    };
    auto visit = [this](TreeNode* n) {
        if (!isNull(n)) classifyCallsAndIndexing(n);
    };
    for (TreeNode* x = node; !isNull(x); x = x->getNext()) {
        prefetchNode(x->getNext());
        prefetchNode(x->getRight());
        switch (x->getKind()) {
        case TKIND::FUNCTION:
            visit(x->getRight());
            break;
        case TKIND::LP: {
            TreeNode* base = x->getLeft();
            if (base->is(TKIND::ATBASE)) {
                x->setKind(TKIND::CALL);
                visit(x->getLeft());
                visit(x->getRight());
            } else if (base->is(TKIND::ID)) {
                auto const c = clueOf(base);
                if (isClueFunction(c))
                    x->setKind(TKIND::CALL);
                else if (isClueVariable(c))
                    x->setKind(TKIND::SUBSCR);
                visit(x->getRight());
            } else {
                x->setKind(TKIND::SUBSCR);
                visit(x->getLeft());
                visit(x->getRight());
            }
            break;
        }
        case TKIND::AT:
        case TKIND::CHARVECTOR:
        case TKIND::PROTO:
        case TKIND::PROPTYPEDECL:
            break;
        case TKIND::DOTLP:
            if (!x->getLeft()->is(TKIND::ID)) visit(x->getLeft());
            visit(x->getRight());
            break;
        case TKIND::DOT:
            if (!x->getLeft()->is(TKIND::ID)) visit(x->getLeft());
            break;
        case TKIND::ID:
            if (isClueFunction(clueOf(x))) x = wrapInCall(x);
            break;
        case TKIND::CALL:
        case TKIND::DCALL:
            if (!x->getLeft()->is(TKIND::ID)) visit(x->getLeft());
            visit(x->getRight());
            break;
        case TKIND::ATBASE: {
            TreeNode* p = x->getParent();
            bool const inCall = p->is(TKIND::CALL);
            bool const assigned = p->is(TKIND::EQUALS) && p->getLeft() == x;
            if (!inCall && !assigned) x = wrapInCall(x);
            break;
        }
        default:
            visit(x->getLeft());
            visit(x->getRight());
            break;
        }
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
    std::vector<TreeNode*> stack;
    for (TreeNode* n = root; !isNull(n); n = n->getNext()) stack.push_back(n);
    while (!stack.empty()) {
        TreeNode* x = stack.back();
        stack.pop_back();
        if (!stack.empty()) prefetchNode(stack.back());
        if (x->is(TKIND::LP)) {
            if (isNull(x->getLeft())) throw ca::utils::FatalInternalException();
            if (ca::core::hasColonArgument(x->getRight()) && isIndexableBase(x->getLeft())) x->setKind(TKIND::SUBSCR);
        }
        for (TreeNode* n = x->getLeft(); !isNull(n); n = n->getNext()) stack.push_back(n);
        for (TreeNode* n = x->getRight(); !isNull(n); n = n->getNext()) stack.push_back(n);
    }
}
