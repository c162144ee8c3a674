// The host's view of one symbol of an analysed file: its name, where it
// occurs and what kind of symbol it is.
#pragma once

#include <string_view>

#include "platform/astapi/Tree.hpp"

namespace ca {

class Symbol {
public:
    virtual ~Symbol() = default;

    virtual std::u16string_view getName() const = 0;
    // The Identifiers that name the symbol, in source order.
    virtual lf::astapi::Range<ca::astapi::Identifier const> getOccurrences() const = 0;
    virtual bool isVariable() const = 0;
    virtual bool isSharedVariable() const = 0;
    virtual bool isGlobalVariable() const = 0;
    virtual bool isPersistentVariable() const = 0;
    virtual bool isClass() const = 0;
    virtual bool isFunction() const = 0;
    virtual bool hasLocalDeclaration() const = 0;
    virtual bool isLocalFunction() const = 0;
    virtual bool isNestedFunction() const = 0;
    virtual bool isMethod() const = 0;
    virtual bool isProperty() const = 0;
    virtual bool isEnumeration() const = 0;
    virtual bool isEvent() const = 0;
    virtual bool isUnknown() const = 0;
    virtual bool isValid() const = 0;

protected:
    Symbol() = default;
    Symbol(Symbol const&) = default;
    Symbol& operator=(Symbol const&) = default;
};

}  // namespace ca
