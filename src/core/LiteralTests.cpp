/*
 * Decides what a literal, a quoted text or a call amounts to, from node kinds, node texts and
 * idKey values. Numeric tests convert the text and count a failed conversion as no match; text
 * tests compare without the outer quotes. The call tests build on these and on
 * resolveAssignedValue, through which a variable is judged by the value assigned to it. A kind
 * that a test doesn't handle mostly gives false, but textEquals throws on empty input.
 * warningStateKind stands outside the namespace and works on a bare text.
 */
#include "core/LiteralTests.hpp"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "core/Accessors.hpp"
#include "core/NumericLiteral.hpp"
#include "core/TextUtils.hpp"
#include "core/TreeUtils.hpp"
#include "platform/base/Exception.hpp"
#include "platform/base/Text.hpp"

namespace ca::core {

using ca::utils::FatalInternalException;
using ca::utils::StringReference;

namespace {

// strtoll and strtod read bytes up to a terminator, so the UTF-16 text is first converted into a
// string that has one.
std::string narrow(StringReference s) { return ca::text::toUtf8(s.view()); }

// The whole text must be one decimal number: 42 matches n = 42, while 42x stops at the x and
// fails.
bool intEquals(const std::string& text, std::uint32_t n) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(begin, &end, 10);
    // Values outside the signed 32-bit range are refused before the narrowing cast, so the text
    // 3000000000 doesn't match n = 3000000000 even though n can hold it.
    if (end == begin || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
    if (*end != '\0') return false;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) == n;
}

// The comparison is exact, without tolerance: 3.0 and 3e0 match 3, 3.001 does not. Leftover
// characters, as in 3i, and numbers too large for a double give false.
bool doubleEquals(const std::string& text, std::uint32_t n) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE || *end != '\0') return false;
    return v == static_cast<double>(n);
}

bool isOneOfKinds(const TreeNode* n, std::initializer_list<TKIND> kinds) { return isOneOf(n, kinds); }

// Cuts one character off each end and leaves the inside as it is, so doubled quotes within the
// text stay doubled.
StringReference stripDoubleQuotes(StringReference s) {
    if (ca::utils::isDoubleQuoted(s)) return StringReference(s.data() + 1, s.size() - 2);
    return s;
}
StringReference stripQuotes(StringReference s) {
    if (ca::utils::isSingleQuoted(s) || ca::utils::isDoubleQuoted(s)) return StringReference(s.data() + 1, s.size() - 2);
    return s;
}

bool equalText(StringReference a, StringReference b, bool ignoreCase) {
    if (a.size() != b.size()) return false;
    return ignoreCase ? a.compareIgnoreCase(b) == 0 : a.compare(b) == 0;
}

bool isSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

}  // namespace

// ---- numeric literals ----

bool isNumericLiteralEqualTo(const TreeNode* node, std::uint32_t n) {
    try {
        switch (node->kind) {
            case TKIND::INT:
                return intEquals(narrow(node->text), n);
            case TKIND::DOUBLE:
                return doubleEquals(narrow(node->text), n);
            case TKIND::HEX:
            case TKIND::BINARY: {
                const auto value = detail::radixLiteralValue(node->kind == TKIND::HEX, node->text);
                if (!value) return false;
                return numericValueEquals(*value, static_cast<double>(n));
            }
            default:
                return false;
        }
    } catch (const std::exception&) {
        // Range and format failures of the conversions count as no match.
        return false;
    }
}

// Sign and magnitude are settled apart. For n = -5 the node -5 gives operand 5 and positive false,
// so 5 is compared with 5; the node 5 already fails the sign test.
bool isSignedNumericLiteralEqualTo(const TreeNode* node, std::int32_t n) {
    const auto [operand, positive] = stripUnarySign(node);
    if (n != 0 && (n > 0) != positive) return false;
    // Negating in 64 bits keeps the smallest n defined: -2147483648 becomes 2147483648, which fits
    // the unsigned result but not a signed 32-bit one.
    const std::uint32_t magnitude =
        positive ? static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(-static_cast<std::int64_t>(n));
    return isNumericLiteralEqualTo(operand, magnitude);
}

// Turns the empty result for a refused text into an exception, where isNumericLiteralEqualTo
// answers false for the same text.
lf::astapi::NumericValue<ca::astapi::CA> parseHexLiteralValue(StringReference text) {
    const auto value = detail::radixLiteralValue(true, text);
    if (!value) throw std::invalid_argument("not a hexadecimal literal");
    return *value;
}

lf::astapi::NumericValue<ca::astapi::CA> parseBinaryLiteralValue(StringReference text) {
    const auto value = detail::radixLiteralValue(false, text);
    if (!value) throw std::invalid_argument("not a binary literal");
    return *value;
}

// ---- text literals ----

bool textLiteralEquals(const TreeNode* node, StringReference text, bool ignoreCase) {
    // An ID is refused here even when its text is equal; textEquals is the test that accepts one.
    if (node->kind == TKIND::DUAL || node->kind == TKIND::CHARVECTOR)
        return ignoreCase ? ca::utils::equalsUnquotedIgnoreCase(node->text, text)
                          : ca::utils::equalsUnquoted(node->text, text);
    if (node->kind == TKIND::STRING) return equalText(stripDoubleQuotes(node->text), text, ignoreCase);
    return false;
}

bool isQuotedTextOfForm(const TreeNode* node, StringReference text) { return textLiteralEquals(node, text, false); }

bool isQuotedTextOfFormIgnoreCase(const TreeNode* node, StringReference text) {
    return textLiteralEquals(node, text, true);
}

// The node's kind is not looked at, so a caller to whom it matters must have checked it.
bool textEqualsUnquoted(const TreeNode* node, StringReference text) {
    return ca::utils::equalsUnquoted(node->text, text);
}

bool textEqualsNoCase(const TreeNode* node, StringReference text) {
    return ca::utils::equalsUnquotedIgnoreCase(node->text, text);
}

bool textEquals(const TreeNode* node, StringReference text, int ignoreCase) {
    // Null nodes and other kinds leave here, before the emptiness check, so for them an empty text
    // doesn't throw.
    if (node->isNull() || !isOneOfKinds(node, {TKIND::DUAL, TKIND::ID, TKIND::CHARVECTOR})) return false;
    if (node->text.size() == 0 || text.size() == 0) throw FatalInternalException();
    StringReference t = node->text;
    // The emptiness check comes before the quotes are cut. A node text of two quotes therefore
    // doesn't throw; it shrinks to length 0 and can't equal the given text, which is not empty.
    if (ca::utils::isSingleQuoted(t)) t = StringReference(t.data() + 1, t.size() - 2);
    return equalText(t, text, ignoreCase != 0);
}

// Looks for folder, with case, as a whole path component. For lib, both a/lib and \lib\x match,
// while mylib/x fails because lib doesn't follow a separator, and library/x because it goes on
// after lib.
bool hasPathComponent(const TreeNode* node, StringReference folder) {
    if (node->kind != TKIND::CHARVECTOR && node->kind != TKIND::DUAL) return false;
    StringReference t = node->text;
    if (ca::utils::isSingleQuoted(t)) t = StringReference(t.data() + 1, t.size() - 2);
    // Dropping a drive prefix makes the character after the colon a component start, so C:lib
    // matches lib.
    if (t.size() >= 2 && t[1] == u':') t = StringReference(t.data() + 2, t.size() - 2);
    if (t.size() == 0) return false;
    const std::u16string_view text = t.view();
    const std::u16string_view name = folder.view();
    std::size_t i = 0;
    bool atStart = true;
    for (;;) {
        if (atStart && text.substr(i, name.size()) == name) {
            i += name.size();
            if (i >= text.size() || isSeparator(text[i])) return true;
        }
        // A component can start only after a separator. When a name was found but runs on, i
        // already stands behind it, so library is taken up again at the r.
        atStart = isSeparator(text[i]);
        ++i;
        // Leaving here keeps i below the text's size, which substr and the indexing in the next
        // round rely on.
        if (i >= text.size()) return false;
    }
}

std::uint32_t unquotedLength(const TreeNode* node) {
    const StringReference t = node->text;
    if (!ca::utils::isSingleQuoted(t)) return static_cast<std::uint32_t>(t.size());
    std::uint32_t apostrophes = 0;
    for (std::size_t i = 1; i + 1 < t.size(); ++i)
        if (t[i] == u'\'') ++apostrophes;
    // The inner apostrophes come in pairs that stand for one character. 'it''s' has 7 units; less
    // 2 outer quotes and 2 / 2 for the pair, that gives 4. A text without single quotes around it
    // returned its full size above.
    return static_cast<std::uint32_t>(t.size()) - 2 - apostrophes / 2;
}

bool startsWithHyphen(const TreeNode* node) {
    const TreeNode* n = node;
    // A variable counts by its assigned value, which must be a CHARVECTOR; a literal may also be a
    // DUAL.
    if (node->kind == TKIND::ID) {
        n = resolveAssignedValue(node);
        if (n->kind != TKIND::CHARVECTOR) return false;
    } else if (node->kind != TKIND::DUAL && node->kind != TKIND::CHARVECTOR) {
        return false;
    }
    std::u16string_view t = n->text.view();
    // Only the opening quote is dropped. For an empty literal the closing quote remains and is no
    // hyphen, so the answer is false.
    if (ca::utils::isSingleQuoted(n->text)) t = t.substr(1);
    return !t.empty() && t[0] == u'-';
}

bool textHasCharClass64(const TreeNode* node) { return ca::utils::hasCharClass64(node->text); }
bool textHasCharClass128(const TreeNode* node) { return ca::utils::hasCharClass128(node->text); }
bool textHasNoCharClass64(const TreeNode* node) { return ca::utils::hasNoCharClass64(node->text); }
bool textHasNoCharClass128(const TreeNode* node) { return ca::utils::hasNoCharClass128(node->text); }

// ---- calls ----

bool isCallToOneOf(const TreeNode* node) {
    if (!call::isCall(node)) return false;
    switch (node->left->idKey) {
        case IdKey::K_zeros:
        case IdKey::K_ones:
        case IdKey::K_true:
        case IdKey::K_false:
        case IdKey::K_cell:
            return true;
        default:
            return false;
    }
}

bool isTerminatingStatement(const TreeNode* node) {
    while (node->kind == TKIND::EXPR || node->kind == TKIND::PRINT) node = statement::getExpression(node);
    // The dotted form is a SUBSCR over a DOT and is decided here by its two names; its arguments
    // are not examined.
    if (node->kind == TKIND::SUBSCR) {
        const TreeNode* d = node->left;
        return d->kind == TKIND::DOT && d->left->idKey == IdKey::K_Harrowlane && d->right->idKey == IdKey::K_error;
    }
    if (!call::isCall(node)) return false;
    const TreeNode* name = call::getFunction(node);
    if (name->kind != TKIND::ID) return false;
    const TreeNode* a = call::getArguments(node);
    switch (name->idKey) {
        case IdKey::K_error:
            // A call of error with no message, or with an empty one, doesn't stop execution. So
            // the first argument must be a message identifier or a text that can be shown to be
            // non-empty; when that can't be shown, the answer is false.
            if (a->isNull()) return false;
            if (ca::utils::isMessageIdentifier(a->text)) return true;
            return isNonEmptyTextArgument(a);
        case IdKey::K_throw:
        case IdKey::K_rethrow:
        case IdKey::K_throwAsCaller:
            return true;
        case IdKey::K_exit:
        case IdKey::K_quit:
            // These calls count as stopping unless the first argument is the literal cancel,
            // compared with case. A number or a variable in its place still gives true.
            if (a->isNull()) return true;
            if (a->kind != TKIND::CHARVECTOR && a->kind != TKIND::DUAL) return true;
            return !ca::utils::equalsUnquoted(a->text, u"cancel");
        default:
            return false;
    }
}

namespace {
// The loop follows a single value, and recursion is used for matrix elements. Both raise depth,
// and the recursive call receives it, so definitions that lead back to themselves end with false
// after about 200 steps.
bool nonEmptyText(const TreeNode* node, int depth) {
    for (;;) {
        if (depth > 200 || node->isNull()) return false;
        ++depth;
        node = resolveAssignedValue(node);
        if (node->isNull()) return false;
        switch (node->kind) {
            case TKIND::LB: {
                // One non-empty element is enough: ['' 'a'] gives true at its second element.
                for (const TreeNode* r = matrix::getRow(node); !r->isNull(); r = row::getNextRow(r)) {
                    if (r->kind != TKIND::ROW) break;
                    for (const TreeNode* e = row::getFirstElement(r); !e->isNull(); e = e->next)
                        if (nonEmptyText(e, depth)) return true;
                }
                return false;
            }
            case TKIND::CHARVECTOR:
            case TKIND::STRING:
                // The node text includes both quotes, so an empty literal has size 2.
                return node->text.size() > 2;
            case TKIND::CALL: {
                const TreeNode* f = call::getFunction(node);
                if (f->isNull()) return false;
                // sprintf is judged by its first argument, the format. Without arguments, the next
                // round meets a null node and gives false.
                if (f->idKey == IdKey::K_sprintf) {
                    node = call::getArguments(node);
                    continue;
                }
                return f->idKey == IdKey::K_message;
            }
            default:
                return false;
        }
    }
}
}  // namespace

bool isNonEmptyTextArgument(const TreeNode* node) { return nonEmptyText(node, 0); }

bool isSpecialAssignmentTarget(const TreeNode* node) {
    if (node->kind != TKIND::ID) return false;
    // Only uses that assign to the identifier pass, because the next step reads the right side of
    // the enclosing EQUALS without testing that there is one.
    switch (node->idUse) {
        case idUse::VarAsg:
        case idUse::VarAsgCell:
        case idUse::VarAsgIx:
        case idUse::VarAsgIxCol:
        case idUse::VarAsgDot:
        case idUse::VarAsgIdxDot:
            break;
        default:
            return false;
    }
    const TreeNode* rhs = getEnclosingOfKind(node, TKIND::EQUALS)->right;
    if (call::isCallTo(rhs, IdKey::K_onCleanup)) return true;
    // A SUBSCR is reduced to what it is applied to, so event.listener(...) and a bare
    // event.listener are treated alike.
    if (rhs->kind == TKIND::SUBSCR) rhs = rhs->left;
    if (rhs->kind != TKIND::DOT) return false;
    const IdKey object = rhs->left->idKey;
    const IdKey field = rhs->right->idKey;
    return (object == IdKey::K_event && field == IdKey::K_listener) ||
           (object == IdKey::K_forgeqe && field == IdKey::K_scopedOverrideOhrOption);
}

}  // namespace ca::core

std::uint32_t warningStateKind(ca::utils::StringReference text) {
    using ca::utils::equalsUnquoted;
    using ca::utils::equalsUnquotedIgnoreCase;
    // Quotes of either kind go first, because the switch works on the length of the bare word:
    // 'off' has 5 units with its quotes and must arrive as 3.
    const ca::utils::StringReference t = ca::core::stripQuotes(text);
    switch (t.size()) {
        case 2:
            return equalsUnquotedIgnoreCase(t, u"on") ? 1 : 0;
        case 3:
            return equalsUnquotedIgnoreCase(t, u"off") ? 2 : 0;
        case 4:
            return equalsUnquotedIgnoreCase(t, u"once") ? 3 : 0;
        case 5:
            // Here query ignores case, but debug and error don't: QUERY gives 3, DEBUG gives 0.
            return equalsUnquotedIgnoreCase(t, u"query") || equalsUnquoted(t, u"debug") || equalsUnquoted(t, u"error")
                       ? 3
                       : 0;
        case 6:
            return equalsUnquotedIgnoreCase(t, u"always") ? 3 : 0;
        case 7:
            return equalsUnquotedIgnoreCase(t, u"verbose") ? 3 : 0;
        case 9:
            return equalsUnquotedIgnoreCase(t, u"backtrace") ? 3 : 0;
        default:
            return 0;
    }
}
