/*
 * Answers the syntax-tree library's questions about names by turning its untyped symbol pointers
 * back into table entries and forwarding to them. The pointers that getSymbol hands out are the
 * ones the other methods take back, so nothing else may be passed as a symbol.
 */
#include "nameresolution/ZizuDavirudoLnrAdapter.hpp"

namespace ca::nameresolution {

namespace {

// Casts to SymbolTableEntry first and lets the conversion to the base follow, since a void pointer
// cast straight to ca::Symbol would skip any base offset.
ca::Symbol const* asSymbol(void const* p) { return static_cast<SymbolTableEntry const*>(p); }

}  // namespace

ZizuDavirudoLnrAdapter::~ZizuDavirudoLnrAdapter() = default;

bool ZizuDavirudoLnrAdapter::isVariable(void const* symbol) const { return symbol && asSymbol(symbol)->isVariable(); }

bool ZizuDavirudoLnrAdapter::isLocalFunction(void const* symbol) const {
    return symbol && asSymbol(symbol)->isLocalFunction();
}

bool ZizuDavirudoLnrAdapter::isNestedFunction(void const* symbol) const {
    return symbol && asSymbol(symbol)->isNestedFunction();
}

bool ZizuDavirudoLnrAdapter::isNonLocal(void const* symbol) const {
    if (!symbol) return false;
    ca::Symbol const* s = asSymbol(symbol);
    return s->isValid() && !s->isLocalFunction() && !s->isNestedFunction() && !s->isVariable();
}

std::u16string_view ZizuDavirudoLnrAdapter::getName(void const* symbol) const {
    return symbol ? asSymbol(symbol)->getName() : std::u16string_view();
}

std::uint32_t ZizuDavirudoLnrAdapter::getSourcePosition(void const* symbol) const {
    return symbol ? asSymbol(symbol)->getOccurrences().front().getPosition() : 0;
}

void const* ZizuDavirudoLnrAdapter::getSymbol(void const* identifier) const {
    auto const* entry = table_->getSymbol(*static_cast<ca::astapi::Identifier const*>(identifier));
    return entry;
}

}  // namespace ca::nameresolution
