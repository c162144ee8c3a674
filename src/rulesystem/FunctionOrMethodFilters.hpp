// The source of function definitions: every FUNCTION and PROTO of the file
// with a given name.
#pragma once

#include "core/IdKey.hpp"
#include "rulesystem/FunctionOrMethod.hpp"

namespace ca::rulesystem {

// In the lookup's walk order; nothing before the first start.
class FunctionOrMethodWithIdKey final : public FunctionOrMethod {
public:
    explicit FunctionOrMethodWithIdKey(ca::core::IdKey idKey) : idKey(idKey) {}

    void start(CodeLookup& lookup) override;
    const ca::core::TreeNode* next() override;
    const ca::core::TreeNode* current() const override { return state().current; }
    bool refersTo(const Filter* other) const override { return isSelf(other); }
    bool addSourceLists(std::vector<SourceList>& lists) const override {
        lists.push_back({LookupList::Functions});
        return true;
    }

private:
    ca::core::IdKey idKey;
};

}  // namespace ca::rulesystem
