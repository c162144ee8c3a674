// The entity of filters that yield identifiers.
#pragma once

#include <memory>

#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

class Identifier : public virtual Filter, public std::enable_shared_from_this<Identifier> {
public:
    // Keeps the file's core symbol table.
    void start(CodeLookup& lookup) override;
    bool acceptsNode(const ca::core::TreeNode* node) const override;  // ID, ANONID

    std::shared_ptr<Identifier> where(NodePredicate predicate);

    // Null until the first start.
    const ca::core::SymbolTable* getSymbolTable() const { return symbols_; }

private:
    const ca::core::SymbolTable* symbols_ = nullptr;
};

}  // namespace ca::rulesystem
