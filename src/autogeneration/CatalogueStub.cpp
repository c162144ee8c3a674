// Stand-in for the built-in catalogue until the generated one lands: an
// empty catalogue (no messages, fixes, groups or templates).
#include "messaging/BuiltinCatalogue.hpp"
#include "platform/base/Exception.hpp"

namespace ca::autogeneration {

BuiltinMessageMap createBuiltinMessageMap() { return {}; }
BuiltinFixMap createBuiltinFixMap() { return {}; }
BuiltinGroupMap createBuiltinGroupMap() { return {}; }
TemplateMessageMap createTemplateMessageMap() { return {}; }

std::shared_ptr<GroupMembers> fillBuiltinGroupMembers(MessageDictionary&, const IGroupDescriptor*) {
    throw ca::utils::FatalInternalException();
}

}  // namespace ca::autogeneration
