// What the per-function call rules share: the call under check, its
// arguments' values and sources, and reporting messages and fix changes.
#pragma once

#include <cstdint>
#include <string>

#include "core/IdKey.hpp"
#include "core/TreeNode.hpp"
#include "platform/base/StringId.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// One call accepted by the call-check frame.
struct CheckedCall {
    ca::stage::StageContext& context;
    ca::core::TreeNode* call;    // LP, CALL or DCALL
    ca::core::TreeNode* callee;  // the called name, an ID
    ca::core::IdKey key;         // the callee's IdKey
    std::uint32_t n;             // number of argument nodes

    ca::core::TreeNode* argument(std::uint32_t i) const;  // from 1; the null node past the end
    // Messages placed at a node (its token); the hole is optional.
    void report(const ca::astapi::StringId& id, const ca::core::TreeNode* at) const;
    void report(const ca::astapi::StringId& id, const ca::core::TreeNode* at, const std::u16string& hole) const;
    // A fix of the message reported last; its changes follow.
    void fix(const ca::astapi::StringId& id) const;
    bool isEnabled(const ca::astapi::StringId& id) const;
};

// The value of an argument (its single reaching whole assignment's value)
// and its source (the same unless that definition is used twice).
ca::core::TreeNode* valueOf(ca::core::TreeNode* node);
ca::core::TreeNode* sourceOf(ca::core::TreeNode* node);
// A CALL or DCALL whose called name has the key.
bool isCallOf(const ca::core::TreeNode* node, ca::core::IdKey key);
// The same with exactly k argument nodes.
bool isCallOf(const ca::core::TreeNode* node, ca::core::IdKey key, std::uint32_t k);
std::uint32_t argumentCount(const ca::core::TreeNode* call);
// The node's context set holds the context.
bool hasContext(const ca::core::TreeNode* node, std::uint32_t context);

// The rules of the two groups, each given one accepted call.
void lintTextFileErrorCall(const CheckedCall& c);
void lintComparisonShapeReductionCall(const CheckedCall& c);
// The file-name argument of fopen, load and save.
void lintFileNameArgument(ca::stage::StageContext& context, const ca::core::TreeNode* call);

}  // namespace ca::lint
