// The identifier source by symbol kind, and the filter that drops the
// known inputs given with "-param=".
#pragma once

#include <memory>

#include "core/NodeEnums.hpp"
#include "core/ParamNameList.hpp"
#include "rulesystem/FilterWithCondition.hpp"
#include "rulesystem/Identifier.hpp"

namespace ca::rulesystem {

// One identifier per symbol record whose Clue is the given one: the first ID
// of the record's occurrence chain, in record order. Nothing before the
// first start.
class IdentifierWithClue final : public Identifier {
public:
    explicit IdentifierWithClue(ca::core::clue::Clue clue) : clue(clue) {}

    void start(CodeLookup& lookup) override;
    const ca::core::TreeNode* next() override;
    const ca::core::TreeNode* current() const override { return state().current; }
    bool refersTo(const Filter* other) const override { return isSelf(other); }
    bool addSourceLists(std::vector<SourceList>& lists) const override {
        lists.push_back({LookupList::SymbolIdentifiers});
        return true;
    }

private:
    ca::core::clue::Clue clue;
};

// Drops the identifiers whose text is a known input; the list is copied from
// the lookup at every start, into the calling thread's table.
class NotOtherKnownInputs final : public FilterWithCondition<Identifier> {
public:
    explicit NotOtherKnownInputs(std::shared_ptr<Filter> source);

    void start(CodeLookup& lookup) override;

private:
    NodeCondition getBoundCondition();
    // The calling thread's copy of the list.
    ca::core::ParamNameList& knownInputs() const;
};

}  // namespace ca::rulesystem
