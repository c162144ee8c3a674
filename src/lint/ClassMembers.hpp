// Lookups of the class in hand for the classdef checks: its properties and
// methods by name, the parts of a method, and tests of symbols and annotations.
#pragma once

#include <cstdint>

#include "core/NodeEnums.hpp"
#include "core/StringReference.hpp"
#include "core/TreeNode.hpp"

namespace ca::stage {
struct StageContext;
}

namespace ca::lint {

// The parts of a FUNCTION or PROTO method; absent parts are the null node.
struct MethodParts {
    ca::core::TreeNode* name;
    ca::core::TreeNode* firstInput;
    ca::core::TreeNode* firstOutput;
    ca::core::TreeNode* body;  // the null node for a PROTO
};
MethodParts methodParts(ca::core::TreeNode* method);

enum class InputCount { None, One, Several };
InputCount inputCount(ca::core::TreeNode const* firstInput);

// The class-name node the checks work on; the null node when none.
ca::core::TreeNode* currentClassName(ca::stage::StageContext const& context);

// The defining occurrence of the class's property named text, or the null
// node when the class has none.
ca::core::TreeNode* findClassProperty(ca::stage::StageContext const& context, ca::utils::StringReference text);
// The defining occurrence of a method of the class named text that is
// neither static nor the constructor; the null node when none.
ca::core::TreeNode* findClassMethod(ca::stage::StageContext const& context, ca::utils::StringReference text);

// The node's class-system annotation; false for nodes that carry none.
bool hasVcosAnnotation(ca::stage::StageContext const& context, ca::core::TreeNode const* node,
                       ca::core::VcosAnnotation a);
// The node's symbol record is the class constructor.
bool isConstructorName(ca::stage::StageContext const& context, ca::core::TreeNode const* node);
// The node's symbol record has the classification.
bool symbolHas(ca::stage::StageContext const& context, ca::core::TreeNode const* node,
               ca::core::IdClassification c);

// The node's text begins with the prefix ("set." or "get.") and goes on.
bool isAccessorName(ca::core::TreeNode const* name, std::u16string_view prefix);
// The node is the left child of an enclosing DOTLP, DOT, CELL or SUBSCR.
bool isIndexedFurther(ca::core::TreeNode const* node);

}  // namespace ca::lint
