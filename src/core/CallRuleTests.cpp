// Value and text tests of the call rules.
#include "core/CallRuleTests.hpp"

#include "core/LiteralTests.hpp"
#include "core/TextUtils.hpp"
#include "core/TreeUtils.hpp"

namespace ca::core {

namespace {

using ca::utils::StringReference;

// The result views the node's own text, so it must not outlive the node.
std::u16string_view unquoted(const TreeNode* node) {
    std::u16string_view t = node->text.view();
    if (ca::utils::isSingleQuoted(node->text)) t = t.substr(1, t.size() - 2);
    return t;
}

bool isTextOrWord(const TreeNode* node) { return node->kind == TKIND::CHARVECTOR || node->kind == TKIND::DUAL; }

}  // namespace

bool getNumericValue(const TreeNode* node, std::int32_t k) { return isSignedNumericLiteralEqualTo(node, k); }

bool literalNumericValue(const TreeNode* node, std::int32_t k) {
    // The sign test comes before the cast because a negative k would wrap: -1 would be compared as
    // 4294967295.
    return k >= 0 && isNumericLiteralEqualTo(node, static_cast<std::uint32_t>(k));
}

bool isOptionText(const TreeNode* node) { return startsWithHyphen(node); }

bool isAbsolutePathText(const TreeNode* node) {
    if (!isTextOrWord(node)) return false;
    const std::u16string_view t = unquoted(node);
    // An empty name, such as the text '' once unquoted, has no first character, so it must be
    // turned away before t[0] is read.
    if (t.empty()) return false;
    return t[0] == u'/' || t[0] == u'\\' || (t.size() >= 2 && t[1] == u':');
}

bool textHasPathComponent(const TreeNode* node, StringReference text) { return hasPathComponent(node, text); }

bool unquotedTextEquals(const TreeNode* node, StringReference text) { return textEqualsUnquoted(node, text); }

bool hasDefinitionInEnclosingLoop(const TreeNode* node) { return isDefinedInSameLoop(node); }

}  // namespace ca::core

namespace {
bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isNameCharacter(char16_t c) { return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'_'; }
}  // namespace

// With 'ab:c1' in quotes, t becomes ab:c1; the colon at index 2 is followed by a letter, so the
// result is true. A plain ab1 passes each character test but leaves colon false, so one part alone
// is not enough.
bool looksLikeMessageId(ca::utils::StringReference text) {
    std::u16string_view t = text.view();
    if (!t.empty() && (t.front() == u'\'' || t.front() == u'"')) {
        t.remove_prefix(1);
        if (!t.empty()) t.remove_suffix(1);
    }
    if (t.empty() || !isAsciiLetter(t.front())) return false;
    bool colon = false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (c == u':') {
            // Looking one character ahead rejects an empty part and a trailing colon together:
            // a::b fails because the second colon is no letter, and a: fails on the size test,
            // which also keeps t[i + 1] in range.
            if (i + 1 >= t.size() || !isAsciiLetter(t[i + 1])) return false;
            colon = true;
        } else if (!isNameCharacter(c)) {
            return false;
        }
    }
    return colon;
}
