// The entity of filters that yield the last dot of a variable's field
// reference (s.a.b: the DOT of .b, when s is a variable).
#pragma once

#include <memory>

#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

class VariableLastDot : public virtual Filter, public std::enable_shared_from_this<VariableLastDot> {
public:
    // Keeps the file's core symbol table.
    void start(CodeLookup& lookup) override;
    // An outermost DOT whose base (followed through DOT objects) is an
    // identifier of a variable record; false for every node before the
    // first start.
    bool acceptsNode(const ca::core::TreeNode* node) const override;

    std::shared_ptr<VariableLastDot> where(NodePredicate predicate);

    // Null until the first start.
    const ca::core::SymbolTable* getSymbolTable() const { return symbols_; }

private:
    const ca::core::SymbolTable* symbols_ = nullptr;
};

}  // namespace ca::rulesystem
