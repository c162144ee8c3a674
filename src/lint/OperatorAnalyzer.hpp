// The recogniser of reduction assignments in a parfor body (x = x + e,
// x = [x, e], x = f(x, e), ...).
#pragma once

#include <cstdint>

#include "core/TreeNode.hpp"

namespace ca::core {
class SymbolTable;
}

namespace ca::parfor {

class OperatorAnalyzer {
public:
    // What makes two reductions the same.
    struct UniqueId {
        UniqueId() = default;
        UniqueId(std::uint16_t kind, std::uint32_t f, std::uint32_t fn) : operatorKind(kind), form(f), function(fn) {}
        UniqueId(UniqueId const&) = default;
        UniqueId& operator=(UniqueId const&) = default;
        virtual ~UniqueId() = default;

        std::uint16_t operatorKind = kNoOperator;  // TKIND of the operator
        std::uint32_t form = kPlainForm;
        std::uint32_t function = 0;  // symbol index of the reduction function
    };
    static constexpr std::uint16_t kNoOperator = 109;
    static constexpr std::uint32_t kPlainForm = 7;

    // Analyses the assignment of x (an identifier assigned whole); a second
    // call throws FatalInternalException.
    void analyze(ca::core::TreeNode const* x);
    bool isValid() const { return valid_; }
    UniqueId const& getId() const { return id_; }
    // Whether the assignment of y is the same reduction.
    bool isSameOperator(ca::core::TreeNode const* y) const;
    bool isFunctionCall() const { return id_.form == 0; }
    // The reduction calls a variable (a function handle, say).
    bool isVariableFunctionCall(ca::core::SymbolTable const& symbols) const;
    bool isCallOf(ca::core::TreeNode const* id) const { return id_.form == 0 && id_.function == id->value; }

    struct Result {
        bool valid = false;
        UniqueId id;
    };
    // The reduction form of the assignment of x, stored nowhere.
    static Result match(ca::core::TreeNode const* x);

private:
    ca::core::TreeNode const* assigned_ = nullptr;
    bool valid_ = false;
    UniqueId id_;
};

}  // namespace ca::parfor
