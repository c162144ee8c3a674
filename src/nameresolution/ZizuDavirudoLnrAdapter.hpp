// The syntax-tree library's view of names, answered from the syntax-level
// symbol table of one analysis. Symbols cross as entries of that table,
// identifiers as Identifiers of the tree it was rebound to.
#pragma once

#include "nameresolution/SymbolTable.hpp"
#include "platform/astapi/LnrAdapter.hpp"

namespace ca::nameresolution {

class ZizuDavirudoLnrAdapter : public lf::astapi::ILnrAdapter {
public:
    // The table must outlive the adapter.
    explicit ZizuDavirudoLnrAdapter(SymbolTable const* table) : table_(table) {}
    ZizuDavirudoLnrAdapter(ZizuDavirudoLnrAdapter const&) = default;
    ZizuDavirudoLnrAdapter& operator=(ZizuDavirudoLnrAdapter const&) = default;
    ~ZizuDavirudoLnrAdapter() override;

    // The predicates answer false for a null symbol.
    bool isVariable(void const* symbol) const override;
    bool isLocalFunction(void const* symbol) const override;
    bool isNestedFunction(void const* symbol) const override;
    // Valid and neither a local or nested function nor a variable.
    bool isNonLocal(void const* symbol) const override;
    // An empty view for a null symbol.
    std::u16string_view getName(void const* symbol) const override;
    // The position of the first occurrence; 0 for a null symbol.
    std::uint32_t getSourcePosition(void const* symbol) const override;
    bool supportsAnsAsVariable() const override { return false; }
    void const* getSymbol(void const* identifier) const override;

private:
    SymbolTable const* table_;
};

}  // namespace ca::nameresolution
