/*
 * Traces a variable back through its definitions to the expression assigned to it, then tests that
 * expression for a dotted name or an integer value. followDefinitionChain does the walk for the
 * dotted-name tests and returns its own argument when it finds no single assignment, so those
 * callers compare the result with the node they passed in. evaluatesToInteger relies on
 * resolveAssignedValue instead and handles the signs itself.
 */
#include "core/DefinitionChain.hpp"

#include <array>
#include <unordered_set>

#include "core/Accessors.hpp"
#include "core/LiteralTests.hpp"
#include "core/TreeUtils.hpp"

namespace ca::utils {

using ca::core::idUse::IdUse;
namespace useFlag = ca::core::useFlag;

namespace {

// The definitions met so far; most chains are short, so the first few live
// in place.
class Visited {
public:
    // False when the node was there already.
    bool insert(TreeNode const* n) {
        // Up to eight nodes are found by a plain scan with no allocation; the set is used only
        // from the ninth on. A node lives in one of the two places, so both have to be searched
        // before inserting.
        for (std::size_t i = 0; i < count_; ++i)
            if (first_[i] == n) return false;
        if (!more_.empty() && more_.count(n)) return false;
        if (count_ < first_.size()) {
            first_[count_++] = n;
        } else {
            if (more_.empty()) more_.reserve(8);
            more_.insert(n);
        }
        return true;
    }

private:
    std::array<TreeNode const*, 8> first_{};
    std::size_t count_ = 0;
    std::unordered_set<TreeNode const*> more_;
};

// A (possibly indexed) field reference: the DOT itself or the DOT under a
// SUBSCR, when its right side is a FIELD; else null.
TreeNode* fieldReference(TreeNode* d) {
    TreeNode* x = d;
    if (d->is(TKIND::SUBSCR)) x = d->left;
    else if (!d->is(TKIND::DOT)) return nullptr;
    return x->right->is(TKIND::FIELD) ? x : nullptr;
}

bool isFieldReferenceOf(TreeNode* d, std::span<const ca::core::IdKey> path) {
    TreeNode* x = fieldReference(d);
    return x && ca::core::isStructFieldChain(x, path);
}

}  // namespace

TreeNode* followDefinitionChain(TreeNode* node) {
    // A node that is not an ID, has no definition or carries the UP flag is returned unchanged.
    if (!node->is(TKIND::ID) || node->definition->isNull() || (node->getUseFlags() & useFlag::UP)) return node;
    Visited visited;
    TreeNode* d = node->definition;
    visited.insert(d);
    while (!d->isNull()) {
        // At a JOIN several definitions meet, and an OutVar has no right side to return here, so
        // neither yields one assigned expression.
        if (d->is(TKIND::JOIN) || d->idUse == IdUse::OutVar) return node;
        if (d->idUse == IdUse::VarAsg && d->getParent()->is(TKIND::EQUALS))
            return ca::core::assignment::getRhs(d->getParent());
        d = d->definition;
        // Definitions can form a cycle, for example through a loop; meeting a node again ends the
        // walk, which would otherwise not stop.
        if (!visited.insert(d)) return node;
    }
    return node;
}

// Accepts x = a.b as well as the called or indexed forms x = a.b(1) and x = a.b{1}; in the latter
// two the dotted name is the left child.
bool isDefinedFromDottedName(TreeNode* node, std::span<const ca::core::IdKey> path) {
    TreeNode* d = followDefinitionChain(node);
    if (d == node) return false;
    TreeNode* m = nullptr;
    if (ca::core::call::isCallOrIndex(d)) m = d->left;
    else if (d->is(TKIND::DOT)) m = d;
    else if (d->is(TKIND::SUBSCR) && d->left->is(TKIND::DOT)) m = d->left;
    else return false;
    return ca::core::isStructFieldChain(m, path);
}

bool isDefinedFromWrappedDottedName(TreeNode* node, std::span<const ca::core::IdKey> path) {
    TreeNode* d = followDefinitionChain(node);
    if (d == node || !ca::core::call::isCallOrIndex(d)) return false;
    if (d->left->idKey != ca::core::IdKey::K_clone) return false;
    // Two steps are followed: with y = a.b and x = clone(y), x leads to the call and y leads to
    // a.b. The argument must itself be a variable with a chain, since an unchanged result gives
    // false.
    TreeNode* argument = d->right;
    TreeNode* e = followDefinitionChain(argument);
    if (e == argument) return false;
    return isFieldReferenceOf(e, path);
}

bool isDefinedFromDottedField(TreeNode* node, std::span<const ca::core::IdKey> path) {
    TreeNode* d = followDefinitionChain(node);
    if (d == node) return false;
    return isFieldReferenceOf(d, path);
}

bool evaluatesToInteger(TreeNode* node, std::int32_t n) {
    auto const [operand, positive] = ca::core::stripUnarySign(node);
    TreeNode const* value = ca::core::resolveAssignedValue(operand);
    // For -x with x = -3 and n = 3, the outer minus makes expected -3, the literal is negative
    // too, and the magnitude 3 matches. Widening to 64 bits first lets the smallest 32-bit n be
    // negated without overflow.
    std::int64_t const expected = positive ? std::int64_t{n} : -std::int64_t{n};
    auto const [literal, literalPositive] = ca::core::stripUnarySign(value);
    // Zero skips the sign comparison, so 0 and -0 both match n = 0.
    if (expected != 0 && (expected > 0) != literalPositive) return false;
    std::uint64_t const magnitude = expected < 0 ? static_cast<std::uint64_t>(-expected) : static_cast<std::uint64_t>(expected);
    return ca::core::isNumericLiteralEqualTo(literal, static_cast<std::uint32_t>(magnitude));
}

}  // namespace ca::utils
