/*
 * Answers questions about syntax trees by following links between nodes: next along a list, left
 * and right to children, getParent and backLink upwards, definition to where a name got its value.
 * Walks over whole subtrees keep their pending nodes on an explicit stack instead of recursing, so
 * a deep tree costs heap and not call stack; the two walks behind subtreePositionRange share one
 * stack per thread. Several tests compare kind indices as ranges and so depend on the order of
 * TKIND. Apart from appendToRow, which links rows together, the functions leave the nodes' links
 * as they found them.
 */
#include "core/TreeUtils.hpp"

#include <cstdint>
#include <deque>
#include <tuple>
#include <vector>

#include "core/LiteralTests.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

using ca::utils::FatalInternalException;

namespace {

// Lets one set of functions take const nodes and still hand back nodes a caller can change.
// Writing through the result is defined only if the node itself was not created const.
TreeNode* mut(const TreeNode* n) { return const_cast<TreeNode*>(n); }

// Two index ranges stand for the value operators, so a kind inserted into either range in TKIND
// becomes one too, and getExpressionValueClass then reports 1 for it.
bool isOperatorValueKind(TKIND k) {
    const unsigned i = kindIndex(k);
    return (i >= kindIndex(TKIND::PLUS) && i <= kindIndex(TKIND::COLON)) ||
           (i >= kindIndex(TKIND::DOTMUL) && i <= kindIndex(TKIND::NE));
}

// The kinds whose text isSameSubtree compares; for other kinds it goes by kind and children alone.
bool isLiteralTextKind(TKIND k) {
    return k == TKIND::ID || k == TKIND::INT || k == TKIND::DOUBLE || k == TKIND::CHARVECTOR || k == TKIND::HEX ||
           k == TKIND::BINARY;
}

}  // namespace

// ---- list and child walks ----

std::uint32_t countSiblings(const TreeNode* node) {
    std::uint32_t n = 0;
    for (; !node->isNull(); node = node->next) ++n;
    return n;
}

// A back link leads to the previous list node only if that node's next is this one. When it is
// not, the back link leaves the list, so the walk has reached the first node.
TreeNode* getFirstInList(const TreeNode* node) {
    while (!node->backLink->isNull() && node->backLink->next == node) node = node->backLink;
    return mut(node);
}

// Counts from 1: n = 3 takes two steps. Both 0 and 1 give the node itself, and an n past the end
// gives the null node.
TreeNode* getNthInList(const TreeNode* node, std::uint32_t n) {
    for (std::uint32_t i = 1; i < n && !node->isNull(); ++i) node = node->next;
    return mut(node);
}

TreeNode* getLastInList(const TreeNode* node) {
    if (node->isNull()) return nullNode();
    while (!node->next->isNull()) node = node->next;
    return mut(node);
}

// Serves bracketed targets only, so a plain target gives the null node even for n = 1, although
// countAssignedTargets counts it as one.
TreeNode* getNthAssignedTarget(const TreeNode* node, std::uint32_t n) {
    // Zero is refused here because getNthInList would answer it with the first target.
    if (n == 0 || node->left->kind != TKIND::LB) return nullNode();
    return getNthInList(node->left->left, n);
}

std::uint32_t countAssignedTargets(const TreeNode* node) {
    if (node->left->kind != TKIND::LB) return 1;
    return countSiblings(node->left->left);
}

// The search starts at the node itself, so a node of the wanted kind is its own answer.
TreeNode* getEnclosingOfKind(const TreeNode* node, TKIND kind) {
    for (; !node->isNull(); node = node->getParent())
        if (node->kind == kind) return mut(node);
    return nullNode();
}

TreeNode* getEnclosingOfKinds(const TreeNode* node, std::initializer_list<TKIND> kinds) {
    if (kinds.size() == 0) return nullNode();
    for (; !node->isNull(); node = node->getParent())
        if (isOneOf(node, kinds)) return mut(node);
    return nullNode();
}

TreeNode* skipParens(const TreeNode* node) {
    while (node->kind == TKIND::PARENS) node = node->left;
    return mut(node);
}

// Each UMINUS flips the sign and UPLUS leaves it: for -+-x the flag goes false, stays false, then
// turns true, and the operand is x. Parentheses end the chain, so -(-x) stops at the PARENS node
// with positive false.
SignedOperand<TreeNode> stripUnarySign(const TreeNode* node) {
    bool positive = true;
    while (node->kind == TKIND::UPLUS || node->kind == TKIND::UMINUS) {
        if (node->kind == TKIND::UMINUS) positive = !positive;
        node = unary::getOperand(node);
    }
    return {mut(node), positive};
}

TreeNode* getCalledNameOrSelf(const TreeNode* node) {
    return node->kind == TKIND::CALL ? mut(call::getFunction(node)) : mut(node);
}

// ---- positions ----

PositionRange getPositionRange(const TreeNode* node) {
    const std::uint32_t p = node->position.getPosition();
    return {p, p + static_cast<std::uint32_t>(node->text.size()) - 1};
}

// Works in 64 bits because the gap is negative when the texts overlap. A node at 4 with three
// characters ends at 7, so one starting at 9 is 2 away, and one starting at 6 gives -1. With equal
// starts, b counts as the earlier.
std::int64_t getGapBetween(const TreeNode* a, const TreeNode* b) {
    const TreeNode* earlier = a->getPos() < b->getPos() ? a : b;
    const TreeNode* later = earlier == a ? b : a;
    const std::int64_t end = std::int64_t{earlier->getPos()} + static_cast<std::uint32_t>(earlier->text.size());
    return std::int64_t{later->getPos()} - end;
}

namespace {
// A walk's pending nodes: the storage stays with the thread, so a walk
// allocates only when it goes deeper than any before it.
std::vector<const TreeNode*>& pendingStack() {
    // Each call empties the one stack of this thread, so a walk must be finished with it before
    // another asks for it. Nothing called during a walk may use pendingStack as well.
    thread_local std::vector<const TreeNode*> stack;
    stack.clear();
    return stack;
}
}  // namespace

// Takes the least start among the node and its descendants; the node's own next is not followed,
// and neither are the later nodes of its child lists.
std::uint32_t subtreeFirstPosition(const TreeNode* node) {
    std::vector<const TreeNode*>& stack = pendingStack();
    stack.push_back(node);
    std::uint32_t best = 0;
    while (!stack.empty()) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        const std::uint32_t p = n->getPos();
        // Position 0 counts as having none, both in a node and in best. It never wins over a real
        // position, and 0 comes back only when no visited node has one.
        if (p != 0 && (best == 0 || p < best)) best = p;
        if (!n->left->isNull()) stack.push_back(n->left);
        if (!n->right->isNull()) stack.push_back(n->right);
    }
    return best;
}

namespace {
// The comment kinds (CELLMARK, COMMENT, BLKCOM, BLKEND) lie together, so one
// compare tells them.
static_assert(kindIndex(TKIND::COMMENT) == kindIndex(TKIND::CELLMARK) + 1 &&
              kindIndex(TKIND::BLKCOM) == kindIndex(TKIND::CELLMARK) + 2 &&
              kindIndex(TKIND::BLKEND) == kindIndex(TKIND::CELLMARK) + 3);
// A kind below CELLMARK makes the difference wrap to a huge unsigned number, so the single compare
// rejects kinds on both sides of the four.
bool isCommentKind(TKIND k) { return kindIndex(k) - kindIndex(TKIND::CELLMARK) <= 3u; }

// A list that is empty or holds nothing but comments gives the null node, which the caller treats
// as having no child there.
const TreeNode* lastNonComment(const TreeNode* list) {
    const TreeNode* last = nullNode();
    for (; !list->isNull(); list = list->next)
        if (!isCommentKind(list->kind)) last = list;
    return last;
}
}  // namespace

// Visits only the last non-comment node of each child list, relying on list order to put the
// furthest text there. Trailing comments therefore do not stretch the range.
std::uint32_t subtreeLastPosition(const TreeNode* node) {
    if (node->isNull()) return 0;
    std::vector<const TreeNode*>& stack = pendingStack();
    std::uint32_t best = 0;
    // Goes on with a child directly; only a second child waits on the stack.
    for (const TreeNode* n = node;;) {
        // Computed wide, so that an empty text at position 0 cannot wrap.
        const std::int64_t last = std::int64_t{n->getPos()} + static_cast<std::uint32_t>(n->text.size()) - 1;
        // The end is inclusive: three characters at position 10 end at 12. As best is never below
        // 0, a negative end is not stored and the cast gets no negative number.
        if (last > std::int64_t{best}) best = static_cast<std::uint32_t>(last);
        // In other kinds value competes as a position. In an ID it is what findIdWithValue and
        // listContainsId match names by, so it must not be taken for one; an ID's children are not
        // visited either.
        if (n->kind != TKIND::ID) {
            if (n->value > best) best = n->value;
            const TreeNode* const l = lastNonComment(n->left);
            const TreeNode* const r = lastNonComment(n->right);
            if (!r->isNull()) {
                if (!l->isNull()) stack.push_back(l);
                n = r;
                continue;
            }
            if (!l->isNull()) {
                n = l;
                continue;
            }
        }
        // Reached when the current node has no child to go on with; the waiting left children are
        // then taken up, latest first.
        if (stack.empty()) return best;
        n = stack.back();
        stack.pop_back();
    }
}

PositionRange subtreePositionRange(const TreeNode* node) {
    return {subtreeFirstPosition(node), subtreeLastPosition(node)};
}

// Follows next from the starting node too, so nodes after it in its own list take part. It keeps a
// stack of its own rather than the thread's shared one.
std::uint32_t maxStartPositionInSubtree(const TreeNode* node) {
    std::uint32_t best = 0;
    std::vector<const TreeNode*> stack;
    if (!node->isNull()) stack.push_back(node);
    while (!stack.empty()) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        if (n->getPos() > best) best = n->getPos();
        for (const TreeNode* c : {n->next, n->right, n->left})
            if (!c->isNull()) stack.push_back(c);
    }
    return best;
}

std::uint32_t anonymousFunctionEndPosition(const TreeNode* node) {
    requireKind(node, {TKIND::ANON});
    return maxStartPositionInSubtree(node);
}

// False when there is no next occurrence, and also when the link leads back to the same or a
// smaller position.
bool isNextOccurrenceLater(const TreeNode* node) {
    return !node->nextOccurrence->isNull() && node->nextOccurrence->getPos() > node->getPos();
}

// ---- searches ----

TreeNode* findIdWithValue(const TreeNode* node, std::uint32_t value) {
    // Pre-order: the node, its left subtree, its right subtree, then its next.
    std::vector<const TreeNode*> stack;
    if (!node->isNull()) stack.push_back(node);
    while (!stack.empty()) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        if (n->kind == TKIND::ID && n->value == value) return mut(n);
        // Pushed in the reverse of the visiting order, since the stack gives back the last one
        // first.
        for (const TreeNode* c : {n->next, n->right, n->left})
            if (!c->isNull()) stack.push_back(c);
    }
    return nullNode();
}

// top is itself a slot to read, not one past the end. With bottom at slot 0 and top at slot 3,
// slots 3 and 2 are examined, in that order.
TreeNode* findLastOfKind(TreeNode* const* bottom, TreeNode* const* top, TKIND kind) {
    for (TreeNode* const* p = top; p > bottom + 1; --p)
        if ((*p)->kind == kind) return *p;
    return nullNode();
}

// Names match by value, not by text. Only the list's own nodes are compared, so an ID nested
// inside an element is not found.
bool listContainsId(const TreeNode* list, const TreeNode* id) {
    if (id->kind != TKIND::ID) throw FatalInternalException();
    for (; !list->isNull(); list = list->next)
        if (list->kind == TKIND::ID && list->value == id->value) return true;
    return false;
}

bool rowContainsId(const TreeNode* rows, const TreeNode* id) {
    // Only the first node's kind is checked; the nodes after it are taken to be rows as well.
    if (!rows->isNull() && rows->kind != TKIND::ROW) throw FatalInternalException();
    if (id->kind != TKIND::ID) throw FatalInternalException();
    for (; !rows->isNull(); rows = rows->next)
        if (listContainsId(rows->left, id)) return true;
    return false;
}

// ---- structural equality ----

bool isSameText(const TreeNode* a, const TreeNode* b) {
    return a->text.size() == b->text.size() && a->text.compare(b->text) == 0;
}

// Walks both trees in step and compares kind and text at every node, whatever the kind. The lists
// the two roots stand in are compared from there on too, while positions and values are ignored.
bool isSameTree(const TreeNode* a, const TreeNode* b) {
    std::vector<std::pair<const TreeNode*, const TreeNode*>> stack{{a, b}};
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        if (x->isNull() || y->isNull()) {
            // One side ending before the other is a difference; both ending together closes this
            // branch only.
            if (x->isNull() != y->isNull()) return false;
            continue;
        }
        if (x->kind != y->kind || static_cast<std::uint32_t>(x->text.size()) != static_cast<std::uint32_t>(y->text.size()) ||
            x->text.compare(y->text) != 0)
            return false;
        stack.emplace_back(x->next, y->next);
        stack.emplace_back(x->right, y->right);
        stack.emplace_back(x->left, y->left);
    }
    return true;
}

// Looser than isSameTree on text, which counts only for the kinds in isLiteralTextKind. wholeLists
// decides whether the nodes after the two roots must match; below the roots whole lists are always
// compared.
bool isSameSubtree(const TreeNode* a, const TreeNode* b, bool wholeLists) {
    std::vector<std::tuple<const TreeNode*, const TreeNode*, bool>> stack{{a, b, wholeLists}};
    while (!stack.empty()) {
        auto [x, y, lists] = stack.back();
        stack.pop_back();
        if (x->isNull()) {
            if (!y->isNull()) return false;
            continue;
        }
        if (y->isNull()) return false;
        // The same node on both sides has the same children and the same following nodes, so there
        // is nothing left to compare.
        if (x == y) continue;
        for (;;) {
            if (x->kind != y->kind) return false;
            if (isLiteralTextKind(x->kind) && !isSameText(x, y)) return false;
            stack.emplace_back(x->right, y->right, true);
            stack.emplace_back(x->left, y->left, true);
            if (!lists) break;
            x = x->next;
            y = y->next;
            // Both lists must end together. Leaving the loop here also keeps the next round from
            // comparing null nodes.
            if (x->isNull() || y->isNull()) {
                if (x->isNull() != y->isNull()) return false;
                break;
            }
        }
    }
    return true;
}

// ---- classifications ----

std::uint32_t blockKindOfNode(TKIND kind) {
    switch (kind) {
        case TKIND::IF:
        case TKIND::SWITCH:
        case TKIND::WHILE:
        case TKIND::TRY:
        case TKIND::FUNCTION:
        case TKIND::FOR:
        case TKIND::PARFOR:
        case TKIND::CLASSDEF:
        case TKIND::PROPERTIES:
        case TKIND::METHODS:
        case TKIND::EVENTS:
        case TKIND::ENUMERATION:
        case TKIND::OLDFUN:
        case TKIND::SPMD:
        case TKIND::ARGUMENTS:
            return 0;
        case TKIND::ELSE:
        case TKIND::ELSEIF:
        case TKIND::CATCH:
        case TKIND::CASE:
        case TKIND::OTHERWISE:
            return 1;
        case TKIND::END:
            return 2;
        default:
            return 3;
    }
}

std::uint32_t getExpressionValueClass(const TreeNode* node) {
    if (node->isNull()) return 2;
    switch (node->kind) {
        case TKIND::AT:
        case TKIND::ANON:
            return 0;
        case TKIND::LB: {
            const TreeNode* p = node->getParent();
            // Brackets on the left of an assignment hold targets and are no value: in [a, b] = f()
            // the LB gives 2, in x = [a, b] it gives 1.
            return p->kind == TKIND::EQUALS && p->left == node ? 2 : 1;
        }
        case TKIND::TRANS:
        case TKIND::DOTTRANS:
        case TKIND::NOT:
        case TKIND::INT:
        case TKIND::DOUBLE:
        case TKIND::CHARVECTOR:
        case TKIND::HEX:
        case TKIND::BINARY:
            return 1;
        default:
            return isOperatorValueKind(node->kind) ? 1 : 2;
    }
}

// Sorts by the outermost operation under any parentheses: 0 for the listed array, arithmetic and
// text forms, 1 for comparisons and logic, 2 for the rest. Kinds not listed, INT and PLUS among
// them, end in 2.
std::uint32_t getResultClass(const TreeNode* node) {
    node = skipParens(node);
    switch (node->kind) {
        case TKIND::LB:
        case TKIND::LC:
        case TKIND::AT:
        case TKIND::MUL:
        case TKIND::DIV:
        case TKIND::LDIV:
        case TKIND::EXP:
        case TKIND::COLON:
        case TKIND::DOTMUL:
        case TKIND::DOTDIV:
        case TKIND::DOTLDIV:
        case TKIND::DOTEXP:
        case TKIND::TRANS:
        case TKIND::DOTTRANS:
        case TKIND::DOUBLE:
        case TKIND::CHARVECTOR:
        case TKIND::UMINUS:
        case TKIND::UPLUS:
            return 0;
        case TKIND::ANDAND:
        case TKIND::OROR:
        case TKIND::LT:
        case TKIND::GT:
        case TKIND::LE:
        case TKIND::GE:
        case TKIND::EQ:
        case TKIND::NE:
        case TKIND::NOT:
            return 1;
        default:
            return 2;
    }
}

bool isMatrixLike(const TreeNode* node) {
    node = skipParens(node);
    switch (node->kind) {
        case TKIND::LB:
        case TKIND::LC:
        case TKIND::COLON:
        case TKIND::DOTMUL:
        case TKIND::DOTDIV:
        case TKIND::DOTLDIV:
        case TKIND::DOTEXP:
        case TKIND::TRANS:
        case TKIND::DOTTRANS:
            return true;
        case TKIND::CHARVECTOR:
            return node->text.size() != 3;
        default:
            return false;
    }
}

bool isNameOrText(const TreeNode* node) {
    return node->kind == TKIND::ID ||
           ((node->kind == TKIND::CHARVECTOR || node->kind == TKIND::STRING) && node->value != 0);
}

// ---- shapes ----

bool isCallWithSeparateName(const TreeNode* node) {
    return node->kind == TKIND::CALL && node->left->kind == TKIND::ID && node->left->getPos() != node->getPos();
}

bool isIndexedOrCalled(const TreeNode* node) {
    if (node->kind == TKIND::DOT) return node->left->idUse != idUse::VarAsgDot;
    if (node->kind == TKIND::CALL) return !call::getArguments(node)->isNull();
    return false;
}

// Looks at the direct elements of the first row only; later rows and nested expressions do not
// count. Brackets without a row give false.
bool firstRowHasCharOrSprintf(const TreeNode* node) {
    if (node->kind != TKIND::LB || node->left->kind != TKIND::ROW) return false;
    for (const TreeNode* e = node->left->left; !e->isNull(); e = e->next) {
        if (e->kind == TKIND::CHARVECTOR) return true;
        if (e->kind == TKIND::CALL && call::getFunction(e)->idKey == IdKey::K_sprintf) return true;
    }
    return false;
}

bool isSimpleDotAssignment(const TreeNode* node) {
    return node->right == node->getLastRightDescendant() && node->left == node->getLastLeftDescendant();
}

namespace {
// The first ancestor that is not a CELL or SUBSCR.
const TreeNode* dotChainParent(const TreeNode* node) {
    // An index between two DOT nodes would otherwise hide that the inner one belongs to a longer
    // dotted name.
    const TreeNode* p = node->getParent();
    while (p->kind == TKIND::CELL || p->kind == TKIND::SUBSCR) p = p->getParent();
    return p;
}
}  // namespace

// Matches from the last name back to the first, as the outermost DOT holds the last name on its
// right. For a.b.c with {a, b, c}, c is compared first, then the left DOT gives b, and the plain
// node a must use up the last name.
bool isStructFieldChain(const TreeNode* node, std::span<const IdKey> names) {
    if (node->isNull()) return false;
    // An inner DOT is only the front part of a longer name, so it is refused even if its own parts
    // match.
    if (node->kind == TKIND::DOT && dotChainParent(node)->kind == TKIND::DOT) return false;
    if (names.empty()) return false;
    std::size_t left = names.size();  // names not yet matched, from the end
    const TreeNode* current = node;
    const TreeNode* part = node->kind == TKIND::DOT ? node->right : node;
    for (;;) {
        if (part->idKey != names[left - 1]) return false;
        --left;
        if (current->kind != TKIND::DOT) return left == 0;
        current = current->left;
        part = current->kind == TKIND::DOT ? current->right : current;
        // The chain has more parts than there are names. Stopping here also keeps left - 1 from
        // wrapping on the next round.
        if (left == 0) return false;
    }
}

bool isOutermostDot(const TreeNode* node) {
    requireKind(node, {TKIND::DOT});
    const TreeNode* p = dotChainParent(node);
    return p->isNull() || p->kind != TKIND::DOT;
}

// The COLON must have no operands: c{:} qualifies, c{1:3} does not. Only the first index is
// examined.
bool isCellColonIndex(const TreeNode* node) {
    return node->kind == TKIND::CELL && node->right->kind == TKIND::COLON && node->right->left->isNull() &&
           node->right->right->isNull();
}

bool isEndAndInt(const TreeNode* a, const TreeNode* b) {
    return call::isCallOrIndex(a) && a->left->idKey == IdKey::K_end && b->kind == TKIND::INT;
}

bool isEndPlusInt(const TreeNode* node) {
    return node->kind == TKIND::PLUS && (isEndAndInt(node->left, node->right) || isEndAndInt(node->right, node->left));
}

// Narrower than its name: x(end+1) qualifies, x(i+1) does not. The indices are tried one by one,
// but a sum nested inside an index is not searched for.
bool hasPlusInSubscript(const TreeNode* node) {
    requireKind(node, {TKIND::SUBSCR});
    for (const TreeNode* i = node->right; !i->isNull(); i = i->next)
        if (isEndPlusInt(i)) return true;
    return false;
}

// ---- argument counting ----

ArgumentCounts countArguments(const TreeNode* list) {
    // For the arguments x, c{:}, 3 the result is weighted 1000002 and plain 2.
    ArgumentCounts c;
    for (; !list->isNull(); list = list->next) {
        // most stops at the largest count instead of wrapping; fewest
        // cannot reach it before the nodes run out.
        std::uint32_t const add = (list->kind == TKIND::CELL || list->kind == TKIND::DOT) ? 1000000u : 1u;
        // Compares with the room left, as the sum itself could wrap. After 4294 expanding
        // arguments weighted is 4294000000 with 967295 to spare, so the next one sets it to
        // UINT32_MAX, where it stays.
        c.weighted = add > UINT32_MAX - c.weighted ? UINT32_MAX : c.weighted + add;
        if (add == 1) c.plain += 1;
    }
    return c;
}

ArgumentCounts call::countArguments(const TreeNode* node) {
    requireKind(node, {TKIND::CALL, TKIND::DCALL});
    // The qualified name selects the list version; a bare countArguments would find this function
    // as well.
    return ca::core::countArguments(call::getArguments(node));
}

// ---- definitions and texts ----

TreeNode* resolveAssignedValue(const TreeNode* node) {
    // Whenever no lone value can be determined the node itself comes back, so a caller must be
    // ready to get its own ID again.
    if (node->isNull() || node->kind != TKIND::ID || node->definition->isNull() || (node->getUseFlags() & useFlag::UP))
        return mut(node);
    const TreeNode* d = node->definition;
    for (int steps = 0; steps < 20;) {
        // A JOIN merges several definitions, so no single assigned value exists.
        if (d->kind == TKIND::JOIN) return mut(node);
        const auto use = d->idUse;
        if (use == idUse::VarAsg) break;
        if (use == idUse::VarIxCol || use == idUse::VarDot || use == idUse::VarUse || use == idUse::VarUseIx ||
            use == idUse::VarUseCell || use == idUse::VarSave) {
            // A use or a partial assignment does not set the whole variable, so the search goes on
            // to the definition before it.
            d = d->definition;
            ++steps;
            if (d->isNull()) return mut(node);
            continue;
        }
        return mut(node);
    }
    // The target must stand directly under the assignment with nothing after it. One inside
    // brackets has another parent, and the right side as a whole is then not its value.
    if (!d->next->isNull() || d->getParent()->kind != TKIND::EQUALS) return mut(node);
    return d->getParent()->right;
}

// Follows the definition through JOIN nodes and asks whether one of the definitions reached lies
// in the node's own loop. At most 20 nodes are examined; if that settles nothing the answer is
// true.
bool isDefinedInSameLoop(const TreeNode* node) {
    const TreeNode* loop = node->getEnclosingLoop();
    std::deque<const TreeNode*> stack;
    if (!node->definition->isNull()) stack.push_back(node->definition);
    if (stack.empty()) return false;
    for (int pass = 1; pass <= 20; ++pass) {
        const TreeNode* t = stack.back();
        stack.pop_back();
        if (t->kind == TKIND::JOIN) {
            // An input from another loop is dropped here, so it cannot lead to a yes.
            if (t->left->getEnclosingLoop() == loop) stack.push_back(t->left);
            if (t->right->getEnclosingLoop() == loop) stack.push_back(t->right);
        } else if (t->getEnclosingLoop() == loop) {
            return true;
        }
        // Nothing is left to examine, so no definition is in this loop. Without this return the
        // next pass would take from an empty deque; after the twentieth pass no other follows.
        if (stack.empty() && pass < 20) return false;
    }
    return true;
}

std::u16string getNodeText(const TreeNode* node) {
    if (node->isNull()) throw FatalInternalException();
    // IF to PARFOR are told by index range, so their order in TKIND matters; the kinds outside it
    // are named one by one. These nodes give the fixed text of their kind, the rest their own
    // text.
    const unsigned k = kindIndex(node->kind);
    const bool display = (k >= kindIndex(TKIND::IF) && k <= kindIndex(TKIND::PARFOR)) ||
                         isOneOf(node, {TKIND::CASE, TKIND::OTHERWISE, TKIND::EOL, TKIND::END, TKIND::CLASSDEF,
                                        TKIND::PROPERTIES, TKIND::METHODS, TKIND::EVENTS, TKIND::ENUMERATION,
                                        TKIND::SPMD, TKIND::ARGUMENTS});
    if (display) return std::u16string(nodeKindDisplayText(node->kind));
    return node->text.str();
}

// ---- conditions and colons ----

bool hasColonArgument(const TreeNode* first) {
    for (const TreeNode* n = first; !n->isNull(); n = n->next)
        if (n->kind == TKIND::COLON && n->left->isNull() && n->right->isNull()) return true;
    return false;
}

int knownConditionValue(const TreeNode* node) {
    const TreeNode* n = node;
    while (n->kind == TKIND::PARENS) n = n->left;
    // Parentheses are stripped before this step so that the ID is seen, and again after it because
    // the assigned value may have its own. With x = (0), the condition (x) goes to x, to (0), to
    // 0, and gives 0.
    if (n->kind == TKIND::ID) n = resolveAssignedValue(n);
    while (n->kind == TKIND::PARENS) n = n->left;
    // A name can stand as a call without arguments; the ID under it is then judged. It is not
    // resolved again, so with y = true and x = y the condition x gives -1.
    if (n->kind == TKIND::CALL && n->right->isNull() && n->left->kind == TKIND::ID) n = n->left;
    switch (n->kind) {
    case TKIND::ID:
        if (n->idKey == IdKey::K_true) return 1;
        if (n->idKey == IdKey::K_false) return 0;
        return -1;
    case TKIND::INT:
    case TKIND::HEX:
    case TKIND::BINARY:
        return isNumericLiteralEqualTo(n, 0) ? 0 : 1;
    default:
        return -1;
    }
}

// ---- building ----

TreeNode* appendToRow(TreeNode* head, TreeNode* row) {
    // While the list is built, the head's right link holds the last row, so appending needs no
    // walk. Adding A, B, C sets A.right to A, then B, then C, while the next links run A, B, C.
    // The link is still there after the last append.
    if (row->isNull()) return head;
    // Only the head may carry the link to the last row, so whatever the new row had there is
    // cleared first.
    row->right = nullNode();
    if (head->isNull()) {
        row->right = row;
        return row;
    }
    // A head without that link was not built by this function, and there would be no last row to
    // append to.
    if (head->kind != TKIND::ROW || head->right->isNull()) throw FatalInternalException();
    head->right->next = row;
    head->right = row;
    return head;
}

}  // namespace ca::core
