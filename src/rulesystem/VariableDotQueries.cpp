// The field-reference source and the query methods of the VariableLastDot
// entity.
#include "core/Accessors.hpp"
#include "core/DefinitionChain.hpp"
#include "core/TreeUtils.hpp"
#include "rulesystem/CodeLookup.hpp"
#include "rulesystem/Expression.hpp"
#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/FilterWithSymbolTableCondition.hpp"
#include "rulesystem/SymbolTests.hpp"
#include "rulesystem/VariableDotField.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

// The value assigned to the reference when it is the target of the
// assignment that is its parent; null otherwise.
const TreeNode* assignedValue(const TreeNode* reference) {
    const TreeNode* parent = reference->getParent();
    if (parent->isNull() || parent->getKind() != TKIND::EQUALS) return nullptr;
    const TreeNode* value = ca::core::assignment::getRhs(parent);
    // The reference may be the right side itself: in x = s.a the parent is also EQUALS, but s.a is
    // read there, not assigned.
    if (value == nullptr || value->isNull() || value == reference) return nullptr;
    return value;
}

template <class Test>
std::shared_ptr<VariableLastDot> keepWhen(std::shared_ptr<VariableLastDot> source, Test test) {
    // The condition filter expects a node or null, so the yes/no test is adapted to hand back the
    // same node when it holds.
    return std::make_shared<FilterWithCondition<VariableLastDot>>(
        std::move(source), [test = std::move(test)](const TreeNode* d) { return test(d) ? d : nullptr; });
}

}  // namespace

void VariableDotField::start(CodeLookup& lookup) {
    // The base start must run before iteration: it keeps the symbol table that next() reads, and
    // without a table isVariableIdentifier rejects every candidate.
    VariableLastDot::start(lookup);
    FilterState& s = state();
    NodeListRange const range = lookup.getFieldReferences(field);
    s.position = range.begin();
    s.end = range.end();
    s.current = nullptr;
}

const TreeNode* VariableDotField::next() {
    FilterState& s = state();
    while (s.position != s.end) {
        // The position moves on before the tests, so a rejected candidate is not tried again and
        // the next call resumes behind the one returned.
        const TreeNode* candidate = *s.position++;
        if (!ca::core::isSimpleDotAssignment(candidate)) continue;
        // For s.a.b the object of the last DOT is itself a DOT, not an ID, so this test drops it;
        // s.b passes when s is a variable.
        if (!isVariableIdentifier(getSymbolTable(), ca::core::dot::getObject(candidate))) continue;
        return s.current = candidate;
    }
    // Once exhausted, position stays at the end, so further calls give null again.
    return s.current = nullptr;
}

std::shared_ptr<Expression> VariableLastDot::getVariable() {
    // shared_from_this() makes the new filter share ownership of this one, so this object must
    // already be held by a shared_ptr.
    return std::make_shared<FilterWithSymbolTableCondition<Expression>>(
        shared_from_this(), [](const ca::core::SymbolTable*, const TreeNode* d) -> const TreeNode* {
            return d->getLastLeftDescendant();
        });
}

std::shared_ptr<VariableLastDot> VariableLastDot::isValueAssignedToField(int value) {
    return keepWhen(shared_from_this(), [value](const TreeNode* d) {
        const TreeNode* v = assignedValue(d);
        return v != nullptr && ca::utils::evaluatesToInteger(const_cast<TreeNode*>(v), value);
    });
}

std::shared_ptr<VariableLastDot> VariableLastDot::isValueAssignedToField(ca::core::IdKey function) {
    return keepWhen(shared_from_this(), [function](const TreeNode* d) {
        const TreeNode* v = assignedValue(d);
        if (v == nullptr) return false;
        // With x = f(1); s.a = x; the value x is followed to the call of f.
        const TreeNode* resolved = ca::core::resolveAssignedValue(v);
        if (resolved->getKind() != TKIND::CALL) return false;
        const TreeNode* name = ca::core::call::getFunction(resolved);
        // The kind is tested before the key because the called expression need not be an ID, as in
        // a dotted call.
        return name->getKind() == TKIND::ID && name->getIdKey() == function;
    });
}

}  // namespace ca::rulesystem
