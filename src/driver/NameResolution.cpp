// The name-resolution stage: working numbers with the depth and name-length
// guards, parent and back links, name linking, and the classification of
// parenthesised expressions into calls and indexing.
#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "core/TreeUtils.hpp"
#include "core/Prefetch.hpp"
#include "driver/KeptRoom.hpp"
#include "driver/VLNT.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "nameresolution/Trace.hpp"
#include "platform/base/Exception.hpp"

using ca::core::isNull;
using ca::core::NodeLink;
using ca::core::nullNode;
using ca::core::TreeNode;
using ca::core::prefetchNode;

namespace {


bool isClueFunction(ca::core::clue::Clue c) { return c == ca::core::clue::Fd || c == ca::core::clue::Fu; }
bool isClueVariable(ca::core::clue::Clue c) {
    return c == ca::core::clue::Vd || c == ca::core::clue::Va || c == ca::core::clue::Vu;
}

}  // namespace

void VLNT::prepareAndResolve(TreeNode* start) {
    if (start == nullptr || isNull(start)) throw ca::utils::FatalInternalException();
    // The decoration and the parent links go through the tree together; the
    // result is that of the two passes one after the other.
    parentCount = 0;
    // A file has records for a fraction of its nodes: a table of that size
    // is not rebuilt while it fills.
    symbols->reserveBuckets(pool.getLiveNodeCount() / 4);
    if (ca::core::coreTraceEnabled()) {
        // Traced, the resolution comes after the whole walk, as it always did.
        prepareChains<true, true>(start, 0, nullNode(), [](TreeNode*) {});
        symbols->resolveNames(start);
        return;
    }
    // Each top-level statement has its names resolved as soon as the walk
    // has left it, over nodes still in cache: the resolution reads only that
    // statement's parent links, and the walk nothing the resolution writes.
    // A fault of the resolution waits until the walk is done, so that the
    // walk's own faults come first, as when the resolution starts after it;
    // after a fault of the parent links nothing more is resolved.
    std::exception_ptr resolveFault;
    bool begun = false;
    prepareChains<true, true>(start, 0, nullNode(), [&](TreeNode* statement) {
        if (resolveFault) return;
        try {
            if (!begun) {
                begun = true;
                symbols->beginResolve();
            }
            symbols->resolveStatement(statement);
        } catch (...) {
            resolveFault = std::current_exception();
        }
    });
    if (resolveFault) std::rethrow_exception(resolveFault);
    if (!begun) symbols->beginResolve();
    symbols->finishResolve(start);
}

void VLNT::runNameResolution(TreeNode* start) {
    prepareAndResolve(start);
    // Over the whole tree the classification also does the bare-colon pass.
    colonMarks = ColonMarks::NotDone;
    if (start == root)
        classifyChains<true>(start);
    else
        classifyChains<false>(start);
}

// The walks below run on explicit stacks in the order of a recursion over
// the sibling chains: a node, its left chain, its right chain, then its next
// sibling. The stack holds what is still to do as "the right chain of n" or
// "the siblings after n", read when it is taken, and the nesting depth of the
// chain, which stands for the recursion's counters.
namespace {
enum class Then : std::uint8_t { RightOf, NextOf, Self };
}

void VLNT::decorateTree(TreeNode* node, std::uint32_t first) {
    prepareChains<true, false>(node, first, nullNode(), [](TreeNode*) {});
}

void VLNT::linkParents(TreeNode* node, TreeNode* parent) {
    prepareChains<false, true>(node, 0, parent, [](TreeNode*) {});
}

// Decoration (working numbers, the clause and name-length checks) and parent
// links in one walk. Neither reads what the other writes. When both run, a
// fault of the linking waits until the decoration has gone through the whole
// tree, so that the decoration's own faults and messages come first, as when
// the linking starts after it; the linking stops at its fault.
template <bool Decorate, bool Link, class Done>
void VLNT::prepareChains(TreeNode* node, std::uint32_t first, TreeNode* parent, Done&& done) {
    using ca::core::NodeLink;
    // Links are kept as the words they are stored as: a parent or back link
    // is copied, never made again from a pointer.
    struct Pending {
        TreeNode* n;
        NodeLink nLink;
        NodeLink owner;         // the owner of n's chain
        std::uint32_t c;        // the chain's next working number
        std::uint32_t clauses;  // CASE and ELSEIF nodes of the chain so far
        std::int32_t depth;     // nesting of the chain, 1 for the first
        Then then;
    };
    ca::driver::KeptRoom<Pending> keptStack;
    std::vector<Pending>& stack = keptStack.get();
    stack.reserve(64);
    ca::core::StreamAhead stream;
    std::int32_t const baseDecorate = decorateCount;
    std::int32_t const baseParent = parentCount;
    std::int32_t const baseDepth = walkDepth;
    enum class Fault : std::uint8_t { None, LinkedTwice, TooDeep };
    Fault fault = Fault::None;
    std::int32_t faultParentCount = 0;
    std::int32_t faultDepth = 0;
    bool linking = Link;
    // The counters as a recursion would leave them when it stops.
    auto stopDecorating = [&](std::int32_t depth, std::int32_t walk) {
        if (maxDecorateTree > 0) decorateCount = baseDecorate + depth;
        walkDepth = walk;
        reportTooComplex();
    };
    auto stopLinking = [&](Fault f, std::int32_t depth, std::int32_t walk) {
        faultParentCount = maxParentExpression > 0 ? baseParent + depth : baseParent;
        faultDepth = walk;
        fault = f;
        if constexpr (!Decorate) {
            parentCount = faultParentCount;
            walkDepth = faultDepth;
            if (f == Fault::LinkedTwice) throw ca::utils::FatalInternalException();
            reportTooComplex();
        }
    };
    // Up to this depth no limit is near: a chain is entered with one test.
    std::int64_t safeDepth = std::int64_t{kMaxWalkDepth} - baseDepth;
    if (Decorate && maxDecorateTree > 0)
        safeDepth = std::min<std::int64_t>(safeDepth, std::int64_t{maxDecorateTree} - baseDecorate);
    if (Link && maxParentExpression > 0)
        safeDepth = std::min<std::int64_t>(safeDepth, std::int64_t{maxParentExpression} - baseParent);
    // Whether the linking goes on into a chain at this depth; linking itself
    // stays out of the helpers, so that it can live in a register.
    auto checkLimits = [&](std::int32_t depth, bool stillLinking) {
        if constexpr (Decorate) {
            if (maxDecorateTree > 0 && baseDecorate + depth > maxDecorateTree)
                stopDecorating(depth, baseDepth + depth - 1);
            if (baseDepth + depth > kMaxWalkDepth) stopDecorating(depth, baseDepth + depth);
        }
        if constexpr (Link) {
            if (stillLinking) {
                if (maxParentExpression > 0 && baseParent + depth > maxParentExpression) {
                    stopLinking(Fault::TooDeep, depth, baseDepth + depth - 1);
                    return false;
                }
                if (baseDepth + depth > kMaxWalkDepth) {
                    stopLinking(Fault::TooDeep, depth, baseDepth + depth);
                    return false;
                }
            }
        }
        return stillLinking;
    };
    auto enter = [&](std::int32_t depth, bool stillLinking) {
        if (depth > safeDepth) [[unlikely]]
            return checkLimits(depth, stillLinking);
        return stillLinking;
    };
    TreeNode* x = node;
    NodeLink xLink(node);
    NodeLink owner(parent);
    NodeLink prev = owner;
    std::uint32_t c = first;
    std::uint32_t clauses = 0;
    std::int32_t depth = 1;
    TreeNode* statement = nullNode();  // the statement of the first chain being walked
    linking = enter(depth, linking);
    for (;;) {
        if (xLink.isNull()) {
            if (stack.empty()) break;
            // Field by field: the entry was often pushed just now, and a wide
            // load across its separate stores would wait for them.
            Pending const& p = stack.back();
            TreeNode* const n = p.n;
            Then const then = p.then;
            c = p.c;
            prev = p.nLink;
            if (then == Then::RightOf) {
                depth = p.depth + 1;
                owner = p.nLink;
                stack.pop_back();
                xLink = n->right;
                clauses = 0;
                linking = enter(depth, linking);
            } else {
                owner = p.owner;
                clauses = p.clauses;
                depth = p.depth;
                stack.pop_back();
                xLink = n->next;
            }
            x = xLink.get();
            continue;
        }
        stream.visit(x);
        if (depth == 1) {
            // The one before is done with all below it.
            if (!isNull(statement) && linking) done(statement);
            statement = x;
        }
        if constexpr (Decorate) {
            x->serial = c++;
            TKIND const kind = x->getKind();
            // Names first: they are the most common of the four kinds.
            if (kind == TKIND::ID || kind == TKIND::FIELD) {
                ++c;
                ca::utils::StringReference const name = x->getName();
                // The last component is never longer than the whole name.
                if (name.size() > kMaxNameLength) shortenLongName(x, x->hasAlternateText());
            } else if (kind == TKIND::CASE || kind == TKIND::ELSEIF) {
                if (++clauses > kMaxClausesInChain) stopDecorating(depth, baseDepth + depth);
            }
        }
        if constexpr (Link) {
            if (linking) {
                if (!x->backLink.isNull()) {
                    stopLinking(Fault::LinkedTwice, depth, baseDepth + depth);
                    linking = false;
                } else {
                    x->parent = owner;
                    x->backLink = prev;
                }
            }
        }
        if (!x->next.isNull()) stack.push_back({x, xLink, owner, c, clauses, depth, Then::NextOf});
        if (!x->right.isNull()) stack.push_back({x, xLink, owner, c, clauses, depth, Then::RightOf});
        NodeLink const left = x->left;
        if (!left.isNull()) {
            owner = xLink;
            prev = xLink;
            xLink = left;
            x = left.get();
            clauses = 0;
            ++depth;
            linking = enter(depth, linking);
        } else {
            xLink = left;
        }
    }
    if (!isNull(statement) && linking) done(statement);
    if constexpr (Link) {
        if (fault != Fault::None) {
            parentCount = faultParentCount;
            walkDepth = faultDepth;
            if (fault == Fault::LinkedTwice) throw ca::utils::FatalInternalException();
            reportTooComplex();
        }
    }
}

// Cuts the last dotted component of an identifier or field name to the
// longest kept length and reports it.
void VLNT::shortenLongName(TreeNode* x, bool second) {
    ca::utils::StringReference const name = second ? x->getAlternateText() : x->text;
    std::size_t const lastDot = name.view().rfind(u'.');
    std::size_t const offset = lastDot == std::u16string_view::npos ? 0 : lastDot + 1;
    std::size_t const length = name.size() - offset;
    if (length <= kMaxNameLength) return;
    std::size_t const cut = length - kMaxNameLength;
    auto shorten = [cut](ca::utils::StringReference& view) {
        std::size_t const n = view.size() > cut ? view.size() - cut : 0;
        view = ca::utils::StringReference(view.data(), n);
    };
    if (second) {
        ca::utils::StringReference alternate = x->getAlternateText();
        shorten(alternate);
        x->setAlternateText(alternate);
    }
    ca::utils::StringReference text = x->text;
    shorten(text);
    x->text = text;
    auto item = ca::messaging::makeBuiltinMessageItemWithArgument(dictionary, ca::ids::msg::LNGNM(), u"63");
    if (item) out.addItem(std::move(item), x->getPos() + static_cast<std::uint32_t>(offset), kMaxNameLength);
}

void VLNT::classifyCallsAndIndexing(TreeNode* node) { classifyChains<false>(node); }

// The classification; with Colons it also does the bare-colon pass over
// every node, the chains it does not classify included. A node's bare-colon
// decision reads its own kind, its left child's kind and its arguments'
// COLON nodes; once the node is classified, none of them changes any more
// (wrapping only puts a CALL in place of a name), so it is taken at once.
template <bool Colons>
void VLNT::classifyChains(TreeNode* node) {
    TreeNode* placed = nullNode();
    bool const faulted = classifyChainsFrom<Colons>(node, false, placed);
    if constexpr (Colons) colonMarks = faulted ? ColonMarks::Faulted : ColonMarks::Done;
}

TreeNode* VLNT::classifyStatement(TreeNode* statement, bool& colonFault) {
    TreeNode* placed = statement;
    colonFault |= classifyChainsFrom<true>(statement, true, placed);
    return placed;
}

// Alone: node and what lies below it, not its siblings; placed is the node
// that then stands in node's place. True when an LP node without a base
// was met.
template <bool Colons>
bool VLNT::classifyChainsFrom(TreeNode* node, bool alone, TreeNode*& placed) {
    auto clueOf = [this](TreeNode const* id) {
        std::uint32_t const s = id->getValue();
        return s < symbols->getRecordCount() ? symbols->getRecord(s).clue : ca::core::clue::Err;
    };
    struct Pending {
        TreeNode* n;
        Then then;  // Self: a chain that only the bare-colon pass visits
    };
    // Inline room for the usual depth: no allocation per statement. The top
    // is kept in locals, so that a push costs no reload of the stack's ends.
    Pending inlineStack[64];
    std::unique_ptr<Pending[]> heapStack;
    Pending* stack = inlineStack;
    Pending* stackTop = stack;
    std::size_t capacity = std::size(inlineStack);
    // Room for the four entries a node may push, made once per node.
    constexpr std::size_t kRoom = 4;
    Pending* roomEnd = stack + capacity - kRoom;
    auto makeRoom = [&] {
        if (stackTop > roomEnd) [[unlikely]] {
            std::size_t const used = static_cast<std::size_t>(stackTop - stack);
            auto bigger = std::make_unique_for_overwrite<Pending[]>(capacity * 2);
            std::copy(stack, stackTop, bigger.get());
            heapStack = std::move(bigger);
            stack = heapStack.get();
            stackTop = stack + used;
            capacity *= 2;
            roomEnd = stack + capacity - kRoom;
        }
    };
    auto push = [&](Pending p) { *stackTop++ = p; };
    ca::core::StreamAhead stream;
    bool colonFault = false;
    bool top = alone;
    TreeNode* x = node;
    for (;;) {
        if (isNull(x)) {
            if (stackTop == stack) break;
            Pending const p = *--stackTop;
            if constexpr (Colons) {
                if (p.then == Then::Self) {
                    for (TreeNode* y = p.n; !isNull(y); y = y->getNext()) {
                        makeRoom();
                        prefetchNode(y->getNext());
                        if (y->is(TKIND::LP)) colonFault |= !markColonIndexed(y);
                        if (!y->left.isNull()) push({y->left.get(), Then::Self});
                        if (!y->right.isNull()) push({y->right.get(), Then::Self});
                    }
                    continue;
                }
            }
            x = p.then == Then::RightOf ? p.n->getRight() : p.n->getNext();
            continue;
        }
        stream.visit(x);
        makeRoom();
        // The chain to visit first, and whether the right chain follows.
        NodeLink first;
        bool right = false;
        switch (x->getKind()) {
        case TKIND::FUNCTION:
            first = x->right;
            break;
        case TKIND::LP: {
            TreeNode* base = x->getLeft();
            if (base->is(TKIND::ATBASE)) {
                x->setKind(TKIND::CALL);
                first = x->left;
                right = true;
            } else if (base->is(TKIND::ID)) {
                auto const c = clueOf(base);
                if (isClueFunction(c))
                    x->setKind(TKIND::CALL);
                else if (isClueVariable(c))
                    x->setKind(TKIND::SUBSCR);
                first = x->right;
            } else {
                x->setKind(TKIND::SUBSCR);
                first = x->left;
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
            if (!x->getLeft()->is(TKIND::ID)) first = x->left;
            right = true;
            break;
        case TKIND::DOT:
            if (!x->getLeft()->is(TKIND::ID)) first = x->left;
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
            first = x->left;
            right = true;
            break;
        }
        if constexpr (Colons) {
            if (x->is(TKIND::LP)) colonFault |= !markColonIndexed(x);
            NodeLink const l = x->left;
            NodeLink const r = x->right;
            // A lone leaf that is no LP node has nothing for the pass.
            auto pushSelf = [&](NodeLink link) {
                TreeNode* const n = link.get();
                if (n->left.isNull() && n->right.isNull() && n->next.isNull() && !n->is(TKIND::LP)) return;
                push({n, Then::Self});
            };
            if (!l.isNull() && !(l == first)) pushSelf(l);
            if (!r.isNull() && !right && !(r == first)) pushSelf(r);
        }
        // A null link stays null while the chains below x are classified:
        // wrapping only replaces links that point at a node.
        bool const next = !top && !x->next.isNull();
        bool const rightChain = right && !x->right.isNull();
        if (top) {
            placed = x;
            top = false;
        }
        // What would be pushed last and taken at once is gone to directly.
        if (!first.isNull()) {
            if (next) push({x, Then::NextOf});
            if (rightChain) push({x, Then::RightOf});
            x = first.get();
        } else if (rightChain) {
            if (next) push({x, Then::NextOf});
            x = x->getRight();
        } else {
            x = next ? x->getNext() : nullNode();
        }
    }
    return colonFault;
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

// An LP node with a bare ':' argument and an indexable base becomes SUBSCR;
// false for an LP node without a base.
bool VLNT::markColonIndexed(TreeNode* x) {
    if (isNull(x->getLeft())) return false;
    if (ca::core::hasColonArgument(x->getRight()) && isIndexableBase(x->getLeft())) x->setKind(TKIND::SUBSCR);
    return true;
}

void VLNT::markColonIndexing() {
    if (root == nullptr || isNull(root)) throw ca::utils::FatalInternalException();
    // Name resolution marks the whole tree as it classifies it; a node
    // without a base that it met fails here, where this pass stands.
    ColonMarks const marks = std::exchange(colonMarks, ColonMarks::NotDone);
    if (marks == ColonMarks::Faulted) throw ca::utils::FatalInternalException();
    if (marks == ColonMarks::Done) return;
    // Each node is decided on its own kind and its children's, never on a
    // kind this pass sets, so the order of the walk does not matter: the
    // stack holds the first node of each list still to walk.
    std::vector<TreeNode*> lists{root};
    while (!lists.empty()) {
        TreeNode* x = lists.back();
        lists.pop_back();
        for (; !isNull(x); x = x->getNext()) {
            prefetchNode(x->getNext());
            if (x->is(TKIND::LP) && !markColonIndexed(x)) throw ca::utils::FatalInternalException();
            for (TreeNode* child : {x->getLeft(), x->getRight()}) {
                if (isNull(child)) continue;
                prefetchNode(child);
                lists.push_back(child);
            }
        }
    }
}
