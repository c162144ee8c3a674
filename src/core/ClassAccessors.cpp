/*
 * Reads the parts of a class definition out of the syntax tree: names, superclasses, blocks, their
 * members and attribute values. Each accessor first checks the kind of the node it is given, and
 * those for members also check the parent block, before following the fixed left, right and next
 * links. Blocks and members are sibling lists, so a caller takes the first one and then asks for
 * the next until a null node comes back. Absence is reported as that null node and tested with
 * isNull(), while a tree shape that should not occur raises FatalInternalException.
 */
#include <vector>

#include "core/Accessors.hpp"
#include "core/LiteralTests.hpp"
#include "platform/base/Exception.hpp"

namespace ca::core {

using ca::utils::FatalInternalException;

namespace {

// Begins with n itself, so callers that want a later sibling must pass node->next. When no sibling
// matches, the null node that ends the list is returned.
TreeNode* firstOfKinds(TreeNode* n, std::initializer_list<TKIND> kinds) {
    while (!n->isNull() && !isOneOf(n, kinds)) n = n->next;
    return n;
}

TreeNode* firstNonComment(TreeNode* n) {
    while (!n->isNull() && isComment(n)) n = n->next;
    return n;
}

// The node must be of the kind and sit directly in a block of the block kind.
void requireMember(const TreeNode* node, std::initializer_list<TKIND> kinds, TKIND blockKind) {
    requireKind(node, kinds);
    // The kind alone is not enough: EQUALS, ID or FUNCTION nodes can occur outside these blocks,
    // and the parent is what marks one as a property, enumerator or method.
    if (node->getParent()->kind != blockKind) throw FatalInternalException();
}

// The names of an '&' tree, left to right, on an explicit stack.
void collectSuperclasses(const TreeNode* top, std::set<std::u16string>& names) {
    // For A & B & C, parsed as (A & B) & C, the walk down the left side pushes C and then B, and
    // records A. Popping then gives B before C. Depth costs heap space here, not call stack, so a
    // long list cannot exhaust the stack.
    std::vector<const TreeNode*> rights{top};
    while (!rights.empty()) {
        const TreeNode* s = rights.back();
        rights.pop_back();
        while (s->kind == TKIND::AND) {
            rights.push_back(s->right);
            s = s->left;
        }
        // Each leaf has to be a plain ID; any other kind ends the whole collection with an
        // exception.
        if (s->kind != TKIND::ID) throw FatalInternalException();
        names.insert(s->getName().str());
    }
}

}  // namespace

namespace classdef {
TreeNode* impl::getName(const TreeNode* node) {
    requireKind(node, {TKIND::CLASSDEF});
    // The name sits directly under node->left->right when there are no superclasses. Otherwise an
    // LT node takes that place, with the name on its left and the superclass tree on its right.
    TreeNode* n = node->left->right;
    return n->kind == TKIND::LT ? n->left : n;
}
// Going down the left side of the '&' tree reaches the superclass written first. Use this when
// source order matters, since getSuperclasses returns a sorted set without duplicates.
TreeNode* impl::getFirstSuperclass(const TreeNode* node) {
    requireKind(node, {TKIND::CLASSDEF});
    const TreeNode* n = node->left->right;
    if (n->kind != TKIND::LT) return nullNode();
    TreeNode* s = n->right;
    while (s->kind == TKIND::AND) s = s->left;
    return s;
}
std::set<std::u16string> getSuperclasses(const TreeNode* node) {
    requireKind(node, {TKIND::CLASSDEF});
    std::set<std::u16string> names;
    const TreeNode* n = node->left->right;
    if (n->kind == TKIND::LT) collectSuperclasses(n->right, names);
    return names;
}
TreeNode* impl::getFirstPropertiesBlock(const TreeNode* node) {
    requireKind(node, {TKIND::CLASSDEF});
    // Blocks of all kinds share one sibling list under node->right, so other blocks in front are
    // stepped over.
    return firstOfKinds(node->right, {TKIND::PROPERTIES});
}
TreeNode* impl::getFirstMethodsBlock(const TreeNode* node) {
    requireKind(node, {TKIND::CLASSDEF});
    return firstOfKinds(node->right, {TKIND::METHODS});
}
}  // namespace classdef

namespace propertiesBlock {
TreeNode* impl::getFirstProperty(const TreeNode* node) {
    requireKind(node, {TKIND::PROPERTIES});
    return firstNonComment(node->right);
}
TreeNode* impl::getNextBlock(const TreeNode* node) {
    requireKind(node, {TKIND::PROPERTIES});
    // The search starts after this block; starting at node would return the same block forever.
    return firstOfKinds(node->next, {TKIND::PROPERTIES});
}
}  // namespace propertiesBlock

namespace property {
TreeNode* impl::getName(const TreeNode* node) {
    requireMember(node, {TKIND::EQUALS}, TKIND::PROPERTIES);
    TreeNode* l = node->left;
    // The name lies at a different depth for each form of the left side: directly as an ID, one
    // level down under ATBASE, and two levels down under PROPTYPEDECL.
    switch (l->kind) {
        case TKIND::ID:
            return l;
        case TKIND::ATBASE:
            return l->left;
        case TKIND::PROPTYPEDECL:
            return l->left->left;
        default:
            throw FatalInternalException();
    }
}
TreeNode* impl::getDefaultValue(const TreeNode* node) {
    requireMember(node, {TKIND::EQUALS}, TKIND::PROPERTIES);
    return node->right;
}
TreeNode* impl::getValidation(const TreeNode* node) {
    requireMember(node, {TKIND::EQUALS}, TKIND::PROPERTIES);
    // The whole PROPTYPEDECL node is returned, name included, not just the validation part.
    return node->left->kind == TKIND::PROPTYPEDECL ? node->left : nullNode();
}
TreeNode* impl::getNextProperty(const TreeNode* node) {
    requireMember(node, {TKIND::EQUALS}, TKIND::PROPERTIES);
    // Only comments are skipped, so the result is the next sibling of whatever other kind, or the
    // null node at the end.
    return firstNonComment(node->next);
}
}  // namespace property

namespace methodsBlock {
TreeNode* impl::getFirstMethod(const TreeNode* node) {
    requireKind(node, {TKIND::METHODS});
    // Both full functions and PROTO declarations count as methods; getNextMethod uses the same two
    // kinds, so a walk sees one consistent list.
    return firstOfKinds(node->right, {TKIND::FUNCTION, TKIND::PROTO});
}
TreeNode* impl::getNextBlock(const TreeNode* node) {
    requireKind(node, {TKIND::METHODS});
    return firstOfKinds(node->next, {TKIND::METHODS});
}
}  // namespace methodsBlock

TreeNode* method::impl::getNextMethod(const TreeNode* node) {
    requireMember(node, {TKIND::FUNCTION, TKIND::PROTO}, TKIND::METHODS);
    return firstOfKinds(node->next, {TKIND::FUNCTION, TKIND::PROTO});
}

TreeNode* eventsBlock::impl::getFirstEvent(const TreeNode* node) {
    requireKind(node, {TKIND::EVENTS});
    return firstNonComment(node->right);
}

TreeNode* enumerationBlock::impl::getFirstEnumerator(const TreeNode* node) {
    requireKind(node, {TKIND::ENUMERATION});
    return firstNonComment(node->right);
}

namespace enumerator {
TreeNode* impl::getName(const TreeNode* node) {
    requireMember(node, {TKIND::LP, TKIND::ID}, TKIND::ENUMERATION);
    // An enumerator with arguments is an LP node holding the name on its left. Without arguments
    // the ID is itself the name, and the cast is needed only to hand back the const parameter as
    // the mutable result type.
    return node->kind == TKIND::LP ? node->left : const_cast<TreeNode*>(node);
}
TreeNode* impl::getArguments(const TreeNode* node) {
    requireMember(node, {TKIND::LP, TKIND::ID}, TKIND::ENUMERATION);
    return node->kind == TKIND::LP ? node->right : nullNode();
}
}  // namespace enumerator

namespace attribute {
// The result is the numeric value of the matching IdKey, or 0 when the value is neither an ID nor
// a CHARVECTOR or matches none of the words. A new access word needs an entry in kWords, with its
// key and its text.
std::uint16_t getAccessValue(const TreeNode* node) {
    requireKind(node, {TKIND::ATTR});
    const TreeNode* v = node->right;
    if (v->kind != TKIND::ID && v->kind != TKIND::CHARVECTOR) return 0;
    struct Word {
        IdKey key;
        const char16_t* text;
    };
    static const Word kWords[] = {
        {IdKey::K_private, u"private"},
        {IdKey::K_public, u"public"},
        {IdKey::K_protected, u"protected"},
        {IdKey::K_immutable, u"immutable"},
    };
    for (const Word& w : kWords) {
        // A bare word is matched by its key, while a quoted one such as 'private' can also match
        // by its text.
        if (v->idKey == w.key || (v->kind == TKIND::CHARVECTOR && isQuotedTextOfForm(v, w.text)))
            return static_cast<std::uint16_t>(w.key);
    }
    return 0;
}
LogicalValue getLogicalValue(const TreeNode* node) {
    requireKind(node, {TKIND::ATTR});
    const TreeNode* v = node->right;
    // An attribute written without a value counts as true. This test comes first, ahead of the
    // tests on the value's kind.
    if (v->isNull()) return LogicalValue(true);
    if (v->kind == TKIND::ID && v->idKey == IdKey::K_true) return LogicalValue(true);
    if (v->kind == TKIND::ID && v->idKey == IdKey::K_false) return LogicalValue(false);
    if (v->kind == TKIND::IGNORED) return LogicalValue(false);
    // Anything else, such as an expression or the quoted text 'true', stays undecided and is not
    // taken as false.
    return LogicalValue::undecided();
}
}  // namespace attribute

}  // namespace ca::core
