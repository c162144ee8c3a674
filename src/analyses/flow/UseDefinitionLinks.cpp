// The use-definition flow walk over the core tree: one structured pass per
// function, loops walked twice (definitions first, then links), maps copied
// per branch and joined where branches meet.
#include "analyses/flow/UseDefinitionLinks.hpp"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "core/Accessors.hpp"
#include "core/IdKey.hpp"
#include "core/LiteralTests.hpp"
#include "core/Printers.hpp"
#include "core/SharedTreeUtils.hpp"
#include "core/TreeNodePool.hpp"
#include "core/TreeUtils.hpp"
#include "core/WideStream.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "nameresolution/Trace.hpp"
#include "platform/base/Exception.hpp"

namespace ca::usedef {

namespace useFlag = ca::core::useFlag;
namespace idUse = ca::core::idUse;
using ca::core::Context;
using ca::core::IdClassification;
using ca::core::IdKey;
using ca::core::isNull;
using ca::core::nullNode;
using ca::core::TKIND;
using ca::stage::UseDefAccumulator;
using ca::utils::FatalInternalException;

namespace {

// Comment nodes can stand between the clauses of an IF or SWITCH. The clause loops test for them
// because any other unexpected kind throws.
bool isPassedComment(TreeNode const* n) {
    return n->is(TKIND::CELLMARK) || n->is(TKIND::COMMENT) || n->is(TKIND::BLKCOM);
}

bool hasContext(TreeNode const* n, Context c) { return n->getContext().test(c); }

// Whether isNonReturningCall can hold for the statement; it may read the
// definitions the walk of the expression links, so it waits for the walk.
inline bool mayNotReturn(TreeNode const* statement) {
    // A cheap filter before the full test. Every SUBSCR passes, and a call passes only when its
    // name is an ID with a stopping key; a false answer saves the later step, while a true one
    // only schedules the real test.
    TreeNode const* e = statement;
    while (e->is(TKIND::EXPR) || e->is(TKIND::PRINT)) e = e->left;
    if (e->is(TKIND::SUBSCR)) return true;
    if (!ca::core::call::isCall(e) || !e->left->is(TKIND::ID)) return false;
    return ca::core::isStoppingCallKey(e->left->getIdKey());
}

// map[key of n] = n, without the second write of a fresh entry.
void define(ReachingMap& map, TreeNode* n) {
    auto const [slot, inserted] = map.insert(n->getValue(), n);
    if (!inserted) map.setValue(slot, n);
}

bool isClearCall(TreeNode const* call) {
    TreeNode const* name = call->left;
    return name->is(TKIND::ID) && name->getIdKey() == IdKey::K_clear;
}

// Names with any of these three classifications get their definitions marked used wherever the
// flow leaves. A symbol outside the table counts as not shared.
bool isShared(ca::core::SymbolTable const& symbols, std::uint32_t symbol) {
    if (symbol >= symbols.getRecordCount()) return false;
    auto const& k = symbols.getRecord(symbol).idClassification;
    return k.test(IdClassification::CHUsed) || k.test(IdClassification::GLO) || k.test(IdClassification::PER);
}

}  // namespace

// One step of the walk's explicit stack.
struct UseDefinitionLinker::Work {
    enum Step : std::uint8_t {
        List,        // enter the list at node (the depth is checked)
        Next,        // go on with the list at node
        ClearRule,   // after the arguments of a CALL or DCALL
        ExprEnd,     // after the expression of an EXPR or PRINT
        Target,      // after the value of an EQUALS: then its target
        CatchEnd,    // after the identifier and body of a CATCH
    };
    // The statement or list node the step works on. For Next it can be the null node, which is
    // pushed only while tracing so that the end of a list is reported.
    TreeNode* node;
    // The nesting level of the list, the same for all nodes along `next`; it is checked when the
    // list is entered.
    std::int32_t depth;
    Step step;
};

namespace {

// The walk's stack: pointers into a local buffer, then into a heap one. They
// are passed by value, so that the walk keeps them in registers.
template <class T>
struct LocalStack {
    T* base;
    // One past the last entry, so the stack is empty at `base` and full at `limit`. Neither back
    // nor pop_back tests for an empty stack.
    T* top;
    T* limit;
    std::vector<T>* heap;

    bool empty() const { return top == base; }
    T const& back() const { return top[-1]; }
    void pop_back() { --top; }
    // The item must not refer to an entry of this stack: growing can free the old heap buffer
    // before the item is copied.
    void push_back(T const& item) {
        if (top == limit) [[unlikely]]
            *this = grown(*this);
        *top++ = item;
    }
    // Doubles the room, so a full local buffer of 32 entries moves to a heap buffer of 64, then
    // 128. The old heap buffer, if there was one, is released on return, after its entries were
    // copied.
    [[gnu::noinline]] static LocalStack grown(LocalStack s) {
        std::size_t const size = static_cast<std::size_t>(s.top - s.base);
        std::vector<T> bigger(size * 2);
        std::copy(s.base, s.top, bigger.begin());
        s.heap->swap(bigger);
        return {s.heap->data(), s.heap->data() + size, s.heap->data() + s.heap->size(), s.heap};
    }
};

}  // namespace

// What the walk of one body noted for the marks after it: the identifier and
// text nodes it takes, in its order, and the lists and nodes it passes over.
// Kept per thread and bounded; past the bound the marks walk the body.
struct UseDefinitionLinker::Walked {
    // The bound is 4096 entries, applied to the leaves and to the passed lists separately.
    static constexpr std::size_t kMaxNoted = std::size_t{1} << 12;
    // The leaves noted; the room grows up to the most, and is kept.
    std::unique_ptr<TreeNode*[]> leaves;
    // Entries in use; starting a new body resets this count but leaves the array and its room
    // alone.
    std::size_t leafCount = 0;
    std::size_t leafRoom = 0;
    std::vector<std::pair<TreeNode*, bool>> passed;  // with whether the whole list
    bool inBodyOrder = false;                        // the marks must walk the body
};

// The reachability pointer is kept only when the analysis does not claim to reach everything, so a
// null pointer spares the walk a test per node. A depth switch of zero or less selects
// kMaxWalkDepth, and a larger switch is cut down to it.
UseDefinitionLinker::UseDefinitionLinker(ca::stage::StageContext& context)
    : context_(context),
      reachability_(context.analyses.reachability && !context.analyses.reachability->reachesEverything()
                        ? context.analyses.reachability.get()
                        : nullptr),
      maxDepth_(context.switches.maxDepthExpression > 0
                    ? std::min(context.switches.maxDepthExpression, ca::stage::kMaxWalkDepth)
                    : ca::stage::kMaxWalkDepth),
      tracing_(ca::core::coreTraceEnabled()) {}

// Key 0 means no symbol. Both it and keys past the table are refused before the clue is read.
inline bool UseDefinitionLinker::isVariable(TreeNode const* id) const {
    std::uint32_t const k = id->getValue();
    if (k == 0 || k >= context_.symbols.getRecordCount()) return false;
    auto const clue = context_.symbols.getClue(k);
    return clue == ca::core::clue::Vd || clue == ca::core::clue::Va || clue == ca::core::clue::Vu;
}

void UseDefinitionLinker::tooDeep() const {
    if (tooComplex_ == nullptr) context_.reportTooComplex();
    *tooComplex_ = true;
    throw ca::core::CannotContinueAnalysis();
}

// ---- what the walk notes for the marks ----

UseDefinitionLinker::Walked& UseDefinitionLinker::startNoting() {
    // One record per thread is enough because bodies do not overlap: nested functions are finished
    // before the enclosing body starts noting. The reference stays usable after walked_ is reset,
    // and the marks rely on that.
    thread_local Walked walked;
    walked.leafCount = 0;
    walked.passed.clear();
    walked.inBodyOrder = false;
    walked_ = &walked;
    return walked;
}

inline void UseDefinitionLinker::noteLeaf(TreeNode* x) {
    // A null walked_ means noting is off, either because no body is being walked or because the
    // walk gave up on its notes.
    if (walked_ == nullptr) return;
    if (walked_->leafCount == walked_->leafRoom) [[unlikely]] {
        // When the room cannot grow, noting has just been switched off, so the leaf needs no
        // record: the marks will walk the whole body.
        if (!roomForLeaves()) return;
    }
    walked_->leaves[walked_->leafCount++] = x;
}

inline void UseDefinitionLinker::notePassed(TreeNode* first, bool wholeList) {
    if (walked_ == nullptr || isNull(first)) return;
    if (walked_->passed.size() == Walked::kMaxNoted) [[unlikely]] {
        noteUnwalked();
        return;
    }
    walked_->passed.emplace_back(first, wholeList);
}

bool UseDefinitionLinker::roomForLeaves() {
    Walked& w = *walked_;
    // The 4097th leaf ends the noting instead of growing the array further.
    if (w.leafRoom == Walked::kMaxNoted) {
        noteUnwalked();
        return false;
    }
    // The room goes 64, 128, 256 and so on up to 4096. On the first call it is 0, and the copy
    // below then has an empty range.
    std::size_t const room = std::min(Walked::kMaxNoted, std::max<std::size_t>(64, w.leafRoom * 2));
    std::unique_ptr<TreeNode*[]> bigger(new TreeNode*[room]);
    std::copy(w.leaves.get(), w.leaves.get() + w.leafCount, bigger.get());
    w.leaves = std::move(bigger);
    w.leafRoom = room;
    return true;
}

// Gives up the notes of this body. The flag is set in the record first, because the caller still
// holds that record and decides by the flag once walked_ is null.
void UseDefinitionLinker::noteUnwalked() {
    if (walked_ == nullptr) return;
    walked_->inBodyOrder = true;
    walked_ = nullptr;
}

void UseDefinitionLinker::markBodyIdentifiers(TreeNode* body, Walked& walked,
                                              std::vector<TreeNode*>* preallocations) {
    // Runs after the walk, when the definition links exist. It marks either from the notes or,
    // when order matters or the notes are incomplete, by walking the body again.
    walked_ = nullptr;
    // The marks of the noted nodes commute unless a special assignment target
    // is among them (the walk notes the values that may give one): then they
    // follow the body's order.
    bool inBodyOrder = walked.inBodyOrder;
    // The scan stops at the first special target and is skipped when the notes are already known
    // to be unusable.
    for (std::size_t i = 0; !inBodyOrder && i < walked.passed.size(); ++i)
        inBodyOrder = ca::utils::hasSpecialAssignmentTarget(walked.passed[i].first, walked.passed[i].second);
    if (inBodyOrder) {
        ca::utils::markSubtreeIdentifiers(body, preallocations);
        return;
    }
    // Leaves and passed subtrees together cover the body, so the plain case avoids a second
    // traversal. The flag stored with each passed node says whether its `next` list belongs to it
    // too.
    ca::utils::markCommutingIdentifierUses(std::span<TreeNode* const>(walked.leaves.get(), walked.leafCount),
                                           preallocations);
    for (auto const& [first, wholeList] : walked.passed) ca::utils::markSubtreeIdentifiers(first, preallocations, wholeList);
}

void UseDefinitionLinker::clearAccumulators() {
    // The tables live in the context and outlast this linker. Leftovers from one function would
    // otherwise join into the next as if its flow had reached there.
    for (ReachingMap& m : context_.work.useDefTables) m.clear();
}

// ---- maps and JOIN nodes ----

inline void UseDefinitionLinker::noteKey(std::uint32_t key) {
    // sharedKeys_ must hold every shared key that enters a map, because the exit marks may look at
    // those keys alone. Code that adds a new key to a map has to call this first, or a shared
    // definition would be missed there.
    if (isShared(context_.symbols, key)) sharedKeys_.insert(key);
}

// A key's first node, whatever its use, stands in for its definition.
void UseDefinitionLinker::addFirstNode(ReachingMap& map, ReachingMap::Probe const& found, TreeNode* n) {
    std::uint32_t const k = n->getValue();
    // A later change of a key's value needs no note, since the key was noted when it first
    // entered.
    noteKey(k);
    // The probe gives the slot unless the key is kept with a null value.
    if (found.found) map.insert(k, n);
    else map.insertAbsent(found, k, n);
}

// Inlined into the walks; the first node of a key takes the call above.
__attribute__((always_inline)) inline void UseDefinitionLinker::linkToReachingDefinition(ReachingMap& map,
                                                                                         TreeNode* n) {
    // One probe serves both the read and the write: the slot found here is reused by setValue
    // below, so the key is not searched twice.
    ReachingMap::Probe const found = map.probe(n->getValue());
    TreeNode* c = found.found ? found.value : nullNode();
    // The map can already hold this very node, since the pre-pass of a loop body enters
    // definitions that the linking walk then meets again. Linking it would make the node its own
    // definition.
    if (c == n) return;
    if (isNull(c)) {
        addFirstNode(map, found, n);
        return;
    }
    auto linkTo = [n](TreeNode* d) {
        // The link goes to a definition node or to a JOIN of several. FULL passes from the
        // definition to the node that reads it.
        n->definition = d;
        if (d->getUseFlags() & useFlag::FULL) n->addUseFlags(useFlag::FULL);
    };
    switch (n->getIdUse()) {
        case idUse::OutVar:
        case idUse::VarIxCol:
        case idUse::VarDot:
        case idUse::VarUse:
        case idUse::VarUseIx:
        case idUse::VarUseCell:
        case idUse::VarSave:
            linkTo(c);
            return;
        case idUse::VarAsg:
        case idUse::VarFor:
        case idUse::VarDefInFcn:
        case idUse::CatchDef:
            // A whole new value replaces the entry without a link, so earlier definitions stop
            // reaching from here on.
            map.setValue(found.slot, n);
            return;
        default:
            // Partial definitions and the rest modify the current definition.
            linkTo(c);
            // The node both reads and replaces the current definition, which forms a chain. After
            // `x = 1; x(2) = 5; y = x` the last read links to the `x` of `x(2)`, and that one
            // links to the `x` of `x = 1`.
            map.setValue(found.slot, n);
            return;
    }
}

TreeNode* UseDefinitionLinker::makeJoinNode(TreeNode* a, TreeNode* b) {
    // The side that comes earlier in the text goes left, whatever the argument order. Definitions
    // at positions 40 and 10 give a JOIN with 10 on the left and 10 as its own position.
    bool const aFirst = a->getPos() < b->getPos();
    TreeNode* left = aFirst ? a : b;
    TreeNode* right = aFirst ? b : a;
    TreeNode* j = context_.pool.newNode(TKIND::JOIN, left, right, left->getPos());
    j->position = left->position;
    // Both sides have the same key, so either could give the value.
    j->value = a->getValue();
    j->serial = static_cast<std::uint32_t>(context_.work.nextJoinSerial++);
    // The join is FULL only when both sides are; one path with a partial definition is enough to
    // lose the flag.
    if ((a->getUseFlags() & useFlag::FULL) && (b->getUseFlags() & useFlag::FULL)) j->addUseFlags(useFlag::FULL);
    if (joins_ != nullptr) joins_->push_back(j);
    return j;
}

// Returns the part of d that `join` does not already hold, or the null node when nothing is left.
// With join = (a, b) and d = JOIN(a, c) the answer is c, so merging adds one definition and not a
// repeated a.
TreeNode* UseDefinitionLinker::definitionsNotIn(TreeNode* join, TreeNode* d) {
    // A single definition, the usual case, needs no frames.
    if (!d->is(TKIND::JOIN)) {
        // These identity tests settle the frequent cases before joinContains has to search the
        // tree.
        if (d == join || d == join->left || d == join->right) return nullNode();
        if (isNull(d)) throw FatalInternalException();
        return ca::utils::joinContains(join, d) ? nullNode() : d;
    }
    // The recursive definition, evaluated on the heap: a frame waits for the
    // results of its two sides.
    struct Frame {
        TreeNode* d;
        int state;  // 0 new, 1 left done, 2 both done
        TreeNode* left;
    };
    boost::container::small_vector<Frame, 16> frames{{d, 0, nullNode()}};
    boost::container::small_vector<TreeNode*, 16> results;
    while (!frames.empty()) {
        // The reference dies at the next push or pop of `frames`. The state is therefore set and
        // the side read before each push, and the last state copies `f.d` before its pop.
        Frame& f = frames.back();
        if (f.state == 0) {
            if (f.d == join || f.d == join->left || f.d == join->right) {
                frames.pop_back();
                results.push_back(nullNode());
                continue;
            }
            if (isNull(f.d)) throw FatalInternalException();
            if (!f.d->is(TKIND::JOIN)) {
                TreeNode* r = ca::utils::joinContains(join, f.d) ? nullNode() : f.d;
                frames.pop_back();
                results.push_back(r);
                continue;
            }
            f.state = 1;
            TreeNode* side = f.d->left;
            frames.push_back({side, 0, nullNode()});
        } else if (f.state == 1) {
            // The left result is moved into the frame so that the results of the right side can
            // use the same stack.
            f.left = results.back();
            results.pop_back();
            f.state = 2;
            TreeNode* side = f.d->right;
            frames.push_back({side, 0, nullNode()});
        } else {
            TreeNode* l = f.left;
            TreeNode* r = results.back();
            results.pop_back();
            TreeNode* dd = f.d;
            frames.pop_back();
            TreeNode* out;
            // If both sides are null the result is null. If both survive unchanged, d itself is
            // returned and no node is made; otherwise a new JOIN holds what remains. With a
            // already in the join, JOIN(JOIN(a, c), e) becomes JOIN(c, e).
            if (isNull(l)) out = r;
            else if (isNull(r)) out = l;
            else if (l == r) throw FatalInternalException();
            else if (l == dd->left && r == dd->right) out = dd;
            else out = makeJoinNode(l, r);
            results.push_back(out);
        }
    }
    // Every finished frame leaves one result and every inner frame takes two, so exactly one is
    // left here.
    return results.back();
}

// Merges the state of one path into another. An empty map stands for a path that cannot get here,
// so joining it with a live one must not weaken the live one.
void UseDefinitionLinker::joinReachingDefinitions(ReachingMap& target, ReachingMap const& source) {
    // Joining into nothing gives the source: a copy shares its blocks, so a
    // branch join costs what the branches changed, not every variable.
    if (target.empty()) {
        target = source;
        return;
    }
    // The callback settles one key for which both maps have a definition; a differing key means
    // the maps are corrupt.
    target.merge(source, [this](TreeNode* t, TreeNode* s) {
        if (t->getValue() != s->getValue()) throw FatalInternalException();
        // An existing JOIN is kept when it already covers the other side, and only missing
        // definitions are added. This keeps join trees from growing with repeats when branches
        // left a variable alone.
        if (s->is(TKIND::JOIN)) {
            TreeNode* d = definitionsNotIn(s, t);
            return isNull(d) ? s : makeJoinNode(s, d);
        }
        if (t->is(TKIND::JOIN)) {
            TreeNode* d = definitionsNotIn(t, s);
            return isNull(d) ? t : makeJoinNode(d, t);
        }
        return makeJoinNode(s, t);
    });
}

// ---- marks ----

void UseDefinitionLinker::markExitingSharedDefinitionsUsed(ReachingMap const& map) {
    // Marking is a closure, so the order of the keys does not matter.
    if (sharedKeys_.size() < map.size()) {
        // The smaller side drives the loop: with 3 shared keys and 200 variables in the map, three
        // lookups replace 200 tests. It relies on noteKey having seen every shared key of the map.
        for (std::uint32_t const k : sharedKeys_) {
            std::size_t const slot = map.locate(k);
            if (slot != ReachingMap::npos) ca::utils::markDefinitionUsed(map.valueAt(slot));
        }
        return;
    }
    map.forEach([this](std::uint32_t k, TreeNode* d) {
        if (isShared(context_.symbols, k)) ca::utils::markDefinitionUsed(d);
    });
}

// Unlike the exit marks, this takes every key, shared or not; the top level uses it because it
// treats all its surviving definitions as used.
void UseDefinitionLinker::markAllDefinitionsUsed(ReachingMap const& map) {
    map.forEach([](std::uint32_t, TreeNode* d) { ca::utils::markDefinitionUsed(d); });
}

// True when every path through the list meets a non-returning call. Only such calls count; BREAK,
// RETURN and CONTINUE do not.
bool UseDefinitionLinker::alwaysTerminates(TreeNode const* first) {
    // Recursion follows the nesting of IF and SWITCH clauses only.
    auto listTerminates = [](TreeNode const* list, auto&& self) -> bool {
        // One terminating statement is enough for the list, wherever it stands.
        for (TreeNode const* x = list; !isNull(x); x = x->next) {
            if (ca::core::isNonReturningCall(x)) return true;
            if (x->is(TKIND::IF) || x->is(TKIND::SWITCH)) {
                bool const isIf = x->is(TKIND::IF);
                bool all = true;
                TreeNode const* last = nullNode();
                // IF keeps its clauses on the left, while SWITCH has its expression there and its
                // clauses on the right.
                for (TreeNode const* c = isIf ? x->left : x->right; !isNull(c); c = c->next) {
                    if (isPassedComment(c)) continue;
                    last = c;
                    if (!self(c->right, self)) {
                        all = false;
                        break;
                    }
                }
                // Without a final ELSE or OTHERWISE there is a path that takes no clause and goes
                // on, so terminating clauses alone do not suffice.
                if (all && !isNull(last) && last->is(isIf ? TKIND::ELSE : TKIND::OTHERWISE)) return true;
            }
        }
        return false;
    };
    return listTerminates(first, listTerminates);
}

// ---- the flow walk ----

void UseDefinitionLinker::joinIntoTryIfSideEffecting(ReachingMap const& map, TreeNode const* x) {
    // A statement with side effects may fail partway, so the definitions that hold before it can
    // reach the CATCH. This must therefore run before the statement changes the map.
    if (hasContext(x, Context::CX_TRY) && ca::utils::hasSideEffects(x))
        joinReachingDefinitions(accumulator(UseDefAccumulator::InTry), map);
}

// One list node; inlined into the walk, which takes one per step.
template <class Stack>
__attribute__((always_inline)) inline void UseDefinitionLinker::visit(ReachingMap& map, TreeNode* x, std::int32_t depth,
                                                                      Stack& stack) {
    // Lists below x are one level deeper than x itself.
    std::int32_t const inner = depth + 1;
    auto pushList = [&](TreeNode* node) __attribute__((always_inline)) {
        if (isNull(node)) checkDepth(inner);
        else stack.push_back({node, inner, Work::List});
    };
    switch (x->getKind()) {
        case TKIND::IF:
            // IF, SWITCH, loops and TRY need several maps at once, so they call walk again for
            // their parts. The other kinds stay on the explicit stack and share the current map.
            linkIf(map, x, depth);
            return;
        case TKIND::SWITCH:
            linkSwitch(map, x, depth);
            return;
        case TKIND::WHILE:
        case TKIND::FOR:
        case TKIND::PARFOR:
            linkLoop(map, x, depth);
            return;
        case TKIND::BREAK:
        case TKIND::RETURN:
        case TKIND::CONTINUE:
            // Lists that are not walked are still noted, because the marks have to cover the whole
            // body.
            notePassed(x->left, true);
            notePassed(x->right, true);
            linkExit(map, x);
            return;
        case TKIND::TRY:
            linkTry(map, x, depth);
            return;
        case TKIND::CATCH:
            // The stack returns the last push first: the identifier is walked, then the body, then
            // CatchEnd. The same reversed pushing gives the order in the cases below.
            stack.push_back({x, depth, Work::CatchEnd});
            pushList(x->right);
            pushList(x->left);
            return;
        case TKIND::EXPR:
        case TKIND::PRINT:
            // The test for a non-returning call waits until the expression's names are linked, and
            // is scheduled only when the cheap filter lets it through.
            if (mayNotReturn(x)) stack.push_back({x, depth, Work::ExprEnd});
            notePassed(x->right, true);
            pushList(x->left);
            return;
        case TKIND::EQUALS:
            // A special target is found by its nearest EQUALS, which the walk
            // takes before any leaf below it.
            if (walked_ != nullptr && ca::utils::mayHaveSpecialAssignmentTarget(x->right)) noteUnwalked();
            // The target after the value; the code generation rule between them.
            if (context_.switches.codeGen) stack.push_back({x, depth, Work::Target});
            else pushList(x->left);
            // The value is pushed last and so walked first. In `x = x + 1` the right `x` links to
            // the old definition before the target replaces it.
            pushList(x->right);
            return;
        case TKIND::CALL:
            // The rule runs after the arguments, which still have to link to the definitions that
            // it then removes from the map.
            if (isClearCall(x)) stack.push_back({x, depth, Work::ClearRule});
            pushList(x->right);
            pushList(x->left);
            return;
        case TKIND::DCALL:
            if (isClearCall(x)) stack.push_back({x, depth, Work::ClearRule});
            // The name of a DCALL is noted but not walked, so it gets no link; its arguments do.
            notePassed(x->left, true);
            pushList(x->right);
            return;
        case TKIND::ANON:
            notePassed(x->left, true);
            pushList(x->right);
            return;
        case TKIND::SPMD:
            pushList(x->right);
            if (!isNull(x->left)) pushList(x->left);
            return;
        case TKIND::ID:
            noteLeaf(x);
            // The leaf is noted before this test, so names that are no variables still reach the
            // marks.
            if (isVariable(x)) linkToReachingDefinition(map, x);
            return;
        case TKIND::CHARVECTOR:
        case TKIND::STRING:
            noteLeaf(x);
            // Text with a non-zero key names a variable, as an argument of `clear` does, and is
            // linked like an identifier.
            if (x->getValue() != 0) linkToReachingDefinition(map, x);
            return;
        case TKIND::LC:
            notePassed(x->right, true);
            pushList(x->left);
            return;
        case TKIND::BANG:
            notePassed(x->left, true);
            notePassed(x->right, true);
            return;
        case TKIND::FUNCTION:
        case TKIND::CLASSDEF:
            // Function bodies have their own flow and are analyzed separately, so nothing below
            // these nodes touches the current map.
            return;
        case TKIND::CELLMARK:
        case TKIND::COMMENT:
        case TKIND::BLKCOM:
            // The marks pass over what is below a comment; the walk does not.
            if (!isNull(x->left) || !isNull(x->right)) noteUnwalked();
            pushList(x->left);
            pushList(x->right);
            return;
        case TKIND::ELSE:
        case TKIND::ELSEIF:
        case TKIND::IFHEAD:
        case TKIND::CASE:
        case TKIND::OTHERWISE:
            // These clauses are taken apart by linkIf and linkSwitch; one met as an ordinary
            // statement means a malformed tree.
            throw FatalInternalException();
        default:
            // Pushed in this order, the right side is walked before the left.
            pushList(x->left);
            pushList(x->right);
            return;
    }
}

void UseDefinitionLinker::walk(ReachingMap& map, TreeNode* first, std::int32_t depth) {
    bool const tracing = tracing_;  // kept in registers across the calls below
    auto const* const reachability = reachability_;
    // 32 entries on the machine stack serve a shallow walk without allocation; `heap` is used only
    // once they are full.
    Work local[32];
    std::vector<Work> heap;
    LocalStack<Work> stack{local, local, local + 32, &heap};
    auto pushList = [&](TreeNode* node, std::int32_t d) {
        if (isNull(node)) checkDepth(d);  // an empty list still counts a level
        else stack.push_back({node, d, Work::List});
    };
    pushList(first, depth);
    while (!stack.empty()) {
        // Copied, not referenced, since the pushes below overwrite this entry or move the buffer.
        Work const w = stack.back();
        stack.pop_back();
        switch (w.step) {
            case Work::List:
                // One check per list is enough, because all nodes along `next` share the depth.
                checkDepth(w.depth);
                if (tracing) trace("ENTERING", w.node, &map);
                break;
            case Work::Next:
                if (isNull(w.node)) {
                    if (tracing) trace("RETURNING", w.node, &map);
                    continue;
                }
                if (tracing) trace("CONTINUING", w.node, &map);
                break;
            case Work::ClearRule:
                applyClearRule(map, w.node);
                continue;
            case Work::ExprEnd:
                if (ca::core::isNonReturningCall(w.node)) {
                    // Nothing after a non-returning call sees these definitions. Shared ones may
                    // still be read elsewhere, so they are marked before the map is emptied.
                    markExitingSharedDefinitionsUsed(map);
                    map.clear();
                }
                continue;
            case Work::Target:
                // The rule needs the definition that held before this assignment, so it comes
                // between the value and the target.
                applyCodeGenOutputRule(map, w.node);
                pushList(w.node->left, w.depth + 1);
                continue;
            case Work::CatchEnd: {
                TreeNode* id = w.node->left;
                TreeNode* body = w.node->right;
                // When the body always ends in a non-returning call, the identifier gets USE1
                // without needing a read.
                if (!isNull(id) && !isNull(body) && alwaysTerminates(body)) id->addUseFlags(useFlag::USE1);
                continue;
            }
        }
        TreeNode* x = w.node;
        // The end of a list needs no step of its own unless it is traced.
        if (!isNull(x->next) || tracing) {
            ca::core::walk::prefetchNode(x->next);
            // The rest of the list is pushed before the parts of x, so everything below x is
            // finished before its next sibling starts.
            stack.push_back({x->next, w.depth, Work::Next});
        }
        if (reachability != nullptr && reachability->isUnreached(x)) {
            // An unreached node gets no links and leaves the map alone. It alone is noted, without
            // its list, since its siblings have steps of their own.
            notePassed(x, false);
            continue;
        }
        // The state is taken before visit, while the map still shows what held when the statement
        // began.
        if (hasContext(x, Context::CX_TRY)) joinIntoTryIfSideEffecting(map, x);
        visit(map, x, w.depth, stack);
    }
}

// `map` holds the path on which no condition was true so far, and `taken` gathers the ends of the
// branches. With `x` set at 10 and again at 30 inside an IF without ELSE, both paths survive and
// `x` ends as JOIN(10, 30).
void UseDefinitionLinker::linkIf(ReachingMap& map, TreeNode* x, std::int32_t depth) {
    notePassed(x->right, true);
    ReachingMap taken = makeMap();
    for (TreeNode* c = x->left; !isNull(c); c = c->next) {
        if (isPassedComment(c)) continue;
        int known = -1;
        if (c->is(TKIND::IFHEAD) || c->is(TKIND::ELSEIF)) {
            // The condition runs in `map` itself, because its effects also hold for the later
            // clauses.
            walk(map, c->left, depth + 1);
            known = ca::core::knownConditionValue(c->left);
            // A condition known to be false contributes no branch. Its body is noted for the marks
            // but creates no links.
            if (known == 0) {
                notePassed(c->right, true);
                continue;
            }
        } else if (c->is(TKIND::ELSE)) {
            notePassed(c->left, true);
        } else {
            throw FatalInternalException();
        }
        // The body gets a copy, so its definitions do not leak into the following clauses.
        ReachingMap branch = map;
        walk(branch, c->right, depth + 1);
        joinReachingDefinitions(taken, branch);
        // With a condition known to be true, later clauses cannot run and no path falls through,
        // so the state becomes just what the branches gathered.
        if (known == 1) {
            notePassed(c->next, true);
            map.clear();
            joinReachingDefinitions(map, taken);
            break;
        }
        // ELSE takes whatever is left, so the path that skips every clause ceases to exist.
        if (c->is(TKIND::ELSE)) map.clear();
    }
    joinReachingDefinitions(map, taken);
}

void UseDefinitionLinker::linkSwitch(ReachingMap& map, TreeNode* x, std::int32_t depth) {
    // The switch expression is evaluated once, before any clause, so its effects belong to every
    // path.
    walk(map, x->left, depth + 1);
    ReachingMap taken = makeMap();
    for (TreeNode* c = x->right; !isNull(c); c = c->next) {
        if (c->is(TKIND::CASE)) {
            // Each CASE starts from the same state. Its label is walked in the copy too, so
            // effects of a label stay within its branch.
            ReachingMap branch = map;
            walk(branch, c->left, depth + 1);
            walk(branch, c->right, depth + 1);
            joinReachingDefinitions(taken, branch);
        } else if (c->is(TKIND::OTHERWISE)) {
            notePassed(c->left, true);
            // OTHERWISE consumes the path on which no CASE matched, so it can work on `map`
            // directly. Without it that path remains and joins the branches below.
            walk(map, c->right, depth + 1);
            notePassed(c->next, true);
            break;
        } else if (!isPassedComment(c)) {
            throw FatalInternalException();
        }
    }
    joinReachingDefinitions(map, taken);
}

// The body is walked twice: linkAssignments finds the definitions that come round again, then walk
// links against them. In `x = 0; while c, y = x; x = y + 1; end` the read of `x` must link to both
// assignments, though the second stands after it.
void UseDefinitionLinker::linkLoop(ReachingMap& map, TreeNode* x, std::int32_t depth) {
    TreeNode* control = x->left;
    TreeNode* body = x->right;
    bool const isWhile = x->is(TKIND::WHILE);
    bool const isParfor = x->is(TKIND::PARFOR);
    if (isNull(body)) {
        if (isParfor) {
            // The control works on a copy joined back afterwards, so the state before the loop
            // survives beside it.
            ReachingMap t = map;
            walk(t, control, depth + 1);
            joinReachingDefinitions(map, t);
        } else {
            walk(map, control, depth + 1);
        }
        return;
    }
    ReachingMap head = makeMap();
    if (isWhile) {
        // The WHILE condition is not walked yet: it also runs after each iteration and needs the
        // loop-back definitions first.
        head = map;
    } else if (isParfor) {
        head = map;
        walk(head, control, depth + 1);  // the loop variable stays out of the map
    } else {
        // For a plain FOR the control changes `map`, so the loop variable counts as defined after
        // the loop too.
        walk(map, control, depth + 1);
        head = map;
    }
    ReachingMap& exits = accumulator(UseDefAccumulator::LoopExit);
    ReachingMap& continues = accumulator(UseDefAccumulator::Continue);
    // The accumulators belong to the innermost loop. The outer loop's contents are moved aside
    // here and put back at the end, so that a BREAK or CONTINUE inside reaches only its own loop.
    ReachingMap savedExits = std::move(exits);
    ReachingMap savedContinues = std::move(continues);
    exits = makeMap();
    continues = makeMap();

    // One iteration's definitions, without links: the loop-back state.
    ReachingMap back = head;
    if (tracing_) trace("Loop LOE", x, &back);
    // Works on a copy of the head state, so the result is the state at the end of one iteration.
    linkAssignments(back, body, depth + 1);
    if (tracing_) trace("Loop Cont", x, &continues);
    // A CONTINUE also goes back to the head, so its states belong to the loop-back state.
    joinReachingDefinitions(back, continues);
    // The pre-pass filled these as well; the linking walk gathers them again from the complete
    // head state.
    exits.clear();
    continues.clear();
    // The head now holds the definitions from before the loop together with those of an earlier
    // iteration.
    joinReachingDefinitions(head, back);
    if (tracing_) trace("Before Condition", x, &head);
    if (isWhile) {
        walk(head, control, depth + 1);
        // A WHILE is left normally right after its condition was false, so the state at that point
        // is the base of what follows the loop.
        map = head;
    }
    if (tracing_) trace("Loop Body", x, &head);
    walk(head, body, depth + 1);
    // After the loop three more states count: the end of the body, the CONTINUEs and the BREAKs.
    joinReachingDefinitions(map, head);
    joinReachingDefinitions(map, continues);
    joinReachingDefinitions(map, exits);
    if (tracing_) trace("Loop Bot", x, &map);
    exits = std::move(savedExits);
    continues = std::move(savedContinues);
    if (!isWhile) {
        TreeNode* variable = ca::core::loop::getVariable(x);
        // The loop drives its variable, so the variable gets USE1 even if the body never reads it.
        if (!isNull(variable)) variable->addUseFlags(useFlag::USE1);
    }
}

// A failure can strike anywhere in the body, so the CATCH starts from the state before the TRY
// joined with every state that InTry collected on the way.
void UseDefinitionLinker::linkTry(ReachingMap& map, TreeNode* x, std::int32_t depth) {
    ReachingMap& inTry = accumulator(UseDefAccumulator::InTry);
    ReachingMap saved = std::move(inTry);
    inTry = makeMap();
    ReachingMap before = map;
    if (tracing_) trace("TRY/CATCH before atry", x, &before);
    walk(map, x->left, depth + 1);
    if (tracing_) trace("TRY/CATCH after try", x, &map);
    joinReachingDefinitions(before, inTry);
    // The outer TRY's table returns before the CATCH is walked, so that side effects in the CATCH
    // count for the outer TRY and not for this one.
    inTry = std::move(saved);
    if (tracing_) trace("TRY/CATCH before catch", x, &before);
    walk(before, x->right, depth + 1);
    if (tracing_) trace("TRY/CATCH a", x, &map);
    if (tracing_) trace("TRY/CATCH b", x, &before);
    // The code after the statement follows either a completed body or the CATCH.
    joinReachingDefinitions(map, before);
    if (tracing_) trace("TRY/CATCH AFTER", x, &map);
}

// Hands the current state to the place where the jump lands, then empties the map, as nothing
// flows on to the next statement.
void UseDefinitionLinker::linkExit(ReachingMap& map, TreeNode* x) {
    if (x->is(TKIND::BREAK)) {
        // A BREAK outside a loop acts like a RETURN in a script; in neither context its state goes
        // nowhere.
        if (hasContext(x, Context::CX_LOOP))
            joinReachingDefinitions(accumulator(UseDefAccumulator::LoopExit), map);
        else if (hasContext(x, Context::CX_SCRIPT))
            joinReachingDefinitions(accumulator(UseDefAccumulator::Return), map);
    } else if (x->is(TKIND::RETURN)) {
        joinReachingDefinitions(accumulator(UseDefAccumulator::Return), map);
    } else {
        joinReachingDefinitions(accumulator(UseDefAccumulator::Continue), map);
    }
    // The jump also ends this path for shared names, whose definitions are marked while the map
    // still holds them.
    markExitingSharedDefinitionsUsed(map);
    map.clear();
}

// Removes the variables named by text arguments from the map, so a later read finds no earlier
// definition and becomes the key's first node again.
void UseDefinitionLinker::applyClearRule(ReachingMap& map, TreeNode* call) {
    if (!isClearCall(call)) return;
    for (TreeNode* a = call->right; !isNull(a); a = a->next) {
        if (!(a->is(TKIND::CHARVECTOR) || a->is(TKIND::STRING)) || a->getValue() == 0) continue;
        // The argument was linked when the walk took it, so its definition can still be reached
        // through it even after the erase.
        if (isShared(context_.symbols, a->getValue())) ca::utils::markDefinitionUsed(a);
        map.erase(a->getValue());
    }
}

// Covers an assignment whose value is a recognized external or evaluated call. The target's
// previous definition gets USE1: in `x = 0; x = feval(f)` the `x` of `x = 0` is flagged, although
// the assignment replaces it.
void UseDefinitionLinker::applyCodeGenOutputRule(ReachingMap& map, TreeNode* equals) {
    if (!context_.switches.codeGen) return;
    TreeNode const* value = equals->right;
    bool output = false;
    if (value->is(TKIND::SUBSCR)) {
        TreeNode const* base = value->left;
        output = base->is(TKIND::DOT) &&
                 (base->left->getIdKey() == IdKey::K_forge || base->left->getIdKey() == IdKey::K_ohr) &&
                 base->right->getIdKey() == IdKey::K_ceval;
    } else if (value->is(TKIND::CALL)) {
        TreeNode const* name = value->left;
        if (name->is(TKIND::ID)) {
            std::uint32_t const k = name->getValue();
            output = name->getIdKey() == IdKey::K_feval ||
                     (k != 0 && k < context_.symbols.getRecordCount() &&
                      context_.symbols.getRecord(k).idClassification.test(IdClassification::Xtrin));
        }
    }
    if (!output) return;
    TreeNode const* target = equals->left;
    // A bracketed list is opened to reach its first target; an empty list or one with a second
    // target is left alone.
    if (target->is(TKIND::LB)) target = target->left;
    if (isNull(target) || !isNull(target->next)) return;
    // Only a definition already in the map can be flagged, so a first assignment changes nothing.
    auto it = map.find(target->getValue());
    if (it != map.end()) it->second->addUseFlags(useFlag::USE1);
}

// ---- the pre-pass of a loop body ----

void UseDefinitionLinker::linkAssignments(ReachingMap& map, TreeNode* first, std::int32_t depth) {
    // Tested on every call, as each level here uses machine stack; the limit is the fixed one, not
    // the switch.
    if (depth > ca::stage::kMaxWalkDepth) tooDeep();
    for (TreeNode* x = first; !isNull(x); x = x->next) {
        if (isUnreached(x)) continue;
        // Has to precede the switch for the same reason as in walk: the CATCH may see the state
        // before the statement.
        joinIntoTryIfSideEffecting(map, x);
        if (tracing_) trace("ASGLINKS", x, &map);
        switch (x->getKind()) {
            case TKIND::IF: {
                ReachingMap taken = makeMap();
                for (TreeNode* c = x->left; !isNull(c); c = c->next) {
                    if (isPassedComment(c)) continue;
                    if (c->is(TKIND::IFHEAD) || c->is(TKIND::ELSEIF)) linkAssignments(map, c->left, depth + 1);
                    // Conditions with a known value are not singled out here, so every clause
                    // contributes definitions.
                    ReachingMap branch = map;
                    linkAssignments(branch, c->right, depth + 1);
                    joinReachingDefinitions(taken, branch);
                    if (c->is(TKIND::ELSE)) map.clear();
                }
                joinReachingDefinitions(map, taken);
                break;
            }
            case TKIND::SWITCH: {
                ReachingMap taken = makeMap();
                for (TreeNode* c = x->right; !isNull(c); c = c->next) {
                    if (c->is(TKIND::CASE)) {
                        ReachingMap branch = map;
                        linkAssignments(branch, c->right, depth + 1);
                        joinReachingDefinitions(taken, branch);
                    } else if (c->is(TKIND::OTHERWISE)) {
                        linkAssignments(map, c->right, depth + 1);
                    } else if (!isPassedComment(c)) {
                        throw FatalInternalException();
                    }
                }
                joinReachingDefinitions(map, taken);
                break;
            }
            case TKIND::WHILE:
            case TKIND::FOR:
            case TKIND::PARFOR: {
                bool const isWhile = x->is(TKIND::WHILE);
                if (isNull(x->right)) {
                    if (isWhile) {
                        linkAssignments(map, x->left, depth + 1);
                    } else {
                        // The loop may run no iteration, so the variable's definition is joined
                        // with the earlier state and does not replace it.
                        ReachingMap t = map;
                        linkAssignments(t, ca::core::loop::getVariable(x), depth + 1);
                        joinReachingDefinitions(map, t);
                    }
                    break;
                }
                ReachingMap t = map;
                if (!isWhile) linkAssignments(t, ca::core::loop::getVariable(x), depth + 1);
                ReachingMap& exits = accumulator(UseDefAccumulator::LoopExit);
                ReachingMap& continues = accumulator(UseDefAccumulator::Continue);
                ReachingMap savedExits = std::move(exits);
                ReachingMap savedContinues = std::move(continues);
                exits = makeMap();
                continues = makeMap();
                // A single pass over the inner body is enough, because only definitions are
                // gathered and no read has to see the loop-back state.
                linkAssignments(t, x->right, depth + 1);
                if (tracing_) trace("asglinks loop LOE", x, &t);
                if (tracing_) trace("asglinks loop Cont", x, &continues);
                joinReachingDefinitions(t, continues);
                if (tracing_) trace("asglinks loop Break", x, &exits);
                joinReachingDefinitions(t, exits);
                // `map` still holds the state of zero iterations, which remains possible beside
                // the states from the body.
                joinReachingDefinitions(map, t);
                if (tracing_) trace("Loop Exit", x, &map);
                exits = std::move(savedExits);
                continues = std::move(savedContinues);
                break;
            }
            case TKIND::BREAK:
                // This pass only runs inside loop bodies, so a BREAK without loop context
                // contradicts the tree.
                if (!hasContext(x, Context::CX_LOOP)) throw FatalInternalException();
                joinReachingDefinitions(accumulator(UseDefAccumulator::LoopExit), map);
                markExitingSharedDefinitionsUsed(map);
                map.clear();
                break;
            case TKIND::RETURN:
                // The state is not added to the Return table here; the linking walk reaches the
                // same statement later and does that.
                markExitingSharedDefinitionsUsed(map);
                map.clear();
                break;
            case TKIND::CONTINUE:
                joinReachingDefinitions(accumulator(UseDefAccumulator::Continue), map);
                markExitingSharedDefinitionsUsed(map);
                map.clear();
                break;
            case TKIND::TRY: {
                ReachingMap& inTry = accumulator(UseDefAccumulator::InTry);
                ReachingMap saved = std::move(inTry);
                inTry = makeMap();
                ReachingMap before = map;
                linkAssignments(map, x->left, depth + 1);
                joinReachingDefinitions(before, inTry);
                // Restored before the CATCH, as in linkTry, so its side effects are charged to the
                // enclosing TRY.
                inTry = std::move(saved);
                if (tracing_) trace("asglinks before CATCH", x, &before);
                linkAssignments(before, x->right, depth + 1);
                joinReachingDefinitions(map, before);
                if (tracing_) trace("asglinks atry", x, &map);
                break;
            }
            case TKIND::CATCH:
            case TKIND::CASE:
                linkAssignments(map, x->left, depth + 1);
                linkAssignments(map, x->right, depth + 1);
                break;
            case TKIND::OTHERWISE:
            case TKIND::ETC:
                throw FatalInternalException();
            case TKIND::EQUALS:
                // Only the targets matter for the loop-back state; the value is left to the
                // linking walk.
                linkAssignmentTargets(map, x->left);
                break;
            case TKIND::EXPR:
            case TKIND::PRINT:
                linkAssignments(map, x->left, depth + 1);
                if (mayNotReturn(x) && ca::core::isNonReturningCall(x)) {
                    markExitingSharedDefinitionsUsed(map);
                    map.clear();
                }
                break;
            case TKIND::ANON:
                linkAssignments(map, x->right, depth + 1);
                break;
            case TKIND::SPMD: {
                // Its definitions do not reach the loop head.
                ReachingMap scratch = makeMap();
                linkAssignments(scratch, x->left, depth + 1);
                linkAssignments(scratch, x->right, depth + 1);
                break;
            }
            default:
                break;
        }
        if (tracing_) trace("RET asglinks", x, &map);
    }
}

// Enters the names that an assignment defines, using the same link rule as the walk, so a partial
// target gets linked to what it modifies.
void UseDefinitionLinker::linkAssignmentTargets(ReachingMap& map, TreeNode* target) {
    if (tracing_) trace("ASGLINKSLHS", target, &map);
    // Lists along next, in order, each node before the lists below it: the
    // stack keeps the lists still to come, the walk goes on down the left.
    boost::container::small_vector<TreeNode*, 16> stack;
    for (TreeNode* x = target;;) {
        if (isNull(x)) {
            if (stack.empty()) break;
            x = stack.back();
            stack.pop_back();
            continue;
        }
        // The sibling is saved before the descent, so the subtree of x is finished first.
        if (!isNull(x->next)) stack.push_back(x->next);
        // The caller skips unreached statements, so a target below a reached one must be reached
        // as well.
        if (isUnreached(x)) throw FatalInternalException();
        switch (x->getKind()) {
            case TKIND::LB:
            case TKIND::DOTLP:
            case TKIND::DOT:
            case TKIND::CELL:
            case TKIND::SUBSCR:
            case TKIND::NOT:
                // Only the base is followed. For `a(i) = 1` the name `a` is taken and the index
                // `i` is not, since it is read and not defined.
                x = x->left;
                continue;
            case TKIND::ID:
                if (isVariable(x)) linkToReachingDefinition(map, x);
                break;
            case TKIND::CHARVECTOR:
            case TKIND::STRING:
                if (x->getValue() != 0) linkToReachingDefinition(map, x);
                break;
            default:
                // The right side is saved above the sibling, which gives the order left, right,
                // next.
                if (!isNull(x->right)) stack.push_back(x->right);
                x = x->left;
                continue;
        }
        // A leaf has nothing below it, so the next round takes a saved list or ends.
        x = nullNode();
    }
    if (tracing_) trace("RET asglinkslhs", target, &map);
}

// ---- functions and the top level ----

void UseDefinitionLinker::seedInputDefinitions(ReachingMap& map, TreeNode* firstInput) {
    for (TreeNode* p = firstInput; !isNull(p); p = p->next) {
        if (p->is(TKIND::IGNORED)) continue;
        // An input can be wrapped in an ATBASE node, whose left side is the name.
        TreeNode* q = p->is(TKIND::ATBASE) ? p->left : p;
        if (!q->is(TKIND::ID)) throw FatalInternalException();
        // These keys bypass addFirstNode, so the shared ones have to be noted here.
        noteKey(q->getValue());
        // Each input is its own definition at entry; if a name is repeated, the last one stays in
        // the map.
        define(map, q);
    }
    // Starts the function with empty tables, before its body adds any RETURN state.
    clearAccumulators();
}

void UseDefinitionLinker::notePreallocationShapes(TreeNode* first, bool wholeList) {
    // The subtrees the marks do not walk: inputs and method signatures.
    std::vector<TreeNode*>& found = context_.work.preallocationCandidates;
    boost::container::small_vector<TreeNode*, 16> stack{first};
    // The node at which to stop: the end of the list, or the sibling after `first` when only that
    // one subtree is wanted. Lists further down end at their null node as usual.
    TreeNode* const last = wholeList ? nullNode() : first->next;
    while (!stack.empty()) {
        TreeNode* x = stack.back();
        stack.pop_back();
        for (; !isNull(x) && x != last; x = x->next) {
            if (isPassedComment(x) || x->is(TKIND::FUNCTION) || x->is(TKIND::CLASSDEF)) continue;
            // A candidate is recorded before the leaf test, and its children are still searched,
            // so candidates can be nested.
            if (ca::utils::hasPreallocationShape(x)) found.push_back(x);
            if (x->is(TKIND::ID) || ((x->is(TKIND::CHARVECTOR) || x->is(TKIND::STRING)) && x->getValue() != 0))
                continue;
            if (!isNull(x->right)) stack.push_back(x->right);
            if (!isNull(x->left)) stack.push_back(x->left);
        }
    }
}

// Nested functions go first, at every level, so each body is analyzed after the functions it
// contains and has the shared notes to itself.
void UseDefinitionLinker::analyzeFunction(TreeNode* node) {
    if (node->is(TKIND::FUNCTION)) {
        for (TreeNode* n = ca::core::function::getBody(node); !isNull(n); n = n->next)
            if (n->is(TKIND::FUNCTION)) analyzeFunction(n);
        analyzeFunctionBody(node);
    } else if (node->is(TKIND::CLASSDEF)) {
        for (TreeNode* b = ca::core::classdef::getBody(node); !isNull(b); b = b->next) {
            if (!b->is(TKIND::METHODS)) continue;
            for (TreeNode* m = b->right; !isNull(m); m = m->next) {
                // Entries of a METHODS block that are no functions have no flow to follow; they
                // are only searched for candidates.
                if (m->is(TKIND::FUNCTION)) analyzeFunction(m);
                else notePreallocationShapes(m, false);
            }
        }
    }
    // Return states of the last body would otherwise stay in the context's tables.
    clearAccumulators();
}

// The order matters: seed the entry state, walk, add the returns, link the outputs, then mark.
// Each step reads what the one before it left.
void UseDefinitionLinker::analyzeFunctionBody(TreeNode* function) {
    ReachingMap map = makeMap();
    seedInputDefinitions(map, ca::core::function::getInputs(function));
    TreeNode* name = ca::core::function::getName(function);
    // An unlinked name has value 0 (the linker leaves it so).
    std::uint32_t const symbol = name->getValue();
    if (symbol == 0 || symbol == ca::core::kNoSymbol || symbol >= context_.symbols.getRecordCount())
        throw FatalInternalException();
    TreeNode* outputs = ca::core::function::getOutputs(function);
    // A constructor's output object exists on entry, so it is seeded like an input and reads of it
    // in the body find a definition.
    if (context_.symbols.hasVcosClassification(symbol, ca::core::VcosClassification::Ctor) && !isNull(outputs)) {
        TreeNode* out = outputs->is(TKIND::ATBASE) ? outputs->left : outputs;
        if (!out->is(TKIND::ID)) throw FatalInternalException();
        noteKey(out->getValue());
        define(map, out);
    }
    TreeNode* body = ca::core::function::getBody(function);
    Walked& walked = startNoting();
    walk(map, body, 1);
    // Noting stops here because the outputs are linked next and are marked separately from the
    // body.
    walked_ = nullptr;
    if (tracing_) trace("set after body", function, &map);
    if (tracing_) trace("ending returns", function, &accumulator(UseDefAccumulator::Return));
    // The final state is what falls off the end of the body plus every state that left through a
    // RETURN.
    joinReachingDefinitions(map, accumulator(UseDefAccumulator::Return));
    if (tracing_) trace("final set", function, &map);
    // Linking the outputs to the final state makes the definitions that reach the end of the
    // function count as read by the caller.
    ca::utils::linkTargetList(map, outputs, [this](ReachingMap& m, TreeNode* t) { linkToReachingDefinition(m, t); });
    markExitingSharedDefinitionsUsed(map);
    std::vector<TreeNode*>& preallocations = context_.work.preallocationCandidates;
    // Marking follows definition links, so it has to wait until the body and the outputs are
    // linked.
    markBodyIdentifiers(body, walked, &preallocations);
    ca::utils::markSubtreeIdentifiers(outputs, &preallocations);
    notePreallocationShapes(ca::core::function::getInputs(function), true);
}

// The top level has no inputs or outputs, so it starts from an empty map and marks the survivors
// directly.
void UseDefinitionLinker::analyzeTopLevel(TreeNode* root) {
    if (isNull(root)) return;
    clearAccumulators();
    ReachingMap map = makeMap();
    Walked& walked = startNoting();
    walk(map, root, 1);
    markBodyIdentifiers(root, walked, &context_.work.preallocationCandidates);
    // States that left early are kept apart from `map` and need their own marking; all their
    // definitions count as used, not only the shared ones.
    markAllDefinitionsUsed(accumulator(UseDefAccumulator::Return));
    markAllDefinitionsUsed(map);
    clearAccumulators();
}

// ---- traces ----

void UseDefinitionLinker::trace(char const* label, TreeNode const* node, ReachingMap const* map) const {
    ca::core::WideStream s;
    s << u"usedef ";
    // The label is widened character by character, so it has to be plain ASCII.
    for (char const* c = label; *c != 0; ++c) s << static_cast<char16_t>(*c);
    s << u' ';
    ca::core::printNodeRef(s, node);
    if (map != nullptr) {
        s << u" {";
        for (auto const& [k, d] : *map) {
            s << u' ';
            if (!d->is(TKIND::JOIN)) {
                ca::core::printNodeRef(s, d);
                continue;
            }
            s << u"JOIN(";
            boost::container::small_vector<TreeNode const*, 16> stack{d};
            while (!stack.empty()) {
                TreeNode const* j = stack.back();
                stack.pop_back();
                if (j->is(TKIND::JOIN)) {
                    // The right side is pushed first, so the definitions of a nested JOIN are
                    // printed from left to right as one flat list.
                    stack.push_back(j->right);
                    stack.push_back(j->left);
                } else {
                    s << u' ';
                    ca::core::printNodeRef(s, j);
                }
            }
            s << u" )";
        }
        s << u" }";
    }
    ca::core::traceText(ca::core::narrow(s.str()));
}

}  // namespace ca::usedef
