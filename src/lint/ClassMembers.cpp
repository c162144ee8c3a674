// Lookups of the class in hand for the classdef checks.
#include "lint/ClassMembers.hpp"

#include "core/Accessors.hpp"
#include "nameresolution/CoreSymbolTable.hpp"
#include "nameresolution/IdUseAnalysis.hpp"
#include "stage/StageContext.hpp"
#include "vcos/VcosAnalysis.hpp"

using ca::core::TKIND;
using ca::core::TreeNode;

namespace ca::lint {

namespace {

// A node's value is used as an index into the symbol records here, with 0 meaning no record. Code
// in this file that calls getRecord for a node relies on this test to stay in range.
bool hasRecord(ca::stage::StageContext const& context, TreeNode const* node) {
    return node->value != 0 && node->value < context.symbols.getRecordCount();
}

bool isNameNode(TreeNode const* node) {
    // Annotations are looked up only for these kinds, so hasVcosAnnotation answers false for the
    // rest without asking the analysis.
    switch (node->kind) {
        case TKIND::ID:
        case TKIND::FIELD:
        case TKIND::CHARVECTOR:
        case TKIND::STRING:
            return true;
        default:
            return false;
    }
}

// The first occurrence in the class scope of the name that passes the test.
template <class Test>
TreeNode* findInClassScope(ca::stage::StageContext const& context, ca::utils::StringReference text, Test&& test) {
    TreeNode const* cls = currentClassName(context);
    auto const& idUses = context.analyses.idUses;
    // The order matters: the class node must exist and have a record before its value can name the
    // scope to search.
    if (cls->isNull() || !idUses || !hasRecord(context, cls) || text.empty()) return ca::core::nullNode();
    std::uint32_t const index = context.symbols.findInScope(text, cls->value);
    // An unknown name and an index past the records both end as "not found", before getRecord is
    // called.
    if (index == ca::core::kNoSymbol || index >= context.symbols.getRecordCount()) return ca::core::nullNode();
    // One symbol can occur many times, as definition and as use. The chain is walked from its head
    // and the first occurrence that passes the test wins; a name that is in the scope but fails
    // throughout gives the null node.
    for (TreeNode* n = context.symbols.getRecord(index).head; !n->isNull(); n = n->getNextOccurrence())
        if (test(*idUses, n)) return n;
    return ca::core::nullNode();
}

}  // namespace

MethodParts methodParts(TreeNode* method) {
    if (method->is(TKIND::PROTO))
        return {ca::core::prototype::getName(method), ca::core::prototype::getInputs(method),
                ca::core::prototype::getOutputs(method), ca::core::nullNode()};
    return {ca::core::function::getName(method), ca::core::function::getInputs(method),
            ca::core::function::getOutputs(method), ca::core::function::getBody(method)};
}

InputCount inputCount(TreeNode const* firstInput) {
    if (firstInput->isNull()) return InputCount::None;
    // One sibling step settles it, so (a, b) and (a, b, c) are both Several.
    return firstInput->next->isNull() ? InputCount::One : InputCount::Several;
}

TreeNode* currentClassName(ca::stage::StageContext const& context) {
    TreeNode* name = context.work.currentClassdef;
    // The work state may hold a null pointer. Turning it into the null node lets callers test with
    // isNull() alone.
    return name == nullptr ? ca::core::nullNode() : name;
}

TreeNode* findClassProperty(ca::stage::StageContext const& context, ca::utils::StringReference text) {
    return findInClassScope(context, text, [](ca::nameresolution::IdUseAnalysis const& uses, TreeNode const* n) {
        return uses.isPropertyDefinition(n);
    });
}

TreeNode* findClassMethod(ca::stage::StageContext const& context, ca::utils::StringReference text) {
    return findInClassScope(context, text,
                            [&context](ca::nameresolution::IdUseAnalysis const& uses, TreeNode const* n) {
                                // All three conditions are tested on the same occurrence, so a
                                // static method or the constructor does not end the search; a
                                // later occurrence may still pass.
                                return uses.isMethodDefinitionOrDeclaration(n) &&
                                       !hasVcosAnnotation(context, n, ca::core::VA_Static) &&
                                       !isConstructorName(context, n);
                            });
}

bool hasVcosAnnotation(ca::stage::StageContext const& context, TreeNode const* node, ca::core::VcosAnnotation a) {
    auto const& vcos = context.analyses.vcos;
    // Without the class analysis the answer is false, so callers cannot tell "not annotated" from
    // "not analysed".
    return vcos && isNameNode(node) && vcos->hasAnnotation(node, a);
}

bool isConstructorName(ca::stage::StageContext const& context, TreeNode const* node) {
    return hasRecord(context, node) &&
           context.symbols.hasVcosClassification(node->value, ca::core::VcosClassification::Ctor);
}

bool symbolHas(ca::stage::StageContext const& context, TreeNode const* node, ca::core::IdClassification c) {
    return hasRecord(context, node) && context.symbols.getRecord(node->value).idClassification.test(c);
}

bool isAccessorName(TreeNode const* name, std::u16string_view prefix) {
    std::u16string_view const text = name->getText().view();
    // The name must be longer than the prefix: with u"set.", set.x passes and a bare set. does
    // not.
    return text.size() > prefix.size() && text.starts_with(prefix);
}

bool isIndexedFurther(TreeNode const* node) {
    TreeNode const* parent = node->getParent();
    switch (parent->kind) {
        case TKIND::DOTLP:
        case TKIND::DOT:
        case TKIND::CELL:
        case TKIND::SUBSCR:
            // Only the left child is what gets indexed. In a.b.c the inner a.b is the left child
            // of the outer DOT and passes; a node used as the index or field on the right does
            // not.
            return parent->left == node;
        default:
            return false;
    }
}

}  // namespace ca::lint
