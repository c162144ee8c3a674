// Reporting and argument access for the per-function call rules.
#include "lint/CallRuleSupport.hpp"

#include "core/Accessors.hpp"
#include "core/SharedTreeUtils.hpp"
#include "core/TreeUtils.hpp"
#include "messaging/Descriptors.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "messaging/MessageDictionary.hpp"
#include "stage/StageContext.hpp"

namespace ca::lint {

using ca::core::TKIND;
using ca::core::TreeNode;

TreeNode* CheckedCall::argument(std::uint32_t i) const { return ca::core::call::getArgument(call, i); }

void CheckedCall::report(const ca::astapi::StringId& id, const TreeNode* at) const {
    context.out.addItem(ca::messaging::makeBuiltinMessageItem(context.dictionary, id), at);
}

void CheckedCall::report(const ca::astapi::StringId& id, const TreeNode* at, const std::u16string& hole) const {
    context.out.addItem(ca::messaging::makeBuiltinMessageItemWithArgument(context.dictionary, id, hole), at);
}

void CheckedCall::fix(const ca::astapi::StringId& id) const {
    context.out.addItem(ca::messaging::makeBuiltinFixItem(context.dictionary, id));
}

bool CheckedCall::isEnabled(const ca::astapi::StringId& id) const {
    // An id the dictionary doesn't hold counts as disabled, so the null test has to come before d
    // is read.
    const IMessageDescriptor* d = context.dictionary.getBuiltinMessage(id);
    return d != nullptr && d->isEnabled();
}

TreeNode* valueOf(TreeNode* node) { return ca::core::resolveAssignedValue(node); }

TreeNode* sourceOf(TreeNode* node) { return ca::utils::getAssignmentSource(node); }

bool isCallOf(const TreeNode* node, ca::core::IdKey key) { return ca::core::call::isCallTo(node, key); }

bool isCallOf(const TreeNode* node, ca::core::IdKey key, std::uint32_t k) {
    // The test of kind and key goes first because argumentCount reads the argument list without
    // checking what node it was given.
    return isCallOf(node, key) && argumentCount(node) == k;
}

std::uint32_t argumentCount(const TreeNode* call) {
    std::uint32_t n = 0;
    // Follows the sibling links from the first argument until the null node, which ends the list
    // in place of a null pointer: f(a, b) gives 2 and f() gives 0. The node passed must be a call.
    for (const TreeNode* a = call->right; !a->isNull(); a = a->next) ++n;
    return n;
}

bool hasContext(const TreeNode* node, std::uint32_t context) {
    // The number is cast without a range check, so the caller must pass a value of
    // ca::core::Context.
    return node->getContext().test(static_cast<ca::core::Context>(context));
}

}  // namespace ca::lint
