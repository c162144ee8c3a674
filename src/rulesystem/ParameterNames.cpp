// The name-value queries of calls: name positions counted from the end of
// the argument list, and the name and value tests.
#include <string>

#include "core/Accessors.hpp"
#include "core/DefinitionChain.hpp"
#include "core/LiteralTests.hpp"
#include "rulesystem/CallArguments.hpp"
#include "rulesystem/Expression.hpp"
#include "rulesystem/ExpressionValueTests.hpp"
#include "rulesystem/FilterTraverse.hpp"
#include "rulesystem/FunctionCall.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;
using ca::usedef::SetterStyle;

namespace {

// Folds the shared null node into a null pointer, so the loops below need only one end test.
const TreeNode* orNullNode(const TreeNode* n) { return n == nullptr || n->isNull() ? nullptr : n; }
// Accepts null and passes it on, so after(after(p)) can run past the end of the argument list.
const TreeNode* after(const TreeNode* n) { return n == nullptr ? nullptr : orNullNode(n->getNext()); }

// A CELL or DOT argument may stand for several values: the count restarts
// after it, the argument that follows counted unseen.
const TreeNode* firstNamePosition(const TreeNode* call) {
    // Names and values pair up from the end, so the parity of the count decides where names start.
    // For f(x, 'Name', v) the count is 3, odd, and the result is the argument after x; for
    // f('Name', v) it is 2 and the result is the first argument.
    const TreeNode* region = firstInputArgument(call);
    unsigned count = 0;
    for (const TreeNode* a = region; a != nullptr;) {
        // For f(c{:}, 'Name', v) the region moves to 'Name' with count 1 and v makes it 2, so
        // 'Name' is returned. When the CELL or DOT comes last, the region is null and so is the
        // result.
        if (a->getKind() == TKIND::CELL || a->getKind() == TKIND::DOT) {
            region = after(a);
            count = 1;
            a = after(region);
        } else {
            ++count;
            a = after(a);
        }
    }
    return count % 2 == 0 ? region : after(region);
}

bool isName(const TreeNode* argument, const std::u16string& name) {
    const TreeNode* v = selectValue(argument, SetterStyle::AnyUseIfNoPartial);
    // Text of either quote kind matches, whatever its case; the kind is tested before the text is
    // compared.
    return (v->getKind() == TKIND::CHARVECTOR || v->getKind() == TKIND::STRING) &&
           ca::core::isQuotedTextOfFormIgnoreCase(v, name);
}

bool isValue(const TreeNode* v, const std::u16string& value) {
    return ca::core::isQuotedTextOfFormIgnoreCase(selectValue(v, SetterStyle::AnyUseIfNoPartial), value);
}
// The cast is there only because the evaluation takes a non-const node.
bool isValue(const TreeNode* v, int value) { return ca::utils::evaluatesToInteger(const_cast<TreeNode*>(v), value); }
bool isValue(const TreeNode* v, ca::core::IdKey value) {
    const TreeNode* s = selectValue(v, SetterStyle::AnyUseIfNoPartial);
    // The kind test comes first: only a CALL has a function to read the key from.
    return s->getKind() == TKIND::CALL && ca::core::call::getFunction(s)->getIdKey() == value;
}

// From the name position p on, every second argument: the first that is
// the name and, with a value, followed by it.
const TreeNode* searchName(const TreeNode* p, const std::u16string& name) {
    for (; p != nullptr; p = after(after(p)))
        if (isName(p, name)) return p;
    return nullptr;
}
template <class T>
const TreeNode* searchNameWithValue(const TreeNode* p, const std::u16string& name, const T& value) {
    // A name with no argument after it never matches, and a match of the name with another value
    // does not end the search: in ('A', 1, 'A', 2) the value 2 yields the second 'A'. The result
    // is the name node, not the value.
    for (; p != nullptr; p = after(after(p))) {
        const TreeNode* v = after(p);
        if (v != nullptr && isName(p, name) && isValue(v, value)) return p;
    }
    return nullptr;
}

template <class T>
std::shared_ptr<Expression> findParameterNameWithValue(std::shared_ptr<FunctionCall> source, const std::u16string& name,
                                                       T value) {
    // The first function finds the first match in a call; the second resumes two arguments after
    // the previous match, which stays on name positions without counting again. Both hold copies
    // of name and value, since the filter outlives this call.
    return std::make_shared<FilterTraverse<Expression>>(
        std::move(source),
        [name, value](const TreeNode* call) { return searchNameWithValue(firstNamePosition(call), name, value); },
        [name, value](const TreeNode* match) { return searchNameWithValue(after(after(match)), name, value); });
}

}  // namespace

std::shared_ptr<Expression> FunctionCall::getParameterName(const std::u16string& name) {
    // A name written twice in one call can be yielded twice. The filter must already be owned by a
    // shared_ptr, as shared_from_this requires.
    return std::make_shared<FilterTraverse<Expression>>(
        shared_from_this(), [name](const TreeNode* call) { return searchName(firstNamePosition(call), name); },
        [name](const TreeNode* match) { return searchName(after(after(match)), name); });
}

std::shared_ptr<Expression> FunctionCall::getParameterNameWithValue(const std::u16string& name, std::u16string value) {
    return findParameterNameWithValue(shared_from_this(), name, std::move(value));
}
std::shared_ptr<Expression> FunctionCall::getParameterNameWithValue(const std::u16string& name, int value) {
    return findParameterNameWithValue(shared_from_this(), name, value);
}
std::shared_ptr<Expression> FunctionCall::getParameterNameWithValue(const std::u16string& name, ca::core::IdKey value) {
    return findParameterNameWithValue(shared_from_this(), name, value);
}

}  // namespace ca::rulesystem
