// What the syntax-tree library asks about names: the symbol of an
// Identifier and the kind of a symbol, both passed as untyped pointers.
#pragma once

#include <cstdint>
#include <string_view>

namespace lf::astapi {

class ILnrAdapter {
public:
    ILnrAdapter() = default;
    ILnrAdapter(ILnrAdapter const&) = default;
    ILnrAdapter& operator=(ILnrAdapter const&) = default;
    virtual ~ILnrAdapter() = default;

    virtual bool isVariable(void const* symbol) const = 0;
    virtual bool isLocalFunction(void const* symbol) const = 0;
    virtual bool isNestedFunction(void const* symbol) const = 0;
    virtual bool isNonLocal(void const* symbol) const = 0;
    virtual std::u16string_view getName(void const* symbol) const = 0;
    virtual std::uint32_t getSourcePosition(void const* symbol) const = 0;
    virtual bool supportsAnsAsVariable() const = 0;
    virtual void const* getSymbol(void const* identifier) const = 0;
};

}  // namespace lf::astapi
