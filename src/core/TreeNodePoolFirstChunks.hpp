// First chunks of node pools, carved from one mapping made for the whole
// process: pools made together on many threads then change the memory map
// (and wait for its lock) once in all rather than once each.
#pragma once

#include <cstddef>

namespace ca::core::detail {

// Bytes of one first chunk, aligned to its size.
constexpr std::size_t kFirstChunkBytes = std::size_t{8} << 20;

// A first chunk of its own for the caller, read-write, its pages untouched:
// null when every one is taken or no mapping could be made (the caller then
// maps its own). It is given back by unmapping it like any mapping.
unsigned char* takeFirstChunk();

}  // namespace ca::core::detail
