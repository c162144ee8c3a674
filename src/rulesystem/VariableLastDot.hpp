// The entity of filters that yield the last dot of a variable's field
// reference (s.a.b: the DOT of .b, when s is a variable).
#pragma once

#include <memory>

#include "core/IdKey.hpp"
#include "rulesystem/Filter.hpp"
#include "rulesystem/NodeFunctions.hpp"

namespace ca::rulesystem {

class Expression;

class VariableLastDot : public virtual Filter, public std::enable_shared_from_this<VariableLastDot> {
public:
    // Keeps the file's core symbol table.
    void start(CodeLookup& lookup) override;
    // An outermost DOT whose base (followed through DOT objects) is an
    // identifier of a variable record; false for every node before the
    // first start.
    bool acceptsNode(const ca::core::TreeNode* node) const override;

    std::shared_ptr<VariableLastDot> where(NodePredicate predicate);

    // The identifier the reference starts from (s of s(2).f and of s.a.b).
    std::shared_ptr<Expression> getVariable();
    // The references that are the sole target of an assignment whose value
    // is the integer (signs applied, a variable followed to its one plain
    // assignment).
    std::shared_ptr<VariableLastDot> isValueAssignedToField(int value);
    // The same for a value that is, or is set from, a CALL of the function;
    // neither a command-syntax nor a dotted call counts.
    std::shared_ptr<VariableLastDot> isValueAssignedToField(ca::core::IdKey function);

    // Null until the first start.
    const ca::core::SymbolTable* getSymbolTable() const;
};

}  // namespace ca::rulesystem
