// Where a call's input arguments are and how many outputs it has.
#include "rulesystem/CallArguments.hpp"

#include "core/Accessors.hpp"
#include "platform/base/Exception.hpp"

namespace ca::rulesystem {

using ca::core::TKIND;
using ca::core::TreeNode;

namespace {

// A DOT that is the indexed name of a SUBSCR: a dotted call with arguments.
const TreeNode* subscriptOfDottedCall(const TreeNode* dot) {
    // The getLeft test matters: a DOT that is itself an index inside a SUBSCR is not the thing
    // being called.
    const TreeNode* parent = dot->getParent();
    return parent->getKind() == TKIND::SUBSCR && parent->getLeft() == dot ? parent : nullptr;
}

}  // namespace

// Accepts a missing node as either nullptr or a null node and reports "no argument" as nullptr
// alone, so callers need one test for the first argument. A DOT has arguments only through the
// SUBSCR above it.
const TreeNode* firstInputArgument(const TreeNode* call) {
    if (call == nullptr || call->isNull()) return nullptr;
    const TreeNode* first = nullptr;
    switch (call->getKind()) {
    case TKIND::CALL:
    case TKIND::DCALL:
        first = ca::core::call::getArguments(call);
        break;
    case TKIND::DOT:
        if (const TreeNode* s = subscriptOfDottedCall(call)) first = ca::core::index::getIndex(s);
        break;
    case TKIND::SUBSCR:
        first = ca::core::index::getIndex(call);
        break;
    default:
        break;
    }
    return first == nullptr || first->isNull() ? nullptr : first;
}

// Derives the count from the node directly above the call. A null node, a kind other than DOT,
// CALL or DCALL, or a call without a parent throws.
std::uint32_t outputArgumentCount(const TreeNode* call) {
    if (call == nullptr || call->isNull()) throw ca::utils::FatalInternalException();
    const TKIND kind = call->getKind();
    if (kind != TKIND::DOT && kind != TKIND::CALL && kind != TKIND::DCALL) throw ca::utils::FatalInternalException();
    if (kind == TKIND::DCALL) return 0;
    // pkg.fun(x) takes its place in the statement as the SUBSCR.
    if (kind == TKIND::DOT)
        if (const TreeNode* s = subscriptOfDottedCall(call)) call = s;
    const TreeNode* parent = call->getParent();
    if (parent->isNull()) throw ca::utils::FatalInternalException();
    switch (parent->getKind()) {
    case TKIND::EXPR:
    case TKIND::PRINT:
    case TKIND::ANON:
        return 0;
    // The target decides: x = f(y) gives 1, while a bracketed target (LB) gives whatever countRows
    // finds in it.
    case TKIND::EQUALS: {
        const TreeNode* target = ca::core::assignment::getLhs(parent);
        switch (target->getKind()) {
        case TKIND::DOTLP:
        case TKIND::DOT:
        case TKIND::ID:
        case TKIND::CELL:
        case TKIND::SUBSCR:
            return 1;
        case TKIND::LB:
            return ca::core::matrix::countRows(target);
        default:
            return 0;
        }
    }
    default:
        // Nested in any other node, such as an argument of another call, the call supplies one
        // value.
        return 1;
    }
}

}  // namespace ca::rulesystem
