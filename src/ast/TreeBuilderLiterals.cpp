// The tree builder's literals and comments.
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ast/TreeBuilderSupport.hpp"
#include "core/Accessors.hpp"
#include "core/CodeManager.hpp"
#include "core/NumericLiteral.hpp"
#include "core/TextUtils.hpp"

namespace ca::ast {

using core::TreeNode;
using astapi::Node;
using K = TKIND;
using namespace buildsupport;

namespace {

// The text is a view without a terminator, so strtod needs this narrow copy. A character outside
// ASCII becomes a question mark, at which strtod stops: the part before it still counts, and text
// without a leading number gives 0. Errors are not reported to the caller.
double parseDecimal(std::u16string_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t ch : text) narrow.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    return std::strtod(narrow.c_str(), nullptr);
}

}  // namespace

Node* TreeBuilder::buildNumberLiteral(const TreeNode* c) {
    const std::u16string_view text = sourceView(c);
    astapi::NumericValue value;
    bool valid = true;
    if (is(c, K::INT) || is(c, K::DOUBLE)) {
        // The imaginary suffix is cut off before parsing and kept as the type of the value, so
        // "3.5i" becomes Imaginary with 3.5. The test for empty text protects back().
        if (!text.empty() && (text.back() == u'i' || text.back() == u'j' || text.back() == u'I' || text.back() == u'J'))
            value = lf::astapi::Imaginary{parseDecimal(text.substr(0, text.size() - 1))};
        else
            value = parseDecimal(text);
    } else {
        auto parsed = core::detail::radixLiteralValue(is(c, K::HEX), c->text);
        if (parsed) {
            value = *parsed;
        } else {
            // A literal that can't be converted still gets a node, with all bits set as its value.
            // Readers should go by the valid flag and not compare the value.
            valid = false;
            value = ~std::uint64_t{0};
        }
    }
    auto* n = factory_->constructNode<NumberLiteralImpl>(value, pos(c));
    n->setText(text);
    n->setValid(valid);
    copyContext(c, n);
    return n;
}

// Builds a string or character vector and, when the literal also names something, an identifier
// inside it. The identifier covers the part of the literal that holds the name and has its own
// position there.
Node* TreeBuilder::buildTextLiteral(const TreeNode* c) {
    auto& f = *factory_;
    const bool string = is(c, K::STRING);
    const std::u16string_view t = sourceView(c);
    if (string && !utils::isDoubleQuoted(c->text)) fail();
    const std::u16string_view value = f.copyUnquoted(t, string ? u'"' : u'\'');
    IdentifierImpl* id = nullptr;
    // The value is read as signed, so numbers with the top bit set count as negative and, like
    // zero, give no identifier.
    if (static_cast<std::int32_t>(c->value) > 0) {
        std::u16string_view idText;
        std::uint32_t idPos;
        if (c->hasAlternateText()) {
            const ca::utils::StringReference& alternate = c->getAlternateText();
            const char16_t* o = alternate.data();
            const char16_t* whole = c->text.data();
            // The override must lie inside the literal's text.
            if (o < whole || o + alternate.size() > whole + c->text.size()) fail();
            const std::size_t offset = static_cast<std::size_t>(o - whole);
            if (offset > t.size()) throw std::out_of_range("string_ref::substr");
            idText = t.substr(offset, alternate.size());
            idPos = pos(c) + static_cast<std::uint32_t>(offset);
        } else if (string || utils::isSingleQuoted(c->text)) {
            // Drops both quotes and moves the position past the opening one: "'abc'" at 20 gives
            // abc at 21. The size test keeps the unsigned subtraction from wrapping on text
            // shorter than two characters.
            idText = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::u16string_view();
            idPos = pos(c) + 1;
        } else {
            // Text without quotes, as command arguments can have, is the name as it stands.
            idText = t;
            idPos = pos(c);
        }
        id = f.constructNode<IdentifierImpl>(idText, idPos);
        id->setText(idText);
        // Strings get their name id like character vectors.
        id->setStringId(astapi::StringId(idText));
        copyFlags(c, id);
        copyContext(c, id);
    }
    Node* n;
    if (string)
        n = f.constructNode<StringLiteralImpl>(value, id, pos(c));
    else
        n = f.constructNode<CharVectorLiteralImpl>(value, id, pos(c));
    if (string)
        static_cast<StringLiteralImpl*>(n)->setText(t);
    else
        static_cast<CharVectorLiteralImpl*>(n)->setText(t);
    copyContext(c, n);
    setParent(id, n);
    return n;
}

// --------------------------------------------------------------- comments --

void TreeBuilder::buildComment(const TreeNode* c) {
    const std::u16string_view text = sourceView(c);
    astapi::CommentType type;
    std::u16string_view body = text;
    if (c->isPragma()) {
        type = astapi::CommentType::Pragma;
        body = text.empty() ? text : text.substr(1);
    } else if (c->isContinuationComment()) {
        type = astapi::CommentType::Continuation;
    } else {
        type = astapi::CommentType::Line;
        body = text.empty() ? text : text.substr(1);
    }
    auto* comment = factory_->constructNode<astapi::Comment>(type, body, pos(c));
    comment->setClosingPosition(lastPos(c));
    comments_.push_back(comment);
}

void TreeBuilder::buildCellMarker(const TreeNode* c) {
    const std::u16string_view text = sourceView(c);
    std::size_t k = 0;
    while (k < text.size() && (text[k] == u' ' || text[k] == u'\t')) ++k;
    // The body starts after the blanks and the two marker characters. For text "  %% Title" at 30,
    // k is 2, the body is " Title" and the comment starts at 32. A marker with nothing behind it
    // gets an empty body.
    const std::u16string_view body = text.size() > k + 2 ? text.substr(k + 2) : std::u16string_view();
    auto* comment =
        factory_->constructNode<astapi::Comment>(astapi::CommentType::CellMarker, body, pos(c) + static_cast<std::uint32_t>(k));
    comment->setClosingPosition(lastPos(c));
    comments_.push_back(comment);
}

// Works out the extent of the whole block first and then the extent of its content from the child
// nodes. All positions are turned into offsets from p when the text is cut.
void TreeBuilder::buildBlockComment(const TreeNode* b) {
    const std::uint32_t p = pos(b);
    const std::uint32_t v = b->value;
    std::u16string_view t = v >= p ? factory_->makeSourceReference(p, v - p + 1) : std::u16string_view();
    // The range up to value can reach past the closing brace, so a real block is cut right after
    // its last brace. A mock block keeps the full range.
    if (!b->isMock()) {
        const auto brace = t.rfind(u'}');
        t = brace == std::u16string_view::npos ? std::u16string_view() : t.substr(0, brace + 1);
    }
    std::size_t k = 0;
    while (k < t.size() && (t[k] == u' ' || t[k] == u'\t')) ++k;
    const std::uint32_t at = p + static_cast<std::uint32_t>(k);
    const std::uint32_t closing = p + static_cast<std::uint32_t>(t.size()) - 1;
    std::u16string_view text;
    if (!absent(b->left)) {
        const TreeNode* first = b->left;
        const TreeNode* last = first;
        while (!absent(last->next)) last = last->next;
        std::uint32_t e;
        if (b->isMock()) {
            e = v;
        } else if (is(last, K::COMMENT)) {
            // The line breaks after the last inner comment belong to the content. The length is
            // tested first, so the lookahead at e + 1 stays within the code.
            e = lastPos(last);
            while (e < code_->length && (code_->getCharacter(e + 1) == u'\n' || code_->getCharacter(e + 1) == u'\r')) ++e;
        } else if (is(last, K::BLKCOM)) {
            e = last->value;
        } else {
            fail();
        }
        if (pos(first) < p || pos(first) - p > t.size()) throw std::out_of_range("string_ref::substr");
        // The content has to begin after the opening marker, which stands at the first character
        // that is not a blank.
        if (at >= pos(first)) fail();
        // The content must end before the closing position. A mock block is the exception: its
        // range was not cut, so closing equals v, which is also its content end.
        if (e >= closing && !(b->isMock() && e == closing)) fail();
        const std::size_t from = pos(first) - p;
        // Take "%{", a line "abc" and "%}" with p at 10. The inner comment spans 13 to 15, the
        // line break moves e to 16, and from 3 with count 4 gives "abc" plus its line break.
        const std::size_t count = e >= pos(first) ? e - pos(first) + 1 : 0;
        text = t.substr(from, std::min(count, t.size() - from));
    }
    auto* comment = factory_->constructNode<astapi::Comment>(astapi::CommentType::Block, text, at);
    comment->setClosingPosition(closing);
    comments_.push_back(comment);
}

}  // namespace ca::ast
