/*
 * Compares items by descriptor ID and hole texts, not by descriptor address.
 */
#include "messaging/Items.hpp"

bool IItem::isSame(const IItem* other) const {
    if (!other) return false;
    if (getDescriptor()->descriptorId() != other->getDescriptor()->descriptorId()) return false;
    return holeTexts_ == other->holeTexts_;
}
