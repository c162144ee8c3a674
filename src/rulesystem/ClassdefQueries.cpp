// The class source and the queries of the Classdef entity: superclasses,
// properties and protected methods.
#include <algorithm>

#include "core/Accessors.hpp"
#include "platform/base/Exception.hpp"
#include "rulesystem/ClassdefKey.hpp"
#include "rulesystem/CodeLookup.hpp"
#include "rulesystem/FilterTraverse.hpp"
#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/FunctionOrMethod.hpp"
#include "rulesystem/Identifier.hpp"
#include "rulesystem/Property.hpp"
#include "vcos/VcosAnalysis.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

// Starting again rewinds the source to the first class. The position and end come from the
// lookup's own list, so the lookup has to outlive the iteration.
void ClassdefKey::start(CodeLookup& lookup) {
    Classdef::start(lookup);
    FilterState& s = state();
    NodeListRange const range = lookup.getClassdefs();
    s.position = range.begin();
    s.end = range.end();
    s.current = nullptr;
}

const TreeNode* ClassdefKey::next() {
    FilterState& s = state();
    // The position stays at the end once it is reached, so further calls keep returning null.
    if (s.position == s.end) return s.current = nullptr;
    return s.current = *s.position++;
}

namespace {

// Tests a node's own null state, so the pointer itself must not be nullptr.
bool isKind(const TreeNode* n, TKIND kind) { return !n->isNull() && n->getKind() == kind; }

// The & operator nests to the left: P & Q & R is (P & Q) & R, so following left links through the
// AND nodes ends at P. A single superclass is returned as it stands.
const TreeNode* firstSuperClass(const TreeNode* classdef) {
    const TreeNode* s = ca::core::classdef::getFirstSuperclass(classdef);
    while (isKind(s, TKIND::AND)) s = s->getLeft();
    return s;
}

// (P & Q) & R: from P to Q, from Q up to R, from R nothing.
const TreeNode* followingSuperClass(const TreeNode* n) {
    const TreeNode* p = n->getParent();
    if (!isKind(p, TKIND::AND)) return nullptr;
    // A left operand is followed by its right sibling: for P in (P & Q) & R this gives Q.
    if (p->getRight() != n) return p->getRight();
    // A right operand is followed by the right side of the AND one level up: Q gives R. For R,
    // that level is no longer an AND but the LT that opens the list, which ends it. One step up is
    // enough because the chain nests only to the left.
    const TreeNode* q = p->getParent();
    if (q->isNull() || q->getKind() == TKIND::LT) return nullptr;
    return q->getRight();
}

// Takes either a PROPERTIES block or an EQUALS node directly under one, and throws for anything
// else. The search begins after that block, never in it, and passes over empty blocks.
const TreeNode* firstPropertyInFollowingBlocks(const TreeNode* node) {
    const TreeNode* block = nullptr;
    if (isKind(node, TKIND::PROPERTIES)) block = node;
    else if (isKind(node, TKIND::EQUALS) && isKind(node->getParent(), TKIND::PROPERTIES)) block = node->getParent();
    else throw ca::utils::FatalInternalException();
    for (block = ca::core::propertiesBlock::getNextBlock(block); !block->isNull();
         block = ca::core::propertiesBlock::getNextBlock(block)) {
        const TreeNode* p = ca::core::propertiesBlock::getFirstProperty(block);
        if (!p->isNull()) return p;
    }
    return nullptr;
}

const TreeNode* firstProperty(const TreeNode* classdef) {
    const TreeNode* block = ca::core::classdef::getFirstPropertiesBlock(classdef);
    if (block->isNull()) return nullptr;
    const TreeNode* p = ca::core::propertiesBlock::getFirstProperty(block);
    return p->isNull() ? firstPropertyInFollowingBlocks(block) : p;
}

// With blocks {a, b}, {} and {c}, the step from a gives b, and the step from b skips the empty
// block and gives c; after c comes nullptr.
const TreeNode* nextProperty(const TreeNode* property) {
    const TreeNode* p = ca::core::property::getNextProperty(property);
    return p->isNull() ? firstPropertyInFollowingBlocks(property) : p;
}

// A method of the right name without the protected annotation does not end the search, so a later
// one can still match. Without an analysis nothing matches.
const TreeNode* findProtectedMethodWithName(const ca::vcos::VcosAnalysis* analysis, const TreeNode* classdef,
                                            ca::core::IdKey key) {
    for (const TreeNode* block = ca::core::classdef::getFirstMethodsBlock(classdef); !block->isNull();
         block = ca::core::methodsBlock::getNextBlock(block)) {
        for (const TreeNode* m = ca::core::methodsBlock::getFirstMethod(block); !m->isNull();
             m = ca::core::method::getNextMethod(m)) {
            const TreeNode* name = m->getKind() == TKIND::FUNCTION ? ca::core::function::getName(m)
                                                                    : ca::core::prototype::getName(m);
            if (name->getIdKey() == key && analysis != nullptr && analysis->hasAnnotation(name, ca::core::VA_GetProt))
                return m;
        }
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<Classdef> Classdef::isSubClassOfSuperClass(const std::u16string& name) {
    auto self = shared_from_this();
    // Taken before self is moved into the filter. The condition reads the analysis through it on
    // each evaluation, since none is set until start has run.
    const Classdef* receiver = self.get();
    return std::make_shared<FilterWithCondition<Classdef>>(
        std::move(self), [receiver, name](const TreeNode* c) -> const TreeNode* {
            auto const& analysis = receiver->getVcosAnalysis();
            return analysis != nullptr && analysis->isDerivedFrom(c, name) ? c : nullptr;
        });
}

std::shared_ptr<Identifier> Classdef::getAllSuperClasses() {
    return std::make_shared<FilterTraverse<Identifier>>(shared_from_this(), firstSuperClass, followingSuperClass);
}

std::shared_ptr<Property> Classdef::getAllProperties() {
    return std::make_shared<FilterTraverse<Property>>(shared_from_this(), firstProperty, nextProperty);
}

// The names act as a set: their order and repeats change nothing, results keep source order, and
// an empty list matches no property.
std::shared_ptr<Property> Classdef::getPropertiesWithNames(const std::vector<ca::core::IdKey>& names) {
    return getAllProperties()->where([names](const TreeNode* p) {
        if (p == nullptr || p->isNull()) return false;
        return std::find(names.begin(), names.end(), ca::core::property::getName(p)->getIdKey()) != names.end();
    });
}

std::shared_ptr<FunctionOrMethod> Classdef::getProtectedMethodWithName(ca::core::IdKey name) {
    auto self = shared_from_this();
    const Classdef* receiver = self.get();
    return std::make_shared<FilterWithCondition<FunctionOrMethod>>(
        std::move(self), [receiver, name](const TreeNode* c) {
            return findProtectedMethodWithName(receiver->getVcosAnalysis(), c, name);
        });
}

// Passes the class exactly when the search finds nothing, so without an analysis every class
// passes.
std::shared_ptr<Classdef> Classdef::doesNotHaveProtectedMethodWithName(ca::core::IdKey name) {
    auto self = shared_from_this();
    const Classdef* receiver = self.get();
    return std::make_shared<FilterWithCondition<Classdef>>(
        std::move(self), [receiver, name](const TreeNode* c) -> const TreeNode* {
            return findProtectedMethodWithName(receiver->getVcosAnalysis(), c, name) == nullptr ? c : nullptr;
        });
}

}  // namespace ca::rulesystem
