// The entity of filters that yield identifiers.
#pragma once

#include <memory>
#include <vector>

#include "core/IdKey.hpp"
#include "core/NodeEnums.hpp"
#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

class Identifier : public virtual Filter, public std::enable_shared_from_this<Identifier> {
public:
    // Keeps the file's core symbol table.
    void start(CodeLookup& lookup) override;
    bool acceptsNode(const ca::core::TreeNode* node) const override;  // ID, ANONID

    std::shared_ptr<Identifier> where(NodePredicate predicate);

    // The ID nodes with the key (never an ANONID).
    std::shared_ptr<Identifier> isName(ca::core::IdKey key);
    // For each identifier, the first occurrence from it on along its
    // occurrence chain whose use is one of the uses; none for an empty list.
    std::shared_ptr<Identifier> getIdWithUse(std::vector<ca::core::idUse::IdUse> uses);
    // The identifiers inside a FUNCTION.
    std::shared_ptr<Identifier> isInFunction();
    // The identifiers whose text is none of the "-param=" names (an empty
    // list drops every identifier when its all-names flag is set).
    std::shared_ptr<Identifier> notOtherKnownInputs();

    // Null until the first start.
    const ca::core::SymbolTable* getSymbolTable() const;
};

}  // namespace ca::rulesystem
