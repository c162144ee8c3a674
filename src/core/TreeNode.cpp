#include "core/TreeNode.hpp"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace ca::core {

namespace detail {
// Constant-initialised: valid before any code runs.
constinit TreeNode nullNodeObject{TreeNode::SelfLinked{}};

namespace {
// Alternate texts keyed by node address, long texts by their field's
// address. An entry counts only while its node says it has one; a node made
// at the same address starts without. One table for the process, so a tree
// built on one thread reads the same on any other.
using AlternateTexts = std::unordered_map<const void*, ca::utils::StringReference>;
// Set once the table is destroyed, so a pool taken apart later (during
// exit) does not reach it.
std::atomic<bool> tableGone{false};
struct Table {
    std::shared_mutex lock;
    AlternateTexts texts;
    ~Table() { tableGone.store(true, std::memory_order_relaxed); }
};
Table table;

ca::utils::StringReference find(const void* at) {
    if (tableGone.load(std::memory_order_relaxed)) return noText;
    std::shared_lock guard(table.lock);
    const auto it = table.texts.find(at);
    return it != table.texts.end() ? it->second : noText;
}

void store(const void* at, ca::utils::StringReference s) {
    if (tableGone.load(std::memory_order_relaxed)) return;
    std::unique_lock guard(table.lock);
    table.texts[at] = s;
}
}  // namespace

ca::utils::StringReference alternateTextOf(const TreeNode* n) { return find(n); }

void storeAlternateText(const TreeNode* n, ca::utils::StringReference s) { store(n, s); }

ca::utils::StringReference longTextOf(const NodeText* at) { return find(at); }

void storeLongText(const NodeText* at, ca::utils::StringReference s) { store(at, s); }

void forgetLongText(const NodeText* at) {
    if (tableGone.load(std::memory_order_relaxed)) return;
    std::unique_lock guard(table.lock);
    table.texts.erase(at);
}

void forgetAlternateTexts(const void* begin, const void* end) {
    if (tableGone.load(std::memory_order_relaxed)) return;
    std::unique_lock guard(table.lock);
    if (table.texts.empty()) return;
    const auto lo = reinterpret_cast<std::uintptr_t>(begin);
    const auto hi = reinterpret_cast<std::uintptr_t>(end);
    std::erase_if(table.texts, [lo, hi](const auto& e) {
        const auto at = reinterpret_cast<std::uintptr_t>(e.first);
        return at >= lo && at < hi;
    });
}
}  // namespace detail

TreeNode* TreeNode::getEnclosingLoop() const {
    for (TreeNode* p = parent; !p->isNull() && p != this; p = p->parent) {
        if (p->kind == TKIND::WHILE || p->kind == TKIND::FOR || p->kind == TKIND::PARFOR) return p;
    }
    return nullNode();
}

TreeNode* TreeNode::getCallArgument(std::uint32_t n) const {
    if (kind != TKIND::CALL && kind != TKIND::DCALL) return nullNode();
    TreeNode* a = right;
    for (std::uint32_t i = 1; i < n && !a->isNull(); ++i) a = a->next;
    return a;
}

TreeNode* TreeNode::getLastLeftDescendant() const {
    const TreeNode* n = this;
    while (!n->left->isNull()) n = n->left;
    return const_cast<TreeNode*>(n);
}

TreeNode* TreeNode::getLastRightDescendant() const {
    const TreeNode* n = this;
    while (!n->right->isNull()) n = n->right;
    return const_cast<TreeNode*>(n);
}

}  // namespace ca::core
