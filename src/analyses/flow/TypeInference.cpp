// The typing passes over the core tree, walked with an explicit stack of
// steps in the order of the recursive rules: a node's left list, its right
// list, then the node itself; assignments value first, then targets.
#include "analyses/flow/TypeInference.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_set>

#include <boost/container/small_vector.hpp>

#include "analyses/flow/ReachabilityAnalysis.hpp"
#include "analyses/flow/TypeRules.hpp"
#include "core/CodeManager.hpp"
#include "core/LiteralTests.hpp"
#include "core/Printers.hpp"
#include "core/TreeUtils.hpp"
#include "core/WideStream.hpp"
#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "nameresolution/Trace.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/PartRunner.hpp"
#include "stage/StageContext.hpp"

namespace ca::types {

using ca::core::IdKey;
using ca::core::isNull;
using ca::core::nullNode;
using ca::core::TKIND;
using ca::utils::FatalInternalException;
using namespace ca::core;  // DataType codes

namespace {

bool inContextSpmd(const TreeNode* n) { return n->getContext().test(ca::core::CX_SPMD); }

bool isGroupOneField(IdKey k) {
    switch (k) {
        case IdKey::K_nan:
        case IdKey::K_NaN:
        case IdKey::K_inf:
        case IdKey::K_Inf:
        case IdKey::K_colon:
        case IdKey::K_cell:
        case IdKey::K_rand:
        case IdKey::K_randi:
        case IdKey::K_randn:
        case IdKey::K_eye:
        case IdKey::K_true:
        case IdKey::K_false:
        case IdKey::K_linspace:
        case IdKey::K_logspace:
        case IdKey::K_zeros:
        case IdKey::K_ones:
        case IdKey::K_sparse:
        case IdKey::K_spalloc:
        case IdKey::K_speye:
        case IdKey::K_sprand:
        case IdKey::K_sprandn:
        case IdKey::K_sprandsym:
            return true;
        default:
            return false;
    }
}

// What the rule of a node kind does: the common ones are taken inline, the
// rest (Other) by TypeInference::action.
enum class Rule : std::uint8_t { None, Identifier, Flint, Double, Operator, Other };

constexpr std::array<Rule, ca::core::kKindCount> makeRules() {
    std::array<Rule, ca::core::kKindCount> r{};
    for (unsigned k = 0; k < r.size(); ++k)
        if (isTypedBinaryOperator(static_cast<TKIND>(k))) r[k] = Rule::Operator;
    r[static_cast<unsigned>(TKIND::ID)] = Rule::Identifier;
    r[static_cast<unsigned>(TKIND::INT)] = Rule::Flint;
    r[static_cast<unsigned>(TKIND::DOUBLE)] = Rule::Double;
    for (TKIND k : {TKIND::IFHEAD, TKIND::ELSEIF, TKIND::LB, TKIND::LC, TKIND::COLON, TKIND::NOT, TKIND::UMINUS,
                    TKIND::UPLUS, TKIND::HEX, TKIND::BINARY, TKIND::SUBSCR, TKIND::CALL, TKIND::CHARVECTOR,
                    TKIND::STRING})
        r[static_cast<unsigned>(k)] = Rule::Other;
    return r;
}
constexpr std::array<Rule, ca::core::kKindCount> kRules = makeRules();

inline Rule ruleOf(TreeNode const* x) {
    auto const k = static_cast<unsigned>(x->getKind());
    return k < kRules.size() ? kRules[k] : Rule::None;
}

// The step that applies the rule of a node after its lists, as an offset
// from Op::Action plus one: 0 for no step, 1 act, 2 the operator rule, 3
// action.
constexpr std::array<std::uint8_t, ca::core::kKindCount> kActionSteps = [] {
    std::array<std::uint8_t, ca::core::kKindCount> r{};
    for (unsigned k = 0; k < r.size(); ++k)
        r[k] = kRules[k] == Rule::None ? 0 : kRules[k] == Rule::Operator ? 2 : kRules[k] == Rule::Other ? 3 : 1;
    return r;
}();

}  // namespace

// ---- rules without a walk ----

DataType dottedConstructorType(const TreeNode* dot) {
    if (!dot->is(TKIND::DOT)) throw FatalInternalException();
    const TreeNode* object = dot->getLeft();
    IdKey const field = dot->getRight()->getIdKey();
    IdKey const owner = object->is(TKIND::ID) ? object->getIdKey() : IdKey::NO_MATCH;
    DataType const constructed = owner == IdKey::K_distributed     ? DT_DISTRIBUTED
                                 : owner == IdKey::K_codistributed ? DT_CODISTRIBUTED
                                                                   : DT_UNKNOWN;
    if (isGroupOneField(field)) return constructed;
    if (field == IdKey::K_build) return owner == IdKey::K_codistributed ? DT_CODISTRIBUTED : DT_UNKNOWN;
    if (field == IdKey::K_Constant)
        return ca::core::isStructFieldChain(dot, {IdKey::K_parallel, IdKey::K_pool, IdKey::K_Constant})
                   ? DT_PARALLEL_POOL_CONSTANT
                   : constructed;
    return DT_UNKNOWN;
}

TypeGuard conditionTypeGuard(const TreeNode* condition) {
    // The operands of && are tried left to right; the first guard found wins.
    struct Pending {
        const TreeNode* node;
        bool flipped;
    };
    boost::container::small_vector<Pending, 8> pending{{condition, false}};
    while (!pending.empty()) {
        auto [n, flipped] = pending.back();
        pending.pop_back();
        while (n->is(TKIND::PARENS) || n->is(TKIND::NOT)) {
            if (n->is(TKIND::NOT)) flipped = !flipped;
            n = n->getLeft();
        }
        if (n->is(TKIND::ANDAND)) {
            pending.push_back({n->getRight(), flipped});
            pending.push_back({n->getLeft(), flipped});
            continue;
        }
        if (!n->is(TKIND::CALL)) continue;
        const TreeNode* x = n->getRight();
        if (!x->is(TKIND::ID) || x->getValue() == 0) continue;
        TypeGuard g;
        IdKey const f = n->getLeft()->getIdKey();
        if (f == IdKey::K_isdistributed || f == IdKey::K_iscodistributed) {
            g = {x->getValue(), f == IdKey::K_isdistributed ? DT_DISTRIBUTED : DT_CODISTRIBUTED, 1};
        } else if (x->getDataType() != DT_CODISTRIBUTED && x->getDataType() != DT_DISTRIBUTED) {
            DataType t = DT_UNKNOWN;
            if (f == IdKey::K_iscell) t = DT_CELL;
            else if (f == IdKey::K_ischar) t = DT_CHAR;
            else if (f == IdKey::K_issparse) t = DT_SPARSE;
            else if (f == IdKey::K_isstruct) t = DT_STRUCT;
            g = {x->getValue(), t, 1};
        } else {
            continue;  // a distributed operand: no guard
        }
        if (flipped) g.polarity = 1 - g.polarity;
        return g;
    }
    return {};
}

namespace {

inline DataType leafDefinitionType(const TreeNode* n, bool useInSpmd) {
    DataType const t = n->getDataType();
    if (t != DT_DISTRIBUTED && t != DT_CODISTRIBUTED) return t;
    bool const definedInSpmd = inContextSpmd(n);
    if (useInSpmd && !definedInSpmd && t == DT_DISTRIBUTED) return DT_CODISTRIBUTED;
    if (!useInSpmd && definedInSpmd && t == DT_CODISTRIBUTED) return DT_DISTRIBUTED;
    return t;
}

// The type of a definition, or of a JOIN of two (most JOINs); false for a
// larger JOIN tree.
inline bool plainDefinitionType(TreeNode const* definition, bool useInSpmd, DataType& type) {
    if (!definition->is(TKIND::JOIN)) {
        type = leafDefinitionType(definition, useInSpmd);  // the null node too
        return true;
    }
    TreeNode const* const left = definition->getLeft();
    TreeNode const* const right = definition->getRight();
    if (left->is(TKIND::JOIN) || right->is(TKIND::JOIN)) return false;
    DataType const t = combineDefinitionTypes(DT_UNKNOWN, leafDefinitionType(left, useInSpmd));
    type = t == DT_UNK ? t : combineDefinitionTypes(t, leafDefinitionType(right, useInSpmd));
    return true;
}

inline DataType definitionType(TreeNode const* definition, bool useInSpmd) {
    DataType t;
    return plainDefinitionType(definition, useInSpmd, t) ? t : definitionDataType(definition, useInSpmd);
}

}  // namespace

DataType definitionDataType(const TreeNode* definition, bool useInSpmd) {
    if (DataType t; plainDefinitionType(definition, useInSpmd, t)) return t;
    // The combination is order-free, so the JOIN tree is walked in any order;
    // a JOIN met again adds nothing and is left out once the tree is large.
    constexpr std::size_t kPlainSteps = 256;
    DataType r = DT_UNKNOWN;
    boost::container::small_vector<const TreeNode*, 32> stack{definition};
    std::optional<std::unordered_set<const TreeNode*>> seen;
    std::size_t steps = 0;
    while (!stack.empty()) {
        const TreeNode* n = stack.back();
        stack.pop_back();
        bool skip = false;
        while (n->is(TKIND::JOIN)) {
            if (++steps > kPlainSteps) {
                if (!seen) seen.emplace();
                if (!seen->insert(n).second) {
                    skip = true;
                    break;
                }
            }
            stack.push_back(n->getRight());
            n = n->getLeft();
        }
        if (skip) continue;
        r = combineDefinitionTypes(r, leafDefinitionType(n, useInSpmd));
        if (r == DT_UNK) return r;  // nothing changes a conflict
    }
    return r;
}

bool hasVectorOption(const TreeNode* call, std::initializer_list<std::uint32_t> positions) {
    static constexpr char16_t kVector[] = u"vector";
    ca::utils::StringReference const vector(kVector, 6);
    for (std::uint32_t p : positions) {
        const TreeNode* a = call->getCallArgument(p);
        if (isNull(a)) continue;
        if (ca::core::isQuotedTextOfForm(a, vector)) return true;
        if (ca::core::isQuotedTextOfForm(ca::core::resolveAssignedValue(a), vector)) return true;
    }
    return false;
}

// ---- the passes ----

struct TypeInference::Rooms {
    std::vector<std::uintptr_t> stack;
    std::vector<Args> args;
    std::vector<Read> reads;
    std::vector<Read> nextReads;
    std::vector<Replaced> undo;
    std::vector<TreeNode*> guardStack;
    std::vector<TreeNode*> script;
    std::vector<std::size_t> scriptAt;

    // Calls f(spare, own) for each vector of the object.
    template <class F>
    void pair(TypeInference& t, F&& f) {
        f(stack, t.stack_);
        f(args, t.args_);
        f(reads, t.reads_);
        f(nextReads, t.nextReads_);
        f(undo, t.undo_);
        f(guardStack, t.guardStack_);
        f(script, t.script_);
        f(scriptAt, t.scriptAt_);
    }
};

TypeInference::Rooms& TypeInference::spareRooms() {
    thread_local Rooms rooms;
    return rooms;
}

TypeInference::TypeInference(ca::stage::StageContext& context)
    : context_(context), lastChange_(&context.work.lastTypeChange), tracing_(ca::core::coreTraceEnabled()) {
    spareRooms().pair(*this, [](auto& spare, auto& own) { own.swap(spare); });
}

TypeInference::~TypeInference() {
    // What another object on this thread gave back meanwhile is freed here.
    spareRooms().pair(*this, [](auto& spare, auto& own) {
        own.clear();
        if (own.capacity() * sizeof(own[0]) <= kKeptRoomBytes) own.swap(spare);
    });
}

inline bool TypeInference::isUnreached(TreeNode const* n) const {
    return reachability_ != nullptr && reachability_->isUnreached(n);
}

namespace {

// The analysis isUnreached asks; null when it marks nothing unreached.
ca::reachability::ReachabilityAnalysis const* unreachedSource(ca::stage::StageContext const& context) {
    auto const* r = context.analyses.reachability.get();
    return r != nullptr && !r->reachesEverything() ? r : nullptr;
}

}  // namespace

[[gnu::always_inline]] inline void TypeInference::changeType(TreeNode* node, DataType now) {
    writeType(node, now);
    ++changes_;
    if (isNull(*lastChange_)) *lastChange_ = node;
    if (tracing_) [[unlikely]]
        traceChange(node, now);
}

[[gnu::always_inline]] inline void TypeInference::giveType(TreeNode* node, DataType type) {
    DataType const now = updatedType(node->dataType, type);
    if (now != node->dataType) changeType(node, now);
}

void TypeInference::setType(TreeNode* node, DataType type) { giveType(node, type); }

int TypeInference::inferTypes(TreeNode* root) {
    TreeNode*& changed = *lastChange_;
    changed = root;
    if (isNull(root)) return 0;
    reachability_ = unreachedSource(context_);
    if (!tracing_ && root == context_.root && !isUnreached(root))
        return inferTypesByPart(root);
    int pass = 1;
    for (; pass <= kMaxPasses; ++pass) {
        changed = nullNode();
        inferTypesPass(root, pass);
        if (isNull(changed)) return pass;
    }
    auto item = ca::messaging::makeBuiltinMessageItem(context_.dictionary, ca::ids::msg::ITERS());
    if (item) context_.out.addItem(std::move(item), changed);
    return kMaxPasses;
}

int TypeInference::inferTypesByPart(TreeNode* root) {
    // A top-level function or class definition reads no type outside it (its
    // definition links stay inside), and the other top-level statements read
    // only each other. So each part reaches its own fixed point while its
    // nodes are still in cache. A pass that changes nothing in a part reads
    // every operator type only after writing it, so the passes after it would
    // repeat it: the types, the pass count and the ITERS node are those of
    // passes over the whole file.
    if (context_.code.length >= allCoresLength_ && ca::utils::partWorkers() > 1)
        return inferTypesByPartOnAllCores(root);
    std::vector<TreeNode*>& script = script_;
    std::vector<std::size_t>& scriptAt = scriptAt_;
    script.clear();
    scriptAt.clear();
    LastPassChange late;
    int passes = 1;
    std::size_t at = 0;
    for (TreeNode* n = root; !isNull(n); n = n->getNext(), ++at) {
        if (n->is(TKIND::FUNCTION) || n->is(TKIND::CLASSDEF)) {
            passes = std::max(passes, settlePart(std::span<TreeNode* const>(&n, 1),
                                                 std::span<std::size_t const>(&at, 1), n->getNext(), late));
        } else {
            script.push_back(n);
            scriptAt.push_back(at);
        }
    }
    if (!script.empty()) passes = std::max(passes, settlePart(script, scriptAt, nullNode(), late));
    return finishParts(passes, late);
}

int TypeInference::finishParts(int passes, LastPassChange const& late) {
    TreeNode*& changed = *lastChange_;
    changed = late.node;
    if (isNull(changed)) return passes;
    auto item = ca::messaging::makeBuiltinMessageItem(context_.dictionary, ca::ids::msg::ITERS());
    if (item) context_.out.addItem(std::move(item), changed);
    return kMaxPasses;
}

int TypeInference::inferTypesByPartOnAllCores(TreeNode* root) {
    // The parts in the order of the loop: each function or class, then the
    // script statements; `at` is where each statement stands in the file.
    std::vector<TreeNode*> functions;
    std::vector<std::size_t> functionAt;
    std::vector<TreeNode*> script;
    std::vector<std::size_t> scriptAt;
    std::size_t at = 0;
    for (TreeNode* n = root; !isNull(n); n = n->getNext(), ++at) {
        bool const function = n->is(TKIND::FUNCTION) || n->is(TKIND::CLASSDEF);
        (function ? functions : script).push_back(n);
        (function ? functionAt : scriptAt).push_back(at);
    }
    // A worker's own inference state and results; a line of its own, as
    // its counters change at every type.
    struct alignas(64) Worker {
        explicit Worker(TypeInference const& from) : types(from.context_) {
            types.lastChange_ = &types.ownChange_;
            types.reachability_ = from.reachability_;
        }
        TypeInference types;
        LastPassChange late;
        int passes = 1;
    };
    struct Settling final : ca::utils::PartJob {
        TypeInference const& from;
        std::span<TreeNode* const> functions;
        std::span<std::size_t const> functionAt;
        std::span<TreeNode* const> script;
        std::span<std::size_t const> scriptAt;
        std::vector<std::unique_ptr<Worker>> workers;
        Settling(TypeInference const& f, std::span<TreeNode* const> fs, std::span<std::size_t const> fa,
                 std::span<TreeNode* const> s, std::span<std::size_t const> sa)
            : from(f), functions(fs), functionAt(fa), script(s), scriptAt(sa), workers(ca::utils::partWorkers()) {}
        std::size_t count() const { return functions.size() + (script.empty() ? 0 : 1); }
        void runPart(std::size_t worker, std::size_t k) override {
            std::unique_ptr<Worker>& w = workers[worker];
            if (!w) w = std::make_unique<Worker>(from);
            int const passes = k < functions.size()
                                   ? w->types.settlePart(functions.subspan(k, 1), functionAt.subspan(k, 1),
                                                         functions[k]->getNext(), w->late)
                                   : w->types.settlePart(script, scriptAt, nullNode(), w->late);
            w->passes = std::max(w->passes, passes);
        }
    } settling(*this, functions, functionAt, script, scriptAt);
    std::size_t const chunk =
        std::clamp<std::size_t>(settling.count() / (ca::utils::partWorkers() * kChunksPerWorker), 1, kMaxChunk);
    ca::utils::runParts(settling, settling.count(), chunk);
    // The pass count is the largest, the ITERS node the one of the first
    // statement, whichever worker settled them.
    int passes = 1;
    LastPassChange late;
    for (auto const& w : settling.workers) {
        if (!w) continue;
        passes = std::max(passes, w->passes);
        if (w->late.at < late.at) late = w->late;
    }
    return finishParts(passes, late);
}

int TypeInference::settlePart(std::span<TreeNode* const> part, std::span<std::size_t const> at,
                              TreeNode const* following, LastPassChange& late) {
    TreeNode*& changed = *lastChange_;
    tracking_ = true;
    std::size_t first = part.size();
    int pass = 1;
    pass_ = pass;
    walkPart(part, following, first);
    for (;;) {
        if (isNull(changed)) return pass;
        if (pass == kMaxPasses) {
            if (at[first] < late.at) late = {changed, at[first]};
            changed = nullNode();
            return kMaxPasses;
        }
        ++pass;
        pass_ = pass;
        if (!guardChange_ && pass < kMaxPasses) {
            if (repeats_) {
                // The pass would change nothing.
                changed = nullNode();
                return pass;
            }
            if (nextPassByStatements()) continue;
        }
        walkPart(part, following, first);
    }
}

void TypeInference::walkPart(std::span<TreeNode* const> part, TreeNode const* following, std::size_t& first) {
    TreeNode*& changed = *lastChange_;
    changed = nullNode();
    guardChange_ = false;
    repeats_ = false;
    reads_.clear();
    first = part.size();
    for (std::size_t k = 0; k < part.size(); ++k) {
        clearSteps();
        ahead_.start(part[k], k + 1 < part.size() ? part[k + 1] : following);
        visit(part[k]);
        run();
        if (first == part.size() && !isNull(changed)) first = k;
    }
}

void TypeInference::AddressSweep::start(TreeNode const* current, TreeNode const* next) {
    if (isNull(next)) return;
    TreeNode const* const after = next->getNext();
    auto const address = [](TreeNode const* n) { return reinterpret_cast<std::uintptr_t>(n); };
    std::uintptr_t const lo = std::min(address(current), address(next));
    // Without a statement after the next, one as large as the distance to it.
    std::uintptr_t hi = isNull(after) ? address(next) + (address(next) > lo ? address(next) - lo : 0)
                                      : std::max(address(next), address(after));
    hi += 64;
    if (at_ < lo) at_ = lo;
    end_ = std::min(hi, at_ + kLines * 64);
}

// The common case makes no call, so it keeps to scratch registers; the rest
// goes on in a call that returns what this would.
DataType TypeInference::readDefinition(TreeNode* x, bool base) {
    TreeNode const* const definition = (base ? x->getLeft() : x)->getDefinition();
    DataType t;
    if (!plainDefinitionType(definition, inSpmd(x), t)) [[unlikely]]
        return noteRead(x, definitionDataType(definition, inSpmd(x)), base);
    if (!tracking_) return t;
    std::vector<Read>& reads = remaking_ ? nextReads_ : reads_;
    if (reads.size() == reads.capacity()) [[unlikely]]
        return noteRead(x, t, base);
    reads.emplace_back(x, t, base);
    return t;
}

DataType TypeInference::noteRead(TreeNode* x, DataType t, bool base) {
    if (tracking_) (remaking_ ? nextReads_ : reads_).emplace_back(x, t, base);
    return t;
}

inline DataType TypeInference::readAgain(Read const& r) const {
    TreeNode const* const x = r.node();
    return definitionType((r.base() ? x->getLeft() : x)->getDefinition(), inSpmd(x));
}

namespace {

// An output in a function header: no rule reads its type.
bool isFunctionOutput(TreeNode const* x) {
    if (x->getIdUse() != ca::core::idUse::OutVar) return false;
    TreeNode const* list = x->getParent();
    if (!list->is(TKIND::ETC)) return false;
    TreeNode const* header = list->getParent()->is(TKIND::ETC) ? list->getParent() : list;
    return header->getParent()->is(TKIND::FUNCTION) && header->getParent()->getLeft() == header;
}

// Whether a type test in the condition could guard a variable: the guard
// rule reads the type of the tested identifier.
bool mayGuard(TreeNode const* condition) {
    boost::container::small_vector<TreeNode const*, 8> pending{condition};
    while (!pending.empty()) {
        TreeNode const* n = pending.back();
        pending.pop_back();
        while (n->is(TKIND::PARENS) || n->is(TKIND::NOT)) n = n->getLeft();
        if (n->is(TKIND::ANDAND)) {
            pending.push_back(n->getRight());
            pending.push_back(n->getLeft());
        } else if (n->is(TKIND::CALL) && n->getRight()->is(TKIND::ID) && n->getRight()->getValue() != 0) {
            return true;
        }
    }
    return false;
}

// Whether e is an expression that the walk takes as a list of its own and
// whose types no rule outside it reads: the condition of a while, a switch
// or case value, an if or elseif condition without a type test, the range
// of a for (whose rule types the loop variable after it) or of a parfor.
bool isOwnExpression(TreeNode const* e) {
    if (!e->next.isNull()) return false;
    TreeNode const* const parent = e->getParent();
    switch (parent->getKind()) {
        case TKIND::WHILE:
        case TKIND::SWITCH:
        case TKIND::CASE:
            return parent->getLeft() == e;
        case TKIND::IFHEAD:
        case TKIND::ELSEIF:
            return parent->getLeft() == e && !mayGuard(e);
        case TKIND::ETC: {
            TreeNode const* const loop = parent->getParent();
            return parent->getRight() == e && (loop->is(TKIND::FOR) || loop->is(TKIND::PARFOR)) &&
                   loop->getLeft() == parent;
        }
        default:
            return false;
    }
}

// What a pass may walk again on its own around x (the null node for
// nothing): the outermost expression statement around x in its function, or
// the expression of a statement that holds x.
TreeNode* enclosingUnit(TreeNode* x) {
    TreeNode* found = nullNode();
    for (TreeNode* n = x; !isNull(n) && !n->is(TKIND::FUNCTION); n = n->getParent())
        if (n->is(TKIND::EXPR) || n->is(TKIND::PRINT)) found = n;
    if (!isNull(found)) return found;
    // No statement holds an expression statement.
    for (; !isNull(x) && !x->is(TKIND::FUNCTION); x = x->getParent())
        if (isOwnExpression(x)) return x;
    return found;
}

bool isWithin(TreeNode const* x, TreeNode const* statement) {
    for (; !isNull(x) && !x->is(TKIND::FUNCTION); x = x->getParent())
        if (x == statement) return true;
    return false;
}

}  // namespace

// The next pass repeats the last one step by step up to the first read of a
// definition type that is not the one the last pass read, since every other
// type it reads was written before in the same way; an expression statement,
// or a statement's expression that no rule outside it reads, reads no type
// written outside it but through definitions. So the pass is made by going
// through the last pass's reads in order: a read that gives another type now
// changes nothing when its identifier keeps its type, and changes only the
// identifier when it is a function output; otherwise its statement or
// expression is walked again. A read anywhere else, or much walked again,
// means the pass is walked in full, from the types it started with.
bool TypeInference::nextPassByStatements() {
    TreeNode*& changed = *lastChange_;
    changed = nullNode();
    remaking_ = true;
    repeats_ = false;
    undo_.clear();
    nextReads_.clear();
    bool made = true;
    // Up to the first statement walked again, the reads are taken over in
    // place: the next pass's reads are reads_ up to i.
    bool inPlace = true;
    std::size_t walkedAgain = 0;  // reads of the last pass in what was walked again
    for (std::size_t i = 0; i < reads_.size();) {
        {
            // The reads that give their types again are taken over as they are.
            Read const* const reads = reads_.data();
            std::size_t const n = reads_.size();
            std::size_t const from = i;
            while (i < n && readAgain(reads[i]) == reads[i].type()) ++i;
            if (!inPlace) nextReads_.insert(nextReads_.end(), reads + from, reads + i);
            if (i == n) break;
        }
        Read const r = reads_[i];
        DataType const now = readAgain(r);
        TreeNode* const target = r.base() ? r.node()->getLeft() : r.node();
        // A target that keeps its type, or a function output, which only
        // takes the type.
        bool const keeps = target->is(TKIND::ID) && updatedType(target->dataType, now) == target->dataType;
        if (keeps || (!r.base() && target->is(TKIND::ID) && isFunctionOutput(target))) {
            // The read is made before the type it gives is taken.
            if (inPlace) reads_[i] = Read(r.node(), now, r.base());
            else nextReads_.emplace_back(r.node(), now, r.base());
            ++i;
            if (!keeps) {
                if (inPlace) readsInPlace_ = i;
                giveType(target, now);
                readsInPlace_ = SIZE_MAX;
            }
            continue;
        }
        TreeNode* const statement = enclosingUnit(r.node());
        if (isNull(statement)) {
            made = false;
            break;
        }
        if (inPlace) {
            nextReads_.assign(reads_.begin(), reads_.begin() + static_cast<std::ptrdiff_t>(i));
            inPlace = false;
        }
        // The statement's reads lie together: those already taken over are
        // dropped, and its walk reads them again.
        while (!nextReads_.empty() && isWithin(nextReads_.back().node(), statement)) nextReads_.pop_back();
        std::size_t const from = i;
        while (i < reads_.size() && isWithin(reads_[i].node(), statement)) ++i;
        // Where much of the pass is walked again, a walk in full costs less.
        walkedAgain += i - from;
        if (i >= kLeastReadsToWeigh && walkedAgain * kWalkedShare > i) {
            made = false;
            break;
        }
        clearSteps();
        visit(statement);
        run();
        // A for range: the for's rule after it.
        if (TreeNode* const control = statement->getParent();
            control->is(TKIND::ETC) && control->getRight() == statement && control->getParent()->is(TKIND::FOR))
            giveType(control->getLeft(), statement->getDataType());
    }
    remaking_ = false;
    if (!made) {
        for (auto k = undo_.size(); k-- > 0;) undo_[k].node->dataType = undo_[k].type;
        changed = nullNode();
        return false;
    }
    if (!inPlace) reads_.swap(nextReads_);
    repeats_ = !isNull(changed) && nextPassRepeats();
    return true;
}

// The next pass, made statement by statement, reads each definition type
// again; a read gives another type only when a type in its definition
// changed after it was made. Only identifiers and variable-naming texts are
// definitions, and a definition has the key of the node that reads it. So
// only the reads of a changed key made before the change are made again.
bool TypeInference::nextPassRepeats() const {
    constexpr std::size_t kMost = 8;
    std::array<Replaced const*, kMost> changes{};
    std::size_t count = 0;
    std::size_t before = 0;          // the reads to look at
    std::uint64_t changedKeys = 0;  // a bit for each changed key, modulo 64
    for (Replaced const& u : undo_) {
        TreeNode const* const c = u.node;
        if (!c->is(TKIND::ID) && !c->is(TKIND::CHARVECTOR) && !c->is(TKIND::STRING)) continue;
        if (count == kMost) return false;
        changes[count++] = &u;
        before = std::max(before, u.reads);
        changedKeys |= std::uint64_t{1} << (c->getValue() & 63);
    }
    before = std::min(before, reads_.size());
    Read const* const reads = reads_.data();
    for (std::size_t j = 0; j < before; ++j) {
        TreeNode const* const x = reads[j].node();
        TreeNode const* const read = reads[j].base() ? x->getLeft() : x;
        std::uint32_t const key = read->getValue();
        if (((changedKeys >> (key & 63)) & 1) == 0) continue;
        for (std::size_t k = 0; k < count; ++k) {
            Replaced const& u = *changes[k];
            if (j >= u.reads || u.node->getValue() != key) continue;
            if (readAgain(reads[j]) != reads[j].type()) return false;
            break;
        }
    }
    return true;
}

void TypeInference::inferTypesPass(TreeNode* first, int pass) {
    reachability_ = unreachedSource(context_);
    pass_ = pass;
    clearSteps();
    passList(first);
    run();
}

void TypeInference::traceChange(TreeNode const* node, DataType now) const { trace("settype", node, now, true); }

void TypeInference::run() {
    while (!stack_.empty()) {
        std::uintptr_t const step = stack_.back();
        stack_.pop_back();
        TreeNode* const x = reinterpret_cast<TreeNode*>(step & ~kOpMask);
        Op const op = static_cast<Op>(step & kOpMask);
        ahead_.step();
        switch (op) {
            case Op::PassList:
                // Only lists that are not empty are pushed.
                if (isUnreached(x)) break;
                if (tracing_) trace("linttype", x, -1, true);
                [[fallthrough]];
            case Op::ListNext: {
                TreeNode* const rest = passLeaves(x);
                // Links are tested for the null node before they are read.
                if (!rest->next.isNull()) {
                    TreeNode* const next = rest->getNext();
                    push(Op::ListNext, next);
                    ca::core::walk::prefetchNode(next);
                }
                visit(rest);
                break;
            }
            case Op::ForBody: {
                TreeNode* control = x->getLeft();
                giveType(control->getLeft(), control->getRight()->getDataType());
                if (!isNull(x->getRight())) passList(x->getRight());
                break;
            }
            case Op::Action:
                act(x);
                break;
            case Op::OperatorAction:
                writeType(x, binaryOperationType(x->getKind(), x->getLeft(), x->getRight()));
                break;
            case Op::OtherAction:
                action(x);
                break;
            case Op::AssignIdentifier: {
                TreeNode* target = x->getLeft();
                if (target->is(TKIND::LB)) target = target->getLeft();
                giveType(target, x->getRight()->getDataType());
                break;
            }
            case Op::AssignTargets: {
                Args const f = popArgs();
                assignTypesNow(x, f.aux != nullptr ? f.aux->getDataType() : f.type, f.count, f.passed);
                break;
            }
            case Op::BaseFromDefinition: {
                Args const f = popArgs();
                TreeNode* base = x->getLeft();
                DataType const t = isNull(base->getDefinition()) ? DT_STRUCT : readDefinition(x, true);
                assignTypesNow(base, t, 1, f.passed);
                break;
            }
            case Op::CellBase:
                // The base was passed over just now: its own target rule
                // would only walk it again (a nested brace target would
                // cost quadratic time), so it is marked passed.
                if (x->getLeft()->getDataType() != DT_STRING) assignTypesNow(x->getLeft(), DT_CELL, 1, true);
                break;
            case Op::SubscrBase: {
                Args const f = popArgs();
                TreeNode* base = x->getLeft();
                DataType const t = isNull(base->getDefinition()) ? f.type : readDefinition(x, true);
                assignTypesNow(base, t, 1, f.passed);
                break;
            }
            case Op::TypeCall:
                typeCallResults(x, popArgs().aux);
                break;
        }
    }
}

namespace {

// A node that visit takes as a leaf: its rule only, which makes no step.
inline bool isPlainLeaf(TreeNode const* x) {
    return x->left.isNull() && x->right.isNull() && !x->is(TKIND::FOR) && !x->is(TKIND::DOT) &&
           !x->is(TKIND::EQUALS);
}

}  // namespace

// The leaves at the head of a list, each with nothing after it to wait for,
// take their rules at once (a leaf's rule makes no step); returns the first
// node of the rest.
[[gnu::always_inline]] inline TreeNode* TypeInference::passLeaves(TreeNode* x) {
    while (isPlainLeaf(x) && !x->next.isNull()) {
        act(x);
        x = x->getNext();
    }
    return x;
}

[[gnu::always_inline]] inline void TypeInference::visit(TreeNode* x) {
    for (;;) {
        // The list that would be taken next.
        TreeNode* list;
        switch (x->getKind()) {
            case TKIND::FOR:
                push(Op::ForBody, x);
                list = x->getLeft()->getRight();
                break;
            case TKIND::DOT:
                list = x->getLeft();
                break;
            case TKIND::EQUALS:
                list = visitAssignment(x);
                break;
            default:
                if (x->left.isNull() && x->right.isNull()) {
                    act(x);  // a leaf: nothing to pass over first
                    return;
                }
                // The rule's step, taken straight to its rule; a node without
                // a rule needs none.
                if (auto const k = static_cast<unsigned>(x->getKind());
                    k < kActionSteps.size() && kActionSteps[k] != 0) {
                    static_assert(static_cast<unsigned>(Op::OtherAction) == static_cast<unsigned>(Op::Action) + 2);
                    push(static_cast<Op>(static_cast<unsigned>(Op::Action) + kActionSteps[k] - 1), x);
                }
                if (x->left.isNull()) {
                    list = x->getRight();
                } else if (x->right.isNull()) {
                    list = x->getLeft();
                } else if (TreeNode* const left = x->getLeft(); !tracing_ && isPlainLeaf(left) && left->next.isNull()) {
                    // A leaf operand is taken now, and the right list after it.
                    if (!isUnreached(left)) act(left);
                    list = x->getRight();
                } else {
                    passList(x->getRight());
                    list = left;
                }
                break;
        }
        if (isNull(list)) return;
        if (tracing_) {
            passList(list);
            return;
        }
        // It is passed over now, as its step would.
        if (isUnreached(list)) return;
        if (!list->next.isNull()) {
            TreeNode* const next = list->getNext();
            push(Op::ListNext, next);
            ca::core::walk::prefetchNode(next);
        }
        x = list;
    }
}

TreeNode* TypeInference::visitAssignment(TreeNode* x) {
    TreeNode* target = x->getLeft();
    TreeNode* value = x->getRight();
    if (target->is(TKIND::LB)) {
        TreeNode* first = target->getLeft();
        if (ca::core::countSiblings(first) > 1) {
            if (!value->is(TKIND::CALL)) return value;
            push(Op::TypeCall, first, {value});
            passList(value->getRight());
            return value->getLeft();
        }
        if (!isNull(first)) target = first;
    }
    if (isNull(value)) {
        assignTypesNow(target, DT_UNKNOWN, 1);
        return nullNode();
    }
    if (value->is(TKIND::CALL)) {
        push(Op::TypeCall, target, {value});
        if (isNull(value->getRight())) return value->getLeft();
        passList(value->getLeft());
        return value->getRight();
    }
    // One identifier target, the common case, needs no Args.
    if (!tracing_ && target->is(TKIND::ID)) push(Op::AssignIdentifier, x);
    else push(Op::AssignTargets, target, {value, 1});
    return value;
}

void TypeInference::assignTarget(TreeNode* x, DataType t, bool passed) {
    switch (x->getKind()) {
        case TKIND::ID:
            giveType(x, t);
            return;
        case TKIND::DOTLP:
            push(Op::BaseFromDefinition, x, {nullptr, 0, DT_UNKNOWN, passed});
            if (!passed) passList(x->getRight());
            return;
        case TKIND::DOT:
            push(Op::BaseFromDefinition, x, {nullptr, 0, DT_UNKNOWN, passed});
            return;
        case TKIND::CELL:
            push(Op::CellBase, x);
            if (passed) return;
            passList(x->getLeft());
            passList(x->getRight());
            return;
        case TKIND::SUBSCR:
            push(Op::SubscrBase, x, {nullptr, 0, t, passed});
            if (!passed && !isNull(x->getRight())) passList(x->getRight());
            return;
        case TKIND::CALL:
            giveType(x, t);
            return;
        case TKIND::ATBASE: {
            if (isNull(x->getRight())) throw FatalInternalException();
            DataType const declared = dataTypeOfClassName(x->getRight());
            assignTypes(x->getLeft(), t == DT_UNKNOWN || declared != DT_UNK ? declared : t, 1);
            return;
        }
        case TKIND::PROPTYPEDECL: {
            TreeNode* declaredClass = x->getRight()->getLeft();
            DataType const declared = dataTypeOfClassName(declaredClass);
            bool const useDeclared = !isNull(declaredClass) && (t == DT_UNKNOWN || declared != DT_UNK);
            assignTypes(x->getLeft()->getLeft(), useDeclared ? declared : t, 1);
            return;
        }
        default:
            return;
    }
}

void TypeInference::assignTypesNow(TreeNode* x, DataType t, std::uint32_t count, bool passed) {
    // One identifier or call, the common targets, takes the type at once.
    if (count == 1 && (x->is(TKIND::ID) || x->is(TKIND::CALL)) && !tracing_) {
        giveType(x, t);
        return;
    }
    if (count == 0 || isNull(x)) return;
    if (tracing_) trace("asgntype", x, count, true);
    if (!x->is(TKIND::CALL) && count > 1) push(Op::AssignTargets, x->getNext(), {nullptr, count - 1, t, false});
    assignTarget(x, t, passed);
}

// Its steps are the last of the rule that makes them, so the targets are
// typed at once where a step would be taken next.
void TypeInference::typeCallResults(TreeNode* targets, TreeNode* call) {
    if (!call->is(TKIND::CALL)) throw FatalInternalException();
    TreeNode* name = call->getLeft();
    TreeNode* a = call->getRight();
    bool const onCall = targets == call;
    // The counts are taken only by the rules that need them.
    auto const argumentCount = [a] { return ca::core::countSiblings(a); };
    auto const targetCount = [&] { return onCall ? 1 : ca::core::countSiblings(targets); };
    IdKey const f = name->getIdKey();
    if (f == IdKey::NO_MATCH) {
        assignTypesNow(targets, DT_UNK, targetCount());
        return;
    }
    if (DataType const c = dataTypeOfClassName(name); c != DT_UNK) {
        assignTypesNow(targets, c, 1);
        return;
    }
    KnownCall const known = knownCallRule(f);
    auto perTarget = [&](std::initializer_list<DataType> types) {
        std::uint32_t const nArgs = argumentCount();
        std::uint32_t const nOut = targetCount();
        std::array<TreeNode*, 5> nodes{};
        std::array<DataType, 5> given{};
        std::size_t n = 0;
        std::size_t const limit = onCall ? 1 : std::min<std::size_t>(nOut, types.size());
        TreeNode* t = targets;
        for (DataType type : types) {
            if (n == limit) break;
            nodes[n] = t;
            given[n] = nArgs == 0 ? DT_UNKNOWN : type;
            ++n;
            t = t->getNext();
        }
        // In target order: the first target is typed first.
        while (n > 0) {
            --n;
            assignTypes(nodes[n], given[n], 1);
        }
    };
    DataType const at = a->getDataType();
    switch (known.rule) {
        case CallRule::Other:
            assignTypesNow(targets, DT_UNK, 1);
            return;
        case CallRule::Give:
            assignTypesNow(targets, known.type, 1);
            return;
        case CallRule::GiveAll:
            assignTypesNow(targets, known.type, targetCount());
            return;
        case CallRule::Nothing:
            return;
        case CallRule::FirstArgument:
            if (argumentCount() > 0) assignTypesNow(targets, at, 1);
            return;
        case CallRule::Concatenate:
            if (argumentCount() > 0) assignTypesNow(targets, combineListTypes(a), 1);
            return;
        case CallRule::SpDiags:
            if (argumentCount() >= 3) assignTypesNow(targets, DT_SPARSE, 1);
            return;
        case CallRule::Eig:
            if (argumentCount() == 1 && at == DT_SPARSE && targetCount() < 2) assignTypesNow(targets, DT_SPARSE, 1);
            return;
        case CallRule::AccumArray:
            if (argumentCount() == 6 &&
                ca::core::knownConditionValue(ca::core::resolveAssignedValue(call->getCallArgument(6))) == 1)
                assignTypesNow(targets, DT_SPARSE, 1);
            return;
        case CallRule::Lu: {
            DataType const p = at != DT_SPARSE ? DT_FLINT : hasVectorOption(call, {2}) ? DT_FLINT : DT_SPARSE;
            perTarget({at, at, p, p, at});
            return;
        }
        case CallRule::Chol: {
            DataType const p = at != DT_SPARSE ? DT_FLINT : hasVectorOption(call, {2, 3}) ? DT_FLINT : DT_SPARSE;
            perTarget({at, DT_FLINT, p});
            return;
        }
        case CallRule::Ldl: {
            DataType const p = at != DT_SPARSE ? DT_FLINT : hasVectorOption(call, {2, 3}) ? DT_FLINT : DT_SPARSE;
            perTarget({at, at, p, at});
            return;
        }
    }
}

inline void TypeInference::act(TreeNode* x) {
    switch (ruleOf(x)) {
        case Rule::None:
            return;
        case Rule::Identifier:
            if (!x->definition.isNull()) giveType(x, readDefinition(x, false));
            if (x->getIdUse() == ca::core::idUse::CatchDef) giveType(x, DT_EXCEPTION);
            return;
        case Rule::Flint:
            giveType(x, DT_FLINT);
            return;
        case Rule::Double:
            giveType(x, DT_DOUBLE);
            return;
        case Rule::Operator:
            writeType(x, binaryOperationType(x->getKind(), x->getLeft(), x->getRight()));
            return;
        case Rule::Other:
            action(x);
            return;
    }
}

void TypeInference::action(TreeNode* x) {
    switch (x->getKind()) {
        case TKIND::IFHEAD:
        case TKIND::ELSEIF:
            typeGuardRule(x);
            return;
        case TKIND::LB: {
            for (TreeNode* row = x->getLeft(); !isNull(row); row = row->getNext()) {
                if (!row->is(TKIND::ROW)) throw FatalInternalException();
                if (!isNull(row->getLeft())) giveType(row, combineListTypes(row->getLeft()));
            }
            if (!isNull(x->getLeft())) giveType(x, combineListTypes(x->getLeft()));
            return;
        }
        case TKIND::LC:
            giveType(x, DT_CELL);
            return;
        case TKIND::COLON: {
            TreeNode* l = x->getLeft();
            if (isNull(l)) return;
            if (l->is(TKIND::COLON)) {
                if (l->getRight()->getDataType() == DT_DOUBLE) giveType(x, DT_DOUBLE);
                else if (l->getRight()->getDataType() == DT_FLINT && l->getLeft()->getDataType() == DT_FLINT)
                    giveType(x, DT_FLINT);
            } else {
                giveType(x, l->getDataType());
            }
            return;
        }
        case TKIND::NOT:
        case TKIND::UMINUS:
        case TKIND::UPLUS: {
            DataType const t = x->getLeft()->getDataType();
            if (t == DT_CODISTRIBUTED || t == DT_DISTRIBUTED || t == DT_SPARSE) writeType(x, t);
            return;
        }
        case TKIND::INT:
            giveType(x, DT_FLINT);
            return;
        case TKIND::DOUBLE:
            giveType(x, DT_DOUBLE);
            return;
        case TKIND::HEX:
        case TKIND::BINARY: {
            auto const value = ca::core::detail::radixLiteralValue(x->is(TKIND::HEX), x->getText());
            if (value) giveType(x, dataTypeOfNumericValue(*value));
            return;
        }
        case TKIND::SUBSCR: {
            TreeNode* base = x->getLeft();
            giveType(x, base->is(TKIND::DOT) ? dottedConstructorType(base) : base->getDataType());
            return;
        }
        case TKIND::CALL:
            typeCallResults(x, x);
            return;
        case TKIND::CHARVECTOR:
        case TKIND::STRING:
            if (x->getValue() == 0) {
                giveType(x, x->is(TKIND::STRING) ? DT_STRING : DT_CHAR);
                return;
            }
            [[fallthrough]];
        case TKIND::ID:
            if (!x->definition.isNull()) giveType(x, readDefinition(x, false));
            if (x->getIdUse() == ca::core::idUse::CatchDef) giveType(x, DT_EXCEPTION);
            return;
        default:
            if (isTypedBinaryOperator(x->getKind()))
                writeType(x, binaryOperationType(x->getKind(), x->getLeft(), x->getRight()));
            return;
    }
}

void TypeInference::typeGuardRule(TreeNode* clause) {
    TypeGuard const g = conditionTypeGuard(clause->getLeft());
    if (g.symbol == 0 || g.type == DT_UNKNOWN) return;
    TreeNode* body = clause->getRight();
    TreeNode* otherwise = clause->getNext()->is(TKIND::ELSE) ? clause->getNext() : nullNode();
    // A guard types uses that were read already in this pass.
    struct NoteLate {
        TypeInference& t;
        std::uint64_t before;
        ~NoteLate() {
            if (t.changes_ != before) t.guardChange_ = true;
        }
    } const noteLate{*this, changes_};
    if (g.polarity == 1) {
        typeGuardedUses(body, g.symbol, g.type);
        if (!isNull(otherwise)) typeGuardedUses(otherwise, g.symbol, DT_UNK);
    } else if (g.polarity == 0) {
        if (!isNull(otherwise)) typeGuardedUses(otherwise, g.symbol, g.type);
        typeGuardedUses(body, g.symbol, DT_UNK);
    }
}

void TypeInference::typeGuardedUses(TreeNode* first, std::uint32_t symbol, DataType type) {
    // Each entry is the rest of a list; a definition of the symbol ends the
    // list it stands in.
    guardStack_.clear();
    guardStack_.push_back(first);
    while (!guardStack_.empty()) {
        TreeNode* x = guardStack_.back();
        guardStack_.pop_back();
        if (isNull(x)) continue;
        if (x->is(TKIND::ID) && x->getValue() == symbol) {
            auto const use = x->getIdUse();
            if (use == ca::core::idUse::VarAsg || use == ca::core::idUse::VarFor ||
                use == ca::core::idUse::CatchDef)
                continue;
            giveType(x, type);
        }
        guardStack_.push_back(x->getNext());
        if (!isNull(x->getRight())) guardStack_.push_back(x->getRight());
        if (!isNull(x->getLeft())) guardStack_.push_back(x->getLeft());
    }
}

void TypeInference::trace(char const* label, const TreeNode* node, std::int64_t extra, bool withType) const {
    ca::core::WideStream s;
    s << u"*** [";
    for (char c : std::to_string(pass_)) s << static_cast<char16_t>(c);
    s << u"] ";
    for (char const* c = label; *c != 0; ++c) s << static_cast<char16_t>(*c);
    s << u' ';
    ca::core::printNodeRef(s, node);
    s << u' ';
    ca::core::printNodeText(s, node);
    if (withType) s << u' ' << node->getDataType();
    if (extra >= 0) {
        bool const isSet = label[0] == 's';
        s << (isSet ? u" => " : u", ");
        if (isSet) s << static_cast<DataType>(extra);
        else
            for (char c : std::to_string(extra)) s << static_cast<char16_t>(c);
    }
    ca::core::traceText(ca::core::narrow(s.str()));
}

}  // namespace ca::types
