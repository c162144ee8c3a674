/*
 * Returns a closure that owns its text key and makes a new key per call; given fewer than n texts,
 * it leaves the trailing arguments unset.
 */
#include "messaging/MsgIdFactory.hpp"

namespace ca::messaging {

MsgIdFactory makeKeyFactory(std::string textKey, std::size_t n) {
    return [textKey = std::move(textKey), n](std::vector<std::u16string> texts) {
        auto key = std::make_shared<resource_core::BaseMsgID>(kBuiltinCatalog, textKey, n);
        for (std::size_t i = 0; i < n && i < texts.size(); ++i) key->setArgument(i, texts[i]);
        return key;
    };
}

}  // namespace ca::messaging
