// Filling the code lookup: the pre-order walk of the tree, the pass over the
// symbol records, and the trace of each node on channel 8.
#include "rulesystem/CodeLookupImpl.hpp"

#include <array>
#include <string>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "core/Accessors.hpp"
#include "core/Loggers.hpp"
#include "core/TreeUtils.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "platform/base/Text.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

constexpr std::uint32_t kLookupTraceChannel = 8;

bool isAbsent(const TreeNode* n) { return n == nullptr || n->isNull(); }

// The kinds of node that the lists hold.
constexpr auto kListedKinds = [] {
    std::array<bool, ca::core::kKindCount> k{};
    for (TKIND t : {TKIND::CALL, TKIND::DCALL, TKIND::CLASSDEF, TKIND::DOT, TKIND::FUNCTION, TKIND::PROTO})
        k[ca::core::kindIndex(t)] = true;
    return k;
}();

inline bool isListedKind(TKIND kind) {
    unsigned const k = ca::core::kindIndex(kind);
    return k < kListedKinds.size() && kListedKinds[k];
}

inline bool isListedKind(const TreeNode* node) { return isListedKind(node->getKind()); }

// The walk knows each node's kind, so it reads the links the accessors
// would check: a call's name is its left, a DOT's field its right, and a
// DOT is outermost when no DOT holds it above its CELL and SUBSCR links.
const TreeNode* calledName(const TreeNode* call) { return call->getLeft(); }
const TreeNode* fieldName(const TreeNode* dot) { return dot->getRight(); }
bool isOutermost(const TreeNode* dot) {
    const TreeNode* p = dot->getParent();
    while (p->getKind() == TKIND::CELL || p->getKind() == TKIND::SUBSCR) p = p->getParent();
    return p->isNull() || p->getKind() != TKIND::DOT;
}

// The trace line of a node.
[[gnu::noinline]] void writeTrace(foundation::log::basic_diagnostic_logger& logger, const TreeNode* node) {
    std::string const line = "tree node: num=" + std::to_string(node->getSerial()) +
                             " pos=" + std::to_string(node->getPos()) + " kind='" +
                             ca::text::toUtf8(ca::core::nodeKindDisplayText(node->getKind())) + "' text='" +
                             ca::text::toUtf8(node->getText().view()) + "'";
    logger.write(kLookupTraceChannel, line);
}

// One trace line per call; with the channel off it costs one bit test.
inline void traceNode(foundation::log::basic_diagnostic_logger& logger, const TreeNode* node) {
    if (logger.isEnabled(kLookupTraceChannel)) writeTrace(logger, node);
}

}  // namespace

CodeLookupImpl::CodeLookupImpl(const TreeNode* root, const ca::core::SymbolTable* symbols,
                               std::shared_ptr<ca::context::ContextAnalysis> contexts,
                               std::shared_ptr<ca::vcos::VcosAnalysis> vcos, ca::core::ParamNameList params,
                               const ca::vcos::VcosAnalyzer* analyzer)
    : CodeLookupImpl(root, symbols, std::move(contexts), std::move(vcos), std::move(params), analyzer, {}) {}

CodeLookupImpl::CodeLookupImpl(const TreeNode* root, const ca::core::SymbolTable* symbols,
                               std::shared_ptr<ca::context::ContextAnalysis> contexts,
                               std::shared_ptr<ca::vcos::VcosAnalysis> vcos, ca::core::ParamNameList params,
                               const ca::vcos::VcosAnalyzer* analyzer, std::span<TreeNode* const> preorder)
    : root_(root),
      symbols_(symbols),
      preorder_(preorder),
      params_(std::move(params)),
      contexts_(std::move(contexts)),
      vcos_(std::move(vcos)),
      analyzer_(analyzer) {
    if (tracesNodes()) {
        indexTreeLists();
        indexSymbols();
    }
}

bool CodeLookupImpl::listsKind(TKIND kind) { return isListedKind(kind); }

bool CodeLookupImpl::tracesNodes() { return ca::globals::rulesystemLogger().isEnabled(kLookupTraceChannel); }

void CodeLookupImpl::indexTreeLists() const {
    treeIndexed_ = true;
    bool const traced = ca::globals::rulesystemLogger().isEnabled(kLookupTraceChannel);
    if (preorder_.empty()) {
        if (traced) indexTree<true>();
        else indexTree<false>();
    } else {
        if (traced) indexNodes<true>(preorder_);
        else indexNodes<false>(preorder_);
    }
    calls_.finish();
    fields_.finish();
    if (symbols_ != nullptr && !symbols_->getRecords().empty()) occupancy_.addSymbolIdentifier();
}

// Traces a node and appends it to the lists it belongs to.
template <bool Traced>
inline void CodeLookupImpl::indexNode(foundation::log::basic_diagnostic_logger& logger, const TreeNode* node) const {
    if constexpr (Traced) traceNode(logger, node);
    switch (node->getKind()) {
    case TKIND::CALL:
    case TKIND::DCALL: {
        auto const key = calledName(node)->getIdKey();
        if (key != ca::core::IdKey::NO_MATCH) {
            calls_.append(key, node);
            occupancy_.addCall(key);
            if constexpr (Traced) traceNode(logger, node);
        }
        break;
    }
    case TKIND::CLASSDEF:
        classdefs_.append(node);
        occupancy_.addClassdef();
        if constexpr (Traced) traceNode(logger, node);
        break;
    case TKIND::DOT:
        if (isOutermost(node)) {
            auto const key = fieldName(node)->getIdKey();
            if (key != ca::core::IdKey::NO_MATCH) {
                fields_.append(key, node);
                occupancy_.addFieldReference(key);
                if constexpr (Traced) traceNode(logger, node);
            }
        }
        break;
    case TKIND::FUNCTION:
    case TKIND::PROTO:
        functions_.append(node);
        occupancy_.addFunction();
        if constexpr (Traced) traceNode(logger, node);
        break;
    default:
        break;
    }
}

// Pre-order: a node, its whole left subtree, its whole right subtree, then
// its next sibling. The pending links wait on a stack of their own, so the
// depth of the tree never reaches the thread's stack; a small tree's fit in
// its first part, which needs no allocation.
template <bool Traced>
void CodeLookupImpl::indexTree() const {
    if (isAbsent(root_)) return;
    auto& logger = ca::globals::rulesystemLogger();
    boost::container::small_vector<const TreeNode*, 32> pending{root_};
    while (!pending.empty()) {
        const TreeNode* node = pending.back();
        pending.pop_back();
        indexNode<Traced>(logger, node);
        // The walk waits on memory, not on its own work: ask for the nodes
        // it reaches soon before they are needed.
        const TreeNode* const links[] = {node->getNext(), node->getRight(), node->getLeft()};
        for (const TreeNode* link : links) {
            if (isAbsent(link)) continue;
            ca::core::walk::prefetchNode(link);
            pending.push_back(link);
        }
    }
}

template <bool Traced>
void CodeLookupImpl::indexNodes(std::span<TreeNode* const> preorder) const {
    auto& logger = ca::globals::rulesystemLogger();
    // A small tree is still in the cache from the analyses; a large one is
    // read ahead: the nodes first, then, once they are in, the nodes their
    // links lead to (a call's name, a DOT's field and holder). Asked for
    // here: a helper that only prefetches is taken for one without effect,
    // and its calls are dropped.
    constexpr std::size_t kAhead = 16;
    constexpr std::size_t kLinksAhead = 8;
    constexpr std::size_t kReadAheadFrom = 4096;
    std::size_t const n = preorder.size();
    std::size_t i = 0;
    if (n >= kReadAheadFrom)
        for (; i + kAhead < n; ++i) {
            ca::core::walk::prefetchNode(preorder[i + kAhead]);
            const TreeNode* const linked = preorder[i + kLinksAhead];
            ca::core::walk::prefetchNode(linked->getLeft());
            ca::core::walk::prefetchNode(linked->getRight());
            ca::core::walk::prefetchNode(linked->getParent());
            indexNode<Traced>(logger, preorder[i]);
        }
    for (; i < n; ++i) {
        const TreeNode* const node = preorder[i];
        // Untraced, the nodes of no list are passed over at once.
        if constexpr (!Traced)
            if (!isListedKind(node)) continue;
        indexNode<Traced>(logger, node);
    }
}

// For each record, in index order, the first ID node of its occurrences.
void CodeLookupImpl::indexSymbols() const {
    symbolsIndexed_ = true;
    if (symbols_ == nullptr) return;
    auto& logger = ca::globals::rulesystemLogger();
    auto const records = symbols_->getRecords();
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i + kAhead < records.size()) ca::core::walk::prefetchNode(records[i + kAhead].head);
        for (const TreeNode* n = records[i].head; !isAbsent(n); n = n->getNextOccurrence()) {
            if (n->getKind() == TKIND::ID) {
                identifiers_.append(n);
                traceNode(logger, n);
                break;
            }
        }
    }
}

}  // namespace ca::rulesystem
