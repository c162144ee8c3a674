/*
 * Carries out each kind of setting as a single call on the dictionary; a null dictionary makes it
 * do nothing.
 */
#include "messaging/Settings.hpp"

#include "messaging/MessageDictionary.hpp"

namespace ca::messages {

void MessageSetting::configureMessageDictionary(MessageDictionary* dictionary) const {
    if (dictionary) dictionary->configureMessage(*this);
}

void GroupSetting::configureMessageDictionary(MessageDictionary* dictionary) const {
    // A group without an enabled state is left alone.
    if (dictionary && getEnabled()) dictionary->setEnabledStateByGroupId(getMessageId(), *getEnabled());
}

void DisableAllMessagesSetting::configureMessageDictionary(MessageDictionary* dictionary) const {
    if (dictionary) dictionary->disableAllMessages();
}

}  // namespace ca::messages
