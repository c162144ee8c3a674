// The source of class chains: every class definition of the file.
#pragma once

#include "rulesystem/Classdef.hpp"

namespace ca::rulesystem {

class ClassdefKey final : public Classdef {
public:
    void start(CodeLookup& lookup) override;
    const ca::core::TreeNode* next() override;
    const ca::core::TreeNode* current() const override { return state().current; }
    bool refersTo(const Filter* other) const override { return isSelf(other); }
    bool addSourceLists(std::vector<SourceList>& lists) const override {
        lists.push_back({LookupList::Classdefs});
        return true;
    }

};

}  // namespace ca::rulesystem
