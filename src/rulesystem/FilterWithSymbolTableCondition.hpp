// The condition filter whose condition also receives the file's core symbol
// table.
#pragma once

#include <memory>
#include <stdexcept>
#include <utility>

#include "rulesystem/CodeLookup.hpp"
#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

// Maps each source node through a condition that also receives the symbol table, and yields the
// results that are not null. The start method keeps the lookup's address in the filter state, and
// next asks that lookup for the table at each pull, so start has to come first and the lookup must
// stay alive until the last pull.
template <class T>
class FilterWithSymbolTableCondition : public T {
public:
    FilterWithSymbolTableCondition(std::shared_ptr<Filter> source, SymbolTableCondition condition)
        : source_(std::move(source)), condition_(std::move(condition)) {
        if (!source_) throw std::invalid_argument("a condition filter needs a source");
    }

    void start(CodeLookup& lookup) override {
        T::start(lookup);
        this->state().lookup = &lookup;
        source_->start(lookup);
    }
    const ca::core::TreeNode* next() override {
        FilterState& s = this->state();
        s.current = nullptr;
        // Fetched once per pull, before the loop, so all nodes tried in one pull are judged
        // against the same table. With no lookup stored, the condition receives a null table and
        // must handle that itself.
        const ca::core::SymbolTable* const symbols = s.lookup != nullptr ? s.lookup->getSymbolTable() : nullptr;
        while (const ca::core::TreeNode* node = source_->next()) {
            s.current = orNull(condition_(symbols, node));
            if (s.current != nullptr) return s.current;
        }
        return nullptr;
    }
    const ca::core::TreeNode* current() const override { return this->state().current; }
    bool refersTo(const Filter* other) const override { return this->isSelf(other) || source_->refersTo(other); }
    bool addSourceLists(std::vector<SourceList>& lists) const override { return source_->addSourceLists(lists); }

private:
    std::shared_ptr<Filter> source_;
    SymbolTableCondition condition_;
};

}  // namespace ca::rulesystem
