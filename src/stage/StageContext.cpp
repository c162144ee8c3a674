// The services of the stage context.
#include "stage/StageContext.hpp"

#include "messaging/ItemMakers.hpp"
#include "messaging/MSG_OUT.hpp"
#include "platform/base/Exception.hpp"

namespace ca::stage {

void reportTooComplex(ca::messaging::MSG_OUT& out, MessageDictionary const& dictionary) {
    static ca::astapi::StringId const id(u"MXASET");
    auto item = ca::messaging::makeBuiltinMessageItem(dictionary, id);
    if (item) out.addItemAtBeginning(std::move(item));
    throw ca::core::CannotContinueAnalysis();
}

void StageContext::reportTooComplex() const { ca::stage::reportTooComplex(out, dictionary); }

}  // namespace ca::stage
