// The five message-map builders behind ca::autogeneration::createBuiltinMessageMap
// (declared with the other catalogue builders in messaging/BuiltinCatalogue.hpp).
#pragma once

#include <cstddef>

#include "messaging/BuiltinCatalogue.hpp"

namespace ca::autogeneration {

// Buckets each builder asks for before its first insertion.
inline constexpr std::size_t kMessageBuckets = 1992;
inline constexpr std::size_t kFixBuckets = 139;
inline constexpr std::size_t kGroupBuckets = 25;
inline constexpr std::size_t kTemplateBuckets = 2;

// Each adds its map's messages in row order, inserting a message only when
// its ID is absent (a message for a present ID is destroyed at once).
void addToBuiltinMessageMap1(BuiltinMessageMap& map);
void addToBuiltinMessageMap2(BuiltinMessageMap& map);
void addToBuiltinMessageMap3(BuiltinMessageMap& map);
void addToBuiltinMessageMap4(BuiltinMessageMap& map);
void addToBuiltinMessageMap5(BuiltinMessageMap& map);

}  // namespace ca::autogeneration
