// The services of the stage context.
#include "stage/StageContext.hpp"

#include "messageids/MessageIds.hpp"
#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "platform/base/Exception.hpp"

namespace ca::stage {

// Never returns: the throw below ends the run.
void reportTooComplex(ca::messaging::MSG_OUT& out, MessageDictionary const& dictionary) {
    auto item = ca::messaging::makeBuiltinMessageItem(dictionary, ca::ids::msg::MXASET());
    // A null item is skipped, and the exception follows either way.
    if (item) out.addItemAtBeginning(std::move(item));
    throw ca::core::CannotContinueAnalysis();
}

// The qualified name is needed because the unqualified one would find this member.
void StageContext::reportTooComplex() const { ca::stage::reportTooComplex(out, dictionary); }

}  // namespace ca::stage
