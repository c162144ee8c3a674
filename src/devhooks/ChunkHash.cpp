// The chunk-text hash.
#include "devhooks/ChunkHash.hpp"

namespace ca::devhooks {

namespace {
std::uint64_t mix(std::uint64_t x) {
    constexpr std::uint64_t m = 0xe9846af9b1a615dULL;
    x ^= x >> 32;
    x *= m;
    x ^= x >> 32;
    x *= m;
    x ^= x >> 28;
    return x;
}
}  // namespace

std::uint64_t hashChunkText(std::u16string_view text) {
    std::uint64_t seed = 0;
    // For the text "a" the one step mixes 0x9e3779b9 + 0x61 = 0x9e377a1a. Sums wrap modulo 2^64,
    // and feeding seed back makes the order of units count.
    for (char16_t unit : text) seed = mix(seed + 0x9e3779b9u + static_cast<std::uint64_t>(unit));
    return seed;
}

}  // namespace ca::devhooks
