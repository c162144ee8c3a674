// The kind of value an attribute of a class, a class block or an arguments
// block takes, by the block kind and the attribute's name.
#pragma once

#include <cstdint>

#include "platform/astapi/Tree.hpp"
#include "platform/base/StringId.hpp"

namespace ca::core::attributeValue {

enum AttributeValue : std::uint32_t {
    ArgumentKind = 0,  // "Input", "Output" of an arguments block
    Logical = 1,       // true or false
    ClassList = 2,     // a list of classes
    Access = 3,        // public, private, protected
    SetAccess = 4,     // an access value or immutable
    FreeForm = 5,      // any value
    Unknown = 6,       // not an attribute of that block
};

}  // namespace ca::core::attributeValue

namespace ca::ast {

// The value kind of an attribute of a built tree, looked up for the block
// (its parent) that lists it. An attribute without parent gives Unknown.
core::attributeValue::AttributeValue getAttributeValueType(const astapi::Attribute& attribute);

// The value kind of the attribute name in blocks of the given kind
// (ArgumentsBlock, Classdef, EnumerationBlock, EventsBlock, MethodsBlock,
// PropertiesBlock); names compare exactly. Unknown for other kinds and names.
core::attributeValue::AttributeValue lookupAttributeValueType(unsigned kind, const astapi::StringId& name);

}  // namespace ca::ast
