// Final numbering of the core nodes on an explicit stack.
#include "driver/NodeNumbering.hpp"

#include "core/Prefetch.hpp"
#include "platform/base/Exception.hpp"

namespace ca::driver {

using ca::core::isNull;
using ca::core::prefetchNode;
using ca::core::StreamAhead;
using ca::core::TreeNode;

namespace {
constexpr std::uint32_t kTaken = 0xffffffffu;
// The room of a statement whose nodes a stage leaves in cache.
constexpr std::uintptr_t kCachedStatementBytes = 256 * 1024;
// Marks a stack entry that came from a definition link (nodes are aligned).
constexpr std::uintptr_t kDefinitionMark = 1;
static_assert(alignof(TreeNode) > kDefinitionMark);

}  // namespace

void NodeNumbering::number(TreeNode* root) {
    begin();
    numberFrom(root);
    finish();
}

void NodeNumbering::begin() {
    if (nodeCount != 0 || joinCount != 0) throw ca::utils::FatalInternalException();
    table.clear();  // keeps a reserved capacity
    joins_.clear();
    numbered_ = 0;
}

void NodeNumbering::finish() {
    // JOIN nodes follow the ordinary ones, in the order first reached.
    nodeCount = numbered_;
    joinCount = static_cast<std::uint32_t>(joins_.size());
    for (TreeNode* j : joins_) {
        j->serial = nodeCount++;
        if (!kept) table.push_back(j);
    }
    joins_.clear();
}

// One pre-order walk: node, left subtree, right subtree, a JOIN reached
// through the definition link, then the next sibling. The use-definition
// stage gives every new JOIN node a non-zero number; a JOIN node is taken
// the first time it is reached and marked so that it is taken once. The
// stack holds the chains still to walk, the next one last. With Ahead, a
// definition link goes on the stack marked, before its kind is read: the
// node is asked for at once and its kind read when it is taken, which costs
// no wait. Without Ahead the walk asks for no line: the nodes are in cache
// already, and a definition's kind is read when its link is met.
template <bool Ahead>
void NodeNumbering::walk(TreeNode* node, ca::core::NodeLink stop) {
    // The stack lives in stack_, its top in locals, so that a push costs no
    // reload of the vector's ends.
    if (stack_.size() < 64) stack_.resize(64);
    std::uintptr_t* base = stack_.data();
    std::uintptr_t* top = base;
    // Room for the three entries a node may push, made before it pushes.
    std::uintptr_t* roomEnd = base + stack_.size() - 3;
    auto makeRoom = [&] {
        if (top > roomEnd) [[unlikely]] {
            std::size_t const used = static_cast<std::size_t>(top - base);
            stack_.resize(stack_.size() * 2);
            base = stack_.data();
            top = base + used;
            roomEnd = base + stack_.size() - 3;
        }
    };
    auto push = [&](std::uintptr_t entry) { *top++ = entry; };
    [[maybe_unused]] StreamAhead stream;
    // Kept in a local: a store to a node's number could be one to a member.
    std::uint32_t numbered = numbered_;
    static constexpr std::array<bool, ca::core::kKindCount> kAllKinds = [] {
        std::array<bool, ca::core::kKindCount> all{};
        all.fill(true);
        return all;
    }();
    std::array<bool, ca::core::kKindCount> const* const keptKinds = kept ? kept : &kAllKinds;
    // x is a node of the walk at the top of the loop, never the null node:
    // a chain that ends goes to the stack for the next one.
    TreeNode* x = node;
    if (isNull(x)) goto pop;
    for (;;) {
        {
            ca::core::NodeLink const next = x->next;
            ca::core::NodeLink const right = x->right;
            if constexpr (Ahead) stream.visit(x);
            if (x->is(TKIND::JOIN)) {
                if (x->serial == kTaken) {
                    if (next.isNull()) goto pop;
                    x = next.get();
                    continue;
                }
                if (x->serial == 0) {
                    numbered_ = numbered;
                    throw ca::utils::FatalInternalException();
                }
                x->serial = kTaken;
                joins_.push_back(x);
                makeRoom();
                if (!next.isNull()) push(reinterpret_cast<std::uintptr_t>(next.get()));
                if (right->is(TKIND::JOIN)) push(reinterpret_cast<std::uintptr_t>(right.get()));
                if (!x->getLeft()->is(TKIND::JOIN)) goto pop;
                x = x->getLeft();
                continue;
            }
            x->serial = numbered++;
            if ((*keptKinds)[ca::core::kindIndex(x->getKind())]) table.push_back(x);
            // The first of the left chain, the right chain, the definition
            // and the next sibling is walked at once, the others pushed.
            // Below the top chain no next link can be stop: it is a node of
            // the top chain.
            ca::core::NodeLink const left = x->left;
            ca::core::NodeLink const definitionLink = x->definition;
            bool const hasNext = !next.isNull() && !(next == stop);
            // A definition that is no JOIN node leads nowhere: left out
            // when its kind is known.
            TreeNode* definition = ca::core::nullNode();
            std::uintptr_t definitionEntry = 0;
            if (!definitionLink.isNull()) {
                TreeNode* const d = definitionLink.get();
                if constexpr (Ahead) {
                    prefetchNode(d);
                    definitionEntry = reinterpret_cast<std::uintptr_t>(d) | kDefinitionMark;
                } else if (d->is(TKIND::JOIN)) {
                    definition = d;
                    definitionEntry = reinterpret_cast<std::uintptr_t>(d);
                }
            }
            if (!left.isNull() || !right.isNull() || definitionEntry != 0) {
                makeRoom();
                if (hasNext) push(reinterpret_cast<std::uintptr_t>(next.get()));
                if (!left.isNull() || !right.isNull()) {
                    if (definitionEntry != 0) push(definitionEntry);
                    if (left.isNull()) {
                        x = right.get();
                    } else {
                        if (!right.isNull()) push(reinterpret_cast<std::uintptr_t>(right.get()));
                        x = left.get();
                    }
                    continue;
                }
                if constexpr (Ahead) {
                    push(definitionEntry);
                    goto pop;
                } else {
                    x = definition;
                    continue;
                }
            }
            if (hasNext) {
                x = next.get();
                continue;
            }
        }
    pop:
        for (;;) {
            if (top == base) goto done;
            std::uintptr_t const entry = *--top;
            x = reinterpret_cast<TreeNode*>(entry & ~kDefinitionMark);
            // The walk writes only numbers, so a kind read now is the kind
            // the node had when its link was met.
            if ((entry & kDefinitionMark) == 0 || x->is(TKIND::JOIN)) break;
        }
    }
done:
    numbered_ = numbered;
}

void NodeNumbering::numberStatement(TreeNode* statement) {
    // A top-level function's nodes lie between it and the next statement. A
    // stage has just walked them; when they are more than a cache holds, or
    // their room is not known, they are brought in again.
    auto const at = reinterpret_cast<std::uintptr_t>(statement);
    auto const end = reinterpret_cast<std::uintptr_t>(statement->getNext());
    if (end > at && end - at <= kCachedStatementBytes)
        walk<false>(statement, statement->next);
    else
        walk<true>(statement, statement->next);
}

std::uint32_t NodeNumbering::numberApart(TreeNode* statement, std::uint32_t first) {
    numbered_ = first;
    numberStatement(statement);
    return numbered_ - first;
}

void NodeNumbering::append(std::uint32_t ordinary, std::span<TreeNode* const> listed,
                           std::span<TreeNode* const> joins) {
    numbered_ += ordinary;
    table.insert(table.end(), listed.begin(), listed.end());
    joins_.insert(joins_.end(), joins.begin(), joins.end());
}

template void NodeNumbering::walk<true>(TreeNode* node, ca::core::NodeLink stop);
template void NodeNumbering::walk<false>(TreeNode* node, ca::core::NodeLink stop);

}  // namespace ca::driver
