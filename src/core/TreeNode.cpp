#include "core/TreeNode.hpp"

#include <unordered_map>

namespace ca::core {

namespace detail {
// Constant-initialised: valid before any code runs.
constinit TreeNode nullNodeObject{TreeNode::SelfLinked{}};

namespace {
// Alternate texts keyed by node address, long texts by their field's
// address. An entry counts only while its node says it has one; a node made
// at the same address starts without.
using AlternateTexts = std::unordered_map<const void*, ca::utils::StringReference>;
// Set once the table is destroyed, so a pool taken apart later on the same
// thread does not reach it.
thread_local bool tableGone = false;
struct Table {
    AlternateTexts texts;
    ~Table() { tableGone = true; }
};
thread_local Table table;
}  // namespace

const ca::utils::StringReference& alternateTextOf(const TreeNode* n) {
    if (tableGone) return noText;
    const auto it = table.texts.find(n);
    return it != table.texts.end() ? it->second : noText;
}

void storeAlternateText(const TreeNode* n, ca::utils::StringReference s) {
    if (!tableGone) table.texts[n] = s;
}

ca::utils::StringReference longTextOf(const NodeText* at) {
    if (tableGone) return noText;
    const auto it = table.texts.find(at);
    return it != table.texts.end() ? it->second : noText;
}

void storeLongText(const NodeText* at, ca::utils::StringReference s) {
    if (!tableGone) table.texts[at] = s;
}

void forgetLongText(const NodeText* at) {
    if (!tableGone) table.texts.erase(at);
}

void forgetAlternateTexts(const void* begin, const void* end) {
    if (tableGone || table.texts.empty()) return;
    AlternateTexts& texts = table.texts;
    const auto lo = reinterpret_cast<std::uintptr_t>(begin);
    const auto hi = reinterpret_cast<std::uintptr_t>(end);
    std::erase_if(texts, [lo, hi](const auto& e) {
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
