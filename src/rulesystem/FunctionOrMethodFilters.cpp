// The function-definition source and the FunctionOrMethod query methods.
#include "rulesystem/FunctionOrMethodFilters.hpp"

#include "core/Accessors.hpp"
#include "rulesystem/CodeLookup.hpp"
#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/Identifier.hpp"

namespace ca::rulesystem {

using ca::core::IdKey;
using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

// The name node of a FUNCTION or PROTO; null for any other kind.
const TreeNode* definitionName(const TreeNode* node) {
    // FUNCTION and PROTO have separate accessors, so the kind must be known before a name is read.
    // The null pointer for other kinds makes both users of this helper, the name source and
    // getName, pass the node over.
    if (node->getKind() == TKIND::FUNCTION) return ca::core::function::getName(node);
    if (node->getKind() == TKIND::PROTO) return ca::core::prototype::getName(node);
    return nullptr;
}

// The definition itself when its last input (or output) is an ID with the key.
NodeCondition lastParameterIs(bool inputs, IdKey key) {
    return [inputs, key](const TreeNode* node) -> const TreeNode* {
        const TreeNode* p = nullptr;
        if (node->getKind() == TKIND::FUNCTION)
            p = inputs ? ca::core::function::getInputs(node) : ca::core::function::getOutputs(node);
        else if (node->getKind() == TKIND::PROTO)
            p = inputs ? ca::core::prototype::getInputs(node) : ca::core::prototype::getOutputs(node);
        // A null pointer means the node is neither kind, a null node means an empty parameter
        // list. Both must leave here, since the loop below follows links from p.
        if (p == nullptr || p->isNull()) return nullptr;
        while (!p->getNext()->isNull()) p = p->getNext();
        // Only the last parameter counts: (a, varargin) matches the varargin key, (varargin, a)
        // does not. The kind is tested first so that the key is read from an ID alone.
        return p->getKind() == TKIND::ID && p->getIdKey() == key ? node : nullptr;
    };
}

}  // namespace

// Takes the whole function list, since the lookup has none by name here; the selection happens in
// next. Calling start again rewinds to the first entry.
void FunctionOrMethodWithIdKey::start(CodeLookup& lookup) {
    FilterState& s = state();
    NodeListRange const r = lookup.getFunctions();
    s.position = r.begin();
    s.end = r.end();
    s.current = nullptr;
}

const TreeNode* FunctionOrMethodWithIdKey::next() {
    FilterState& s = state();
    while (s.position != s.end) {
        // The position moves on before the test, so the next pull resumes after a match and
        // several definitions of the same name are each yielded.
        const TreeNode* node = *s.position++;
        const TreeNode* name = definitionName(node);
        if (name != nullptr && !name->isNull() && name->getIdKey() == idKey) return s.current = node;
    }
    return s.current = nullptr;
}

std::shared_ptr<Identifier> FunctionOrMethod::getName() {
    // The condition maps instead of testing: the definition goes in and its name node comes out,
    // which turns a function filter into an identifier filter.
    return std::make_shared<FilterWithCondition<Identifier>>(shared_from_this(), definitionName);
}

std::shared_ptr<FunctionOrMethod> FunctionOrMethod::hasInputWithVarargin() {
    return std::make_shared<FilterWithCondition<FunctionOrMethod>>(shared_from_this(),
                                                                   lastParameterIs(true, IdKey::K_varargin));
}

std::shared_ptr<FunctionOrMethod> FunctionOrMethod::hasOutputWithVarargout() {
    // The false argument selects the output list, so the key is compared with the last output
    // instead of the last input.
    return std::make_shared<FilterWithCondition<FunctionOrMethod>>(shared_from_this(),
                                                                   lastParameterIs(false, IdKey::K_varargout));
}

}  // namespace ca::rulesystem
