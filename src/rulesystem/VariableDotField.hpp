// The source of the references variable.field of one field name.
#pragma once

#include "core/IdKey.hpp"
#include "rulesystem/VariableLastDot.hpp"

namespace ca::rulesystem {

// Every plain reference object.field of the field whose object is an
// identifier of a variable record, in the lookup's order. An object that is
// not an identifier linked to a record is no variable.
class VariableDotField final : public VariableLastDot {
public:
    explicit VariableDotField(ca::core::IdKey field) : field(field) {}

    void start(CodeLookup& lookup) override;
    const ca::core::TreeNode* next() override;
    const ca::core::TreeNode* current() const override { return state().current; }
    bool refersTo(const Filter* other) const override { return isSelf(other); }
    bool addSourceLists(std::vector<SourceList>& lists) const override {
        lists.push_back({LookupList::FieldReferences, field});
        return true;
    }

private:
    ca::core::IdKey field;
};

}  // namespace ca::rulesystem
