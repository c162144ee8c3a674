// Type inference on the core tree: typing passes over the whole file until
// no node's type changes, at most 100 of them, then ITERS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "analyses/flow/TypeRules.hpp"
#include "core/NodeEnums.hpp"
#include "core/NodeLink.hpp"
#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}
namespace ca::reachability {
class ReachabilityAnalysis;
}

namespace ca::types {

using ca::core::DataType;
using ca::core::TreeNode;

// What a condition tells about one variable: its symbol (0 for no guard),
// the type and the polarity (1 true in the body, 0 true in the else, 2 none).
struct TypeGuard {
    std::uint32_t symbol = 0;
    DataType type = ca::core::DT_UNKNOWN;
    std::uint32_t polarity = 2;
};

// Type of a call through a dotted name (D must be a DOT).
DataType dottedConstructorType(const TreeNode* dot);
// The type test of a condition.
TypeGuard conditionTypeGuard(const TreeNode* condition);
// The type that reaches a use from a definition or JOIN node; 21 for none.
DataType definitionDataType(const TreeNode* definition, bool useInSpmd);
// Whether the argument at one of the positions (from 1), or the value
// assigned to it, is the text "vector".
bool hasVectorOption(const TreeNode* call, std::initializer_list<std::uint32_t> positions);

class TypeInference {
public:
    explicit TypeInference(ca::stage::StageContext& context);
    ~TypeInference();
    TypeInference(TypeInference const&) = delete;
    TypeInference& operator=(TypeInference const&) = delete;

    // All passes over the top-level list; ITERS when pass 100 still changed.
    // Returns the number of passes made.
    int inferTypes(TreeNode* root);
    // One pass over the list and everything below it.
    void inferTypesPass(TreeNode* first, int pass);
    // The update rule; an effective change is noted in the engine.
    void setType(TreeNode* node, DataType type);
    // Files of `length` characters or more settle their parts on every core
    // (when the process may use more than one).
    void settleOnAllCoresFrom(std::uint32_t length) { allCoresLength_ = length; }

    static constexpr int kMaxPasses = 100;
    // Files of this many characters or more settle their parts on every
    // core, the size from which the scan has a thread of its own.
    static constexpr std::uint32_t kAllCoresLength = std::uint32_t{1} << 18;

private:
    // The steps from AssignTargets on carry Args.
    enum class Op : std::uint8_t {
        PassList,
        ListNext,
        ForBody,
        Action,          // the node's rule
        OperatorAction,  // the operator rule
        OtherAction,     // a rule taken by action()
        CellBase,
        AssignIdentifier,  // node: the EQUALS of one identifier target
        AssignTargets,  // node: list, type (or the type of aux), count
        BaseFromDefinition,
        SubscrBase,
        TypeCall,  // node: targets, aux: the CALL
    };
    struct Args {
        TreeNode* aux = nullptr;
        std::uint32_t count = 0;
        DataType type = ca::core::DT_UNKNOWN;
        bool passed = false;  // the target's subtree was just passed over
    };
    // A step is the node's address with the operation in its low bits
    // (nodes are 64-byte aligned); its Args, if any, are on args_.
    static constexpr std::uintptr_t kOpMask = 15;
    static_assert(alignof(TreeNode) > kOpMask && static_cast<unsigned>(Op::TypeCall) <= kOpMask);
    void push(Op op, TreeNode* node) {
        stack_.push_back(reinterpret_cast<std::uintptr_t>(node) | static_cast<std::uintptr_t>(op));
    }
    void push(Op op, TreeNode* node, Args const& args) {
        args_.push_back(args);
        push(op, node);
    }
    Args popArgs() {
        Args const a = args_.back();
        args_.pop_back();
        return a;
    }
    void clearSteps() {
        stack_.clear();
        args_.clear();
    }

    // The first node changed by the last allowed pass, with the place of its
    // top-level statement in the file.
    struct LastPassChange {
        TreeNode* node = ca::core::nullNode();
        std::size_t at = SIZE_MAX;
    };
    // Parts taken at once by a worker: about this many takes per worker,
    // and at most kMaxChunk parts a take.
    static constexpr std::size_t kChunksPerWorker = 8;
    static constexpr std::size_t kMaxChunk = 16;
    // A pass made statement by statement gives way to a walk in full once it
    // has gone through this many reads and walked again more than one in
    // kWalkedShare of them.
    static constexpr std::size_t kLeastReadsToWeigh = 256;
    static constexpr std::size_t kWalkedShare = 4;
    // A definition type a pass read, by the node whose rule read it (the
    // base of a target when base is set). 8 bytes, as a script part's reads
    // are many: nodes are 64-byte aligned, so the type and the flag fit in
    // the low bits of the node's address.
    class Read {
    public:
        Read(TreeNode* node, DataType type, bool base)
            : bits_(reinterpret_cast<std::uintptr_t>(node) | std::uintptr_t{type} << 1 | std::uintptr_t{base}) {}
        TreeNode* node() const { return reinterpret_cast<TreeNode*>(bits_ & ~kLow); }
        DataType type() const { return static_cast<DataType>((bits_ & kLow) >> 1); }
        bool base() const { return (bits_ & 1) != 0; }

    private:
        static constexpr std::uintptr_t kLow = 63;
        static_assert(alignof(TreeNode) > kLow && ca::core::kDataTypeCount <= 32);
        std::uintptr_t bits_;
    };
    static_assert(sizeof(Read) == 8);

    // setType, inline in the rules.
    void giveType(TreeNode* node, DataType type);
    void changeType(TreeNode* node, DataType now);
    int inferTypesByPart(TreeNode* root);
    // As inferTypesByPart, with the parts settled on every core at once: a
    // part writes types only inside it, and the results are combined as the
    // loop over the parts in order combines them.
    int inferTypesByPartOnAllCores(TreeNode* root);
    // The ITERS message and the pass count, from the combined results.
    int finishParts(int passes, LastPassChange const& late);
    // The type that reaches x (base: its base) from its definition.
    DataType readDefinition(TreeNode* x, bool base);
    // Notes the read when the pass tracks its reads; returns t.
    [[gnu::noinline]] DataType noteRead(TreeNode* x, DataType t, bool base);
    // Following: the top-level node after the part's last statement.
    int settlePart(std::span<TreeNode* const> part, std::span<std::size_t const> at, TreeNode const* following,
                   LastPassChange& late);
    // One pass over the part; first: where its first change was made.
    void walkPart(std::span<TreeNode* const> part, TreeNode const* following, std::size_t& first);
    // Makes the next pass from the last one's reads; false, with every type
    // as it was, when the pass is to be walked in full.
    bool nextPassByStatements();
    // After a pass made statement by statement that changed types: whether
    // the next pass would read every definition type as this one did, so
    // that it would change nothing.
    bool nextPassRepeats() const;
    DataType readAgain(Read const& r) const;
    void writeType(TreeNode* node, DataType type) {
        if (remaking_ && node->dataType != type) [[unlikely]]
            keepForUndo(node);
        node->dataType = type;
    }
    [[gnu::noinline]] void keepForUndo(TreeNode* node) {
        undo_.push_back({node, node->dataType, readsInPlace_ != SIZE_MAX ? readsInPlace_ : nextReads_.size()});
    }
    void run();
    void visit(TreeNode* x);
    TreeNode* passLeaves(TreeNode* x);
    // Returns the list to take next, as visit does.
    TreeNode* visitAssignment(TreeNode* x);
    // The node's own rule: the common ones inline, the rest by action.
    void act(TreeNode* x);
    void action(TreeNode* x);
    void assignTarget(TreeNode* x, DataType t, bool passed);
    void typeCallResults(TreeNode* targets, TreeNode* call);
    void typeGuardRule(TreeNode* clause);
    void typeGuardedUses(TreeNode* first, std::uint32_t symbol, DataType type);
    void assignTypes(TreeNode* targets, DataType type, std::uint32_t count, bool passed = false) {
        push(Op::AssignTargets, targets, {nullptr, count, type, passed});
    }
    // What the step assignTypes makes does, at once: for a step that would
    // be taken next. Its target rule only makes steps, so it nests no deeper.
    void assignTypesNow(TreeNode* targets, DataType type, std::uint32_t count, bool passed = false);
    // An empty list needs no step.
    void passList(TreeNode* first) {
        if (ca::core::isNull(first)) return;
        ca::core::walk::prefetchNode(first);
        push(Op::PassList, first);
    }
    bool inSpmd(const TreeNode* n) const { return n->getContext().test(ca::core::CX_SPMD); }
    bool isUnreached(TreeNode const* n) const;
    void trace(char const* label, const TreeNode* node, std::int64_t extra, bool withType) const;
    [[gnu::noinline]] void traceChange(TreeNode const* node, DataType now) const;

    // Brings the next top-level statement's nodes into cache while one is
    // walked. The pool lays a statement's nodes out together, between its
    // neighbours' nodes, so a sweep over the addresses from the current
    // statement to the one after the next covers them, two lines a step. The
    // sweep only goes forward and is cut at kLines lines a statement.
    class AddressSweep {
    public:
        static constexpr std::uintptr_t kLines = 4096;
        void start(TreeNode const* current, TreeNode const* next);
        void step() {
            if (at_ >= end_) return;
            __builtin_prefetch(reinterpret_cast<void const*>(at_));
            __builtin_prefetch(reinterpret_cast<void const*>(at_ + 64));
            at_ += 128;
        }

    private:
        std::uintptr_t at_ = 0;
        std::uintptr_t end_ = 0;
    };

    ca::stage::StageContext& context_;
    // Where the first change of a pass is noted: the engine's, or the own
    // one of a part worker.
    TreeNode** lastChange_;
    TreeNode* ownChange_ = ca::core::nullNode();
    // The file's reachability, taken as the passes or a pass start.
    ca::reachability::ReachabilityAnalysis const* reachability_ = nullptr;
    std::vector<std::uintptr_t> stack_;
    std::vector<Args> args_;
    AddressSweep ahead_;
    // While parts settle: the definition types read in this pass, in the
    // order they were read, and whether a guard changed a type (it may type
    // uses read already).
    bool tracking_ = false;
    bool guardChange_ = false;
    std::uint64_t changes_ = 0;
    std::vector<Read> reads_;
    // While a pass is made statement by statement: the reads it makes, and
    // the types it replaced, to go back when it must be walked in full.
    bool remaking_ = false;
    std::vector<Read> nextReads_;
    // A type a pass made statement by statement replaced, with the number
    // of the pass's reads made before it.
    struct Replaced {
        TreeNode* node;
        DataType type;
        std::size_t reads;
    };
    std::vector<Replaced> undo_;
    // The pass's reads made so far while they are taken over in place.
    std::size_t readsInPlace_ = SIZE_MAX;
    // The last pass was made statement by statement and the next one would
    // repeat it.
    bool repeats_ = false;
    std::vector<TreeNode*> guardStack_;
    // The script statements of the file, with their places in it.
    std::vector<TreeNode*> script_;
    std::vector<std::size_t> scriptAt_;
    // The rooms of the vectors above, kept per thread from one file to the
    // next: an object takes them when made and gives them back, emptied,
    // when destroyed. Larger rooms are freed.
    struct Rooms;
    static Rooms& spareRooms();
    static constexpr std::size_t kKeptRoomBytes = std::size_t{16} << 10;
    int pass_ = 0;
    std::uint32_t allCoresLength_ = kAllCoresLength;
    bool tracing_;
};

}  // namespace ca::types
