/*
 * Writes a classification as a word with a leading space, and leaves the stream untouched for
 * other values.
 */
#include "vcos/HandleValueClassification.hpp"

namespace ca::vcos {

ca::core::WideStream& operator<<(ca::core::WideStream& out, HandleValueClassification c) {
    switch (c) {
        case HandleClass: return out << u" HandleClass";
        case ValueClass: return out << u" ValueClass";
        case Unknown: return out << u" Unknown";
    }
    return out;
}

}  // namespace ca::vcos
