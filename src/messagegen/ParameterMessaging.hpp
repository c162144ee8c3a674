// Helpers the lint checks call to find option arguments and properties of
// converter, datastore and signal-processing objects; each match goes to the
// caller's callback, which reports the message.
#pragma once

#include <functional>

#include "core/IdKey.hpp"
#include "core/StringReference.hpp"
#include "core/TreeNode.hpp"
#include "platform/base/StringId.hpp"

namespace ca::messagegen {

using NodeCallback = std::function<void(const ca::core::TreeNode*)>;
using DeprecationCallback = std::function<void(const ca::core::TreeNode*, ca::astapi::StringId)>;

// Each CHARVECTOR argument of the call (LP, CALL, DCALL, or the call two
// levels above a FIELD) whose unquoted text is the name.
void messageOnCaseSensitiveFunctionParameter(const ca::core::TreeNode* node, ca::utils::StringReference name,
                                             const NodeCallback& callback);
void messageOnCaseInsensitiveFunctionParameter(const ca::core::TreeNode* node, ca::utils::StringReference name,
                                               const NodeCallback& callback);

// The deprecated coefficient options of the two converters, as arguments of
// the converter call or of get/set on a converter object, with the option's
// message ID; grouped by option in name order.
void digitalDownConverterDeprecation(const ca::core::TreeNode* node, const DeprecationCallback& callback);
void digitalUpConverterDeprecation(const ca::core::TreeNode* node, const DeprecationCallback& callback);

// The property field on a converter object or on a clone of one.
void messageOnDigitalDownConverterProperty(const ca::core::TreeNode* node, ca::core::IdKey property,
                                           const NodeCallback& callback);
void messageOnDigitalUpConverterProperty(const ca::core::TreeNode* node, ca::core::IdKey property,
                                         const NodeCallback& callback);

// velmor.io.datastore.<datastoreClass>: the option in its call, a property
// access on its object (the field the node names), get/set on its object.
void messageOnDatastoreObjectParameter(const ca::core::TreeNode* node, ca::utils::StringReference name,
                                       ca::core::IdKey datastoreClass, const NodeCallback& callback);

// package.object(name, ...); then, for every signal-processing object class
// (and a class name that is no known identifier), the property on a clone of
// such an object, get/set of the option on one, and the property on one.
void messageOnDspObjectParameter(const ca::core::TreeNode* node, ca::core::IdKey package, ca::core::IdKey object,
                                 ca::core::IdKey property, ca::utils::StringReference name,
                                 const NodeCallback& callback);

// Whether a coefficient option name belongs to a converter's table.
bool isDownConverterCoefficient(ca::utils::StringReference name);
bool isUpConverterCoefficient(ca::utils::StringReference name);

}  // namespace ca::messagegen
