// Builds small core trees by hand for tests, from a source text and a
// compact description:
//   tree := '_'                      the null node
//         | '[' tree* ']'            a list (chained by next)
//         | '(' KIND [text] [tree [tree]] ')'
//   text := a word without blanks or brackets, or {any text}
// A node with a text takes its position from the next occurrence of that
// text in the source (searching on from the previous text); a node without
// one starts where its children start (the text is searched again from the
// start when it does not occur further on). ID and EEND nodes get their IdKey.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/CodeManager.hpp"
#include "core/TreeNodePool.hpp"
#include "core/TreeUtils.hpp"
#include "platform/base/LineColumnMap.hpp"
#include "platform/base/Text.hpp"

namespace vlint::test {

using ca::core::TreeNode;

class CoreTreeBuilder {
public:
    explicit CoreTreeBuilder(std::u16string source) {
        code_.setSourceText(std::move(source));
        map_.build(code_.sourceText);
    }

    // Parses a description; throws std::invalid_argument on a bad one.
    TreeNode* build(std::string_view description) {
        desc_ = description;
        at_ = 0;
        TreeNode* t = parseTree();
        skipBlanks();
        if (at_ != desc_.size()) fail("trailing text");
        return t;
    }

    // build() followed by the engine's parent and back-link walk.
    TreeNode* buildLinked(std::string_view description) {
        TreeNode* t = build(description);
        linkParents(t);
        return t;
    }

    // The engine's walk: each node of a list gets the list's holder as
    // parent and the previous node (the holder for the first) as backLink.
    static void linkParents(TreeNode* root) { linkList(root, ca::core::nullNode()); }

    // Numbers every node in pre-order (node, left, right, next) from 0.
    static std::uint32_t numberNodes(TreeNode* root, std::uint32_t from = 0) {
        for (TreeNode* n = root; !n->isNull(); n = n->next) {
            n->serial = from++;
            from = numberNodes(n->left, from);
            from = numberNodes(n->right, from);
        }
        return from;
    }

    // The k-th node (from 0) built with this text.
    TreeNode* byText(std::u16string_view text, std::size_t k = 0) const {
        for (TreeNode* n : nodes_)
            if (n->text.view() == text && k-- == 0) return n;
        throw std::invalid_argument("no such node");
    }

    ca::core::TreeNodePool& pool() { return pool_; }
    const ca::astapi::LineColumnMap& map() const { return map_; }
    ca::utils::CodeManager& code() { return code_; }

private:
    static void linkList(TreeNode* first, TreeNode* holder) {
        TreeNode* prev = holder;
        for (TreeNode* n = first; !n->isNull(); n = n->next) {
            n->parent = holder;
            n->backLink = prev;
            prev = n;
            linkList(n->left, n);
            linkList(n->right, n);
        }
    }

    [[noreturn]] void fail(const char* what) const {
        throw std::invalid_argument(std::string(what) + " at " + std::to_string(at_) + " in: " + std::string(desc_));
    }

    void skipBlanks() {
        while (at_ < desc_.size() && (desc_[at_] == ' ' || desc_[at_] == '\n' || desc_[at_] == '\t')) ++at_;
    }

    static bool isWordChar(char c) { return c != ' ' && c != '\n' && c != '\t' && c != '(' && c != ')' && c != '[' && c != ']'; }

    std::string word() {
        skipBlanks();
        if (at_ < desc_.size() && desc_[at_] == '{') {
            const std::size_t close = desc_.find('}', at_);
            if (close == std::string_view::npos) fail("unclosed {");
            std::string w(desc_.substr(at_ + 1, close - at_ - 1));
            at_ = close + 1;
            return w;
        }
        const std::size_t start = at_;
        while (at_ < desc_.size() && isWordChar(desc_[at_])) ++at_;
        return std::string(desc_.substr(start, at_ - start));
    }

    static TKIND kindOf(const std::string& name) {
        for (unsigned k = 0; k < ca::core::kNamedKindCount; ++k)
            if (name == ca::core::kNodeKindNames[k]) return static_cast<TKIND>(k);
        if (name == "EEND") return TKIND::EEND;
        if (name == "IGNORED") return TKIND::IGNORED;
        throw std::invalid_argument("unknown kind " + name);
    }

    TreeNode* parseTree() {
        skipBlanks();
        if (at_ >= desc_.size()) fail("unexpected end");
        const char c = desc_[at_];
        if (c == '_') {
            ++at_;
            return ca::core::nullNode();
        }
        if (c == '[') {
            ++at_;
            TreeNode* head = ca::core::nullNode();
            TreeNode* last = nullptr;
            for (;;) {
                skipBlanks();
                if (at_ < desc_.size() && desc_[at_] == ']') {
                    ++at_;
                    return head;
                }
                TreeNode* n = parseTree();
                if (n->isNull()) fail("the null node in a list");
                if (last == nullptr) head = n;
                else last->next = n;
                last = ca::core::getLastInList(n);
            }
        }
        if (c != '(') fail("expected ( [ or _");
        ++at_;
        const TKIND kind = kindOf(word());
        skipBlanks();
        std::u16string text;
        bool hasText = false;
        if (at_ < desc_.size() && desc_[at_] != '(' && desc_[at_] != '[' && desc_[at_] != ')' &&
            !(desc_[at_] == '_' && (at_ + 1 == desc_.size() || !isWordChar(desc_[at_ + 1])))) {
            text = ca::text::fromUtf8(word());
            hasText = true;
        }
        std::uint32_t pos = 1;
        std::uint32_t len = 0;
        if (hasText) {
            // Found before the children, in the order of the description.
            std::size_t found = code_.sourceText.find(text, cursor_);
            if (found == std::u16string::npos) found = code_.sourceText.find(text);
            if (found == std::u16string::npos) throw std::invalid_argument("text not in source: " + ca::text::toUtf8(text));
            pos = static_cast<std::uint32_t>(found + 1);
            len = static_cast<std::uint32_t>(text.size());
            cursor_ = found + 1;
        }
        TreeNode* kids[2] = {ca::core::nullNode(), ca::core::nullNode()};
        for (int i = 0;; ++i) {
            skipBlanks();
            if (at_ < desc_.size() && desc_[at_] == ')') {
                ++at_;
                break;
            }
            if (i == 2) fail("more than two children");
            kids[i] = parseTree();
        }
        if (!hasText) {
            const std::uint32_t a = ca::core::subtreeFirstPosition(kids[0]);
            const std::uint32_t b = ca::core::subtreeFirstPosition(kids[1]);
            pos = a != 0 && (b == 0 || a < b) ? a : (b != 0 ? b : 1);
        }
        TreeNode* n = pool_.newNode(kind, kids[0], kids[1], pos, len);
        if (kind == TKIND::ID || kind == TKIND::EEND) n->idKey = ca::core::lookupIdKey(n->text);
        nodes_.push_back(n);
        return n;
    }

    ca::utils::CodeManager code_;
    ca::astapi::LineColumnMap map_;
    ca::core::TreeNodePool pool_{&code_, &map_};
    std::string_view desc_;
    std::size_t at_ = 0;
    std::size_t cursor_ = 0;
    std::vector<TreeNode*> nodes_;
};

}  // namespace vlint::test
