// Registrations of a message at every call of one function, and the value
// node of a parameter or property.
#include "messagegen/FunctionMessages.hpp"

#include <utility>

#include "core/Accessors.hpp"
#include "messagegen/RuleReporting.hpp"
#include "messaging/MSG_OUT.hpp"
#include "platform/base/Exception.hpp"
#include "rulesystem/FunctionCallSources.hpp"
#include "rulesystem/RulePatterns.hpp"

namespace ca::messagegen {

using ca::core::TKIND;
using ca::core::TreeNode;

// Builds callbacks that report on a node of the syntax tree, and registers them with the filter
// that finds the matching calls. Each callback owns its ids and texts, moved into the lambda,
// because it runs long after the registering function has returned. getParameterValueNode stands
// apart: it steps from a parameter name or an assigned property to the node of its value.
RuleCallback calledNameMessageCallback(ca::astapi::StringId id) {
    return [id = std::move(id)](ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary,
                                const TreeNode* call) {
        reportMessageOverNode(out, dictionary, id, ca::core::call::getFunction(call));
    };
}

void addStandaloneFunMessage(ca::astapi::StringId id, MessagingRuleRegistry& registry,
                             const ca::core::IdKey& function) {
    registry.add(ca::rulesystem::createFunctionCall(function),
                 calledNameMessageCallback(std::move(id)));
}

void addPackageFunMessage(ca::astapi::StringId id, MessagingRuleRegistry& registry,
                          const std::vector<ca::core::IdKey>& dottedName) {
    // The pattern hands over the DOT node, whose right child is the last name: for a.b.c the
    // message lies on c.
    registry.add(std::make_shared<ca::rulesystem::FunctionCallWithDottedIdKey>(dottedName),
                 [id = std::move(id)](ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary,
                                      const TreeNode* dot) { reportMessage(out, dictionary, id, dot->getRight()); });
}

RuleCallback standaloneFunMessageAndFixCallback(std::u16string replacement, ca::astapi::StringId id,
                                                ca::astapi::StringId fixId) {
    return [replacement = std::move(replacement), id = std::move(id), fixId = std::move(fixId)](
               ca::messaging::MSG_OUT& out, const MessageDictionary& dictionary, const TreeNode* call) {
        const TreeNode* name = ca::core::call::getFunction(call);
        reportMessage(out, dictionary, id, name);
        // Message, fix item and text edit go out in this order. The edit covers the called name
        // alone, so the arguments stay as written.
        reportFix(out, dictionary, fixId);
        out.replace(name, replacement);
    };
}

void addStandaloneFunMessageAndFix(MessagingRuleRegistry& registry,
                                   const std::shared_ptr<ca::rulesystem::FunctionCall>& calls,
                                   std::u16string replacement, ca::astapi::StringId id, ca::astapi::StringId fixId) {
    registry.add(calls, standaloneFunMessageAndFixCallback(std::move(replacement), std::move(id), std::move(fixId)));
}

const TreeNode* getParameterValueNode(const TreeNode* node) {
    const TreeNode* value = nullptr;
    switch (node->getKind()) {
        // Names and values alternate as siblings in the argument list: in f(x, 'Color', 'r') the
        // node 'Color' leads to 'r'.
        case TKIND::ID:
        case TKIND::CHARVECTOR:
        case TKIND::STRING: value = node->getNext(); break;
        // In a.b.c = 5 only the outer DOT has the assignment as its parent, so that is the one to
        // pass.
        case TKIND::DOT: value = ca::core::assignment::getRhs(node->getParent()); break;
        default: throw ca::utils::FatalInternalException();
    }
    // A value written f(1) gives the node f.
    return value->getKind() == TKIND::CALL ? value->getLeft() : value;
}

}  // namespace ca::messagegen
