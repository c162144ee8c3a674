/*
 * Copies the reaching definitions of the core name nodes onto the matching Identifiers, flattening
 * each JOIN tree into one array. The constructor does this once for the whole node range, so it
 * must run before any query. The queries then read only what it left in the Identifiers, or ask
 * the id-use analysis. The setter lookup follows those arrays from name to name for as long as
 * exactly one definition reaches.
 */
#include "analyses/flow/UseDefinitionAnalysis.hpp"

#include <unordered_set>
#include <vector>

#include "ast/NodeFactory.hpp"
#include "ast/TreeBuilder.hpp"
#include "core/TreeUtils.hpp"
#include "nameresolution/IdUseAnalysis.hpp"
#include "nameresolution/SymbolTable.hpp"

namespace ca::usedef {

namespace {

using ca::core::TKIND;
using ca::core::TreeNode;

bool isEnd(TreeNode const* n) { return n->getIdKey() == ca::core::IdKey::K_end; }

// Appends the Identifier of a definition node other than "end"; a link to a
// node that is no name or has no Identifier throws.
void addDefinition(std::vector<ca::astapi::Identifier const*>& found, ca::ast::TreeBuilder const& builder,
                   TreeNode const* d) {
    // The kind is tested before the "end" exit, so even a skipped definition must be a name or
    // text.
    if (!ca::core::isNameOrText(d)) throw ca::utils::FatalInternalException();
    // Leaving here, before the lookup, lets an "end" go without an Identifier.
    if (isEnd(d)) return;
    ca::astapi::Identifier const* id = builder.getIdentifier(d);
    if (id == nullptr) throw ca::utils::FatalInternalException();
    found.push_back(id);
}

}  // namespace

UseDefinitionAnalysis::UseDefinitionAnalysis(std::span<TreeNode* const> nodes, ca::ast::NodeFactory& factory,
                                             ca::ast::TreeBuilder const& builder, ca::astapi::Program const& program,
                                             std::shared_ptr<ca::nameresolution::IdUseAnalysis> idUses,
                                             std::shared_ptr<ca::nameresolution::SymbolTable> symbols)
    : idUses_(std::move(idUses)), symbols_(std::move(symbols)) {
    // The id-use queries below need syntax tree data, which is built here when no earlier user has
    // done so.
    if (!idUses_->hasASTSupport()) idUses_->updateToAST(nodes, builder, program);

    // One queue and one list for all nodes; the queue is a vector read from
    // `head` on, so a JOIN tree is taken breadth first without reallocation.
    std::vector<TreeNode const*> queue;
    std::vector<ca::astapi::Identifier const*> found;
    for (TreeNode const* n : nodes) {
        if (!ca::core::isNameOrText(n) || isEnd(n)) continue;
        ca::astapi::Identifier const* s = builder.getIdentifier(n);
        if (s == nullptr) continue;
        auto& data = ca::ast::impl(*s);
        // The flags are copied even when no definition follows, so a name without links still
        // reports them.
        data.useFlags = n->getUseFlags();

        TreeNode const* first = n->getDefinition();
        if (first->isNull()) continue;
        found.clear();
        if (!first->is(TKIND::JOIN)) {
            // The common case: one definition, no queue.
            addDefinition(found, builder, first);
        } else {
            queue.clear();
            queue.push_back(first);
            // The bound is read again on each round because the loop appends. For JOIN(JOIN(a, b),
            // c) the queue becomes outer, inner, c, a, b, and the list found is c, a, b.
            for (std::size_t head = 0; head < queue.size(); ++head) {
                TreeNode const* d = queue[head];
                if (d->is(TKIND::JOIN)) {
                    if (d->getLeft()->isNull() || d->getRight()->isNull()) throw ca::utils::FatalInternalException();
                    queue.push_back(d->getLeft());
                    queue.push_back(d->getRight());
                } else {
                    addDefinition(found, builder, d);
                }
            }
        }
        // The list is copied out because `found` is reused for the next name.
        data.reachingDefinitions = factory.copyRange(found);
    }
}

bool UseDefinitionAnalysis::isDefinition(ca::astapi::Identifier const& id) const { return idUses_->isDefinition(id); }

lf::astapi::Range<ca::astapi::Identifier const> UseDefinitionAnalysis::getDefinitions(
    ca::astapi::Identifier const& id) const {
    return ca::ast::impl(id).reachingDefinitions;
}

bool UseDefinitionAnalysis::couldHavePreviousAssignment(ca::astapi::Identifier const& id) const {
    return idUses_->couldHavePreviousAssignment(id);
}

std::uint32_t UseDefinitionAnalysis::getUseFlags(ca::astapi::Identifier const& id) {
    return ca::ast::impl(id).useFlags;
}

// Returns a definition whose parent is an Assignment, or null. With `stepping` set, indexed
// assignments are passed through to the definition they modify.
ca::astapi::Identifier const* UseDefinitionAnalysis::findSingleSetter(ca::astapi::Identifier const& id,
                                                                      bool stepping) const {
    if ((getUseFlags(id) & ca::core::useFlag::UP) != 0) return nullptr;
    ca::UseDefinitionAnalysis const& links = *this;  // through the virtual slot
    if (links.getDefinitions(id).size() != 1) return nullptr;
    std::unordered_set<ca::astapi::Identifier const*> visited;
    ca::astapi::Identifier const* cur = &id;
    for (;;) {
        // front() needs a non-empty range: the test before the loop and the one at its end both
        // ensure exactly one definition.
        ca::astapi::Identifier const* d = &links.getDefinitions(*cur).front();
        // A cycle of single definitions through a loop has no setter.
        if (!visited.insert(d).second) return nullptr;
        // A full assignment ends the search either way. In `[a, b] = f()` the parent is no plain
        // Assignment, so the result is null.
        if (idUses_->isFullAssignment(*d)) {
            auto const parent = d->getParent();
            return parent && parent->getKind() == ca::astapi::NodeKind::Assignment ? d : nullptr;
        }
        // A name that is not itself a definition is stepped through. For `x = 1; x(2) = 5; y = x`,
        // stepping goes from the read through `x(2)` to `x = 1`; without it the search ends at
        // `x(2)`.
        if (idUses_->isDefinition(*d) && !(stepping && idUses_->isIndexedAssignment(*d))) return nullptr;
        cur = d;
        if (links.getDefinitions(*cur).size() != 1) return nullptr;
    }
}

ca::astapi::Expression const& UseDefinitionAnalysis::getSetter(ca::astapi::Identifier const& id,
                                                               SetterStyle style) const {
    ca::astapi::Identifier const* d = nullptr;
    switch (style) {
    case SetterStyle::AnyUseIfNoPartial:
        d = findSingleSetter(id, false);
        break;
    case SetterStyle::AnyIgnorePartial:
        d = findSingleSetter(id, true);
        break;
    case SetterStyle::SingleUse:
        d = findSingleSetter(id, false);
        // The flag is read on the definition found, not on id, and its presence makes the lookup
        // fall back to id.
        if (d != nullptr && (getUseFlags(*d) & ca::core::useFlag::USE2) != 0) d = nullptr;
        break;
    default:
        break;
    }
    if (d == nullptr) return id;
    // The cast holds because findSingleSetter returns only names whose parent is an Assignment.
    return static_cast<ca::astapi::Assignment const&>(*d->getParent()).getRhs();
}

}  // namespace ca::usedef
