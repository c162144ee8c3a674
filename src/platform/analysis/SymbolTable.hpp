// The host's view of the names of an analysed file: which symbol a name or
// an Identifier stands for, every symbol, and the imports a scope sees.
#pragma once

#include <string>
#include <vector>

#include "platform/analysis/Symbol.hpp"
#include "platform/astapi/Tree.hpp"

namespace ca {

class SymbolTable {
public:
    virtual ~SymbolTable() = default;

    // The symbol a name denotes in the scope that the node opens (searching
    // outward); null when the node opens no scope or no scope holds it.
    virtual Symbol const* getSymbol(std::u16string const& name, ca::astapi::Node const& node) const = 0;
    // The symbol an Identifier belongs to, or null.
    virtual Symbol const* getSymbol(ca::astapi::Identifier const& id) const = 0;
    virtual std::vector<Symbol const*> getAllSymbols() const = 0;
    virtual std::vector<std::u16string> getFullyQualifiedImports(ca::astapi::Node const& node) const = 0;
    virtual std::vector<std::u16string> getStarQualifiedImports(ca::astapi::Node const& node) const = 0;

protected:
    SymbolTable() = default;
    SymbolTable(SymbolTable const&) = default;
    SymbolTable& operator=(SymbolTable const&) = default;
};

}  // namespace ca
