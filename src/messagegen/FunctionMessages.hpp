// Ready-made registrations of a message at every call of one function, and
// the value node of a named parameter or assigned property.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/IdKey.hpp"
#include "messagegen/MessagingRules.hpp"
#include "platform/base/StringId.hpp"
#include "rulesystem/FunctionCall.hpp"

namespace ca::messagegen {

// The message over the called name of every call of the function.
void addStandaloneFunMessage(ca::astapi::StringId id, MessagingRuleRegistry& registry, const ca::core::IdKey& function);
// The message at the last name of every dotted call that spells the name
// (first component first) and starts at no variable.
void addPackageFunMessage(ca::astapi::StringId id, MessagingRuleRegistry& registry,
                          const std::vector<ca::core::IdKey>& dottedName);
// A callback for call nodes: the message at the called name, then the fix
// replacing the called name by the text.
RuleCallback standaloneFunMessageAndFixCallback(std::u16string replacement, ca::astapi::StringId id,
                                                ca::astapi::StringId fixId);
// A callback for call nodes: the message over the called name's own text.
RuleCallback calledNameMessageCallback(ca::astapi::StringId id);
// Registers the calls with the message-and-fix callback.
void addStandaloneFunMessageAndFix(MessagingRuleRegistry& registry,
                                   const std::shared_ptr<ca::rulesystem::FunctionCall>& calls,
                                   std::u16string replacement, ca::astapi::StringId id, ca::astapi::StringId fixId);
// The value of a parameter name (ID, CHARVECTOR, STRING: the next argument)
// or of an assigned dotted reference (DOT: the assignment's right side); a
// call gives its called name. Any other kind, or a DOT whose parent is no
// assignment, throws FatalInternalException.
const ca::core::TreeNode* getParameterValueNode(const ca::core::TreeNode* node);

}  // namespace ca::messagegen
