// The two call sources: the calls of one known name, and the dotted
// references that spell one dotted name.
#pragma once

#include <vector>

#include "core/IdKey.hpp"
#include "rulesystem/FunctionCall.hpp"

namespace ca::rulesystem {

// Every CALL and DCALL of the name, in the lookup's order.
class FunctionCallWithIdKey final : public FunctionCall {
public:
    explicit FunctionCallWithIdKey(ca::core::IdKey key) : key(key) {}

    void start(CodeLookup& lookup) override;
    const ca::core::TreeNode* next() override;
    const ca::core::TreeNode* current() const override { return state().current; }
    bool refersTo(const Filter* other) const override { return isSelf(other); }
    bool addSourceLists(std::vector<SourceList>& lists) const override;

private:
    ca::core::IdKey key;
};

// Every outermost DOT that spells the dotted name (leftmost component
// first) and does not start at a variable. An empty name yields nothing.
class FunctionCallWithDottedIdKey final : public FunctionCall {
public:
    explicit FunctionCallWithDottedIdKey(const std::vector<ca::core::IdKey>& dottedName) : dottedName(dottedName) {}

    void start(CodeLookup& lookup) override;
    const ca::core::TreeNode* next() override;
    const ca::core::TreeNode* current() const override { return state().current; }
    bool refersTo(const Filter* other) const override { return isSelf(other); }
    bool addSourceLists(std::vector<SourceList>& lists) const override;

private:
    std::vector<ca::core::IdKey> dottedName;
};

}  // namespace ca::rulesystem
