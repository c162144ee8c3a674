// The per-thread state of filters: filter chains are built once per process
// and shared read-only by every thread, and each thread keeps the position
// of every chain it runs in its own slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/TreeNode.hpp"

namespace ca::rulesystem {

class CodeLookup;

// What a filter keeps between start and the end of its sequence; each
// filter uses the fields it needs. A slot is zero until the thread first
// uses it, and start sets what next reads.
struct FilterState {
    const CodeLookup* lookup;  // the file's lookup, from the last start
    const ca::core::TreeNode* current;
    const ca::core::TreeNode* pending;
    const ca::core::TreeNode* const* position;
    const ca::core::TreeNode* const* end;
    std::size_t index;
};

// A number of its own for each filter (and splitter), and the calling
// thread's slot for it. A slot stays where it is for the life of the
// thread, so a reference to it survives other filters' first uses.
class FilterStateSlot {
public:
    FilterStateSlot();
    FilterStateSlot(const FilterStateSlot&) = delete;
    FilterStateSlot& operator=(const FilterStateSlot&) = delete;

    FilterState& state() const {
        std::uint32_t const chunk = id_ >> kChunkBits;
        if (chunk < tChunkCount) [[likely]] {
            FilterState* const states = tChunks[chunk];
            if (states != nullptr) [[likely]]
                return states[id_ & (kChunkSize - 1)];
        }
        return slowState(id_);
    }

private:
    static constexpr unsigned kChunkBits = 8;
    static constexpr std::uint32_t kChunkSize = std::uint32_t{1} << kChunkBits;
    static FilterState& slowState(std::uint32_t id);

    static constinit thread_local FilterState** tChunks;
    static constinit thread_local std::uint32_t tChunkCount;

    std::uint32_t id_;
};

}  // namespace ca::rulesystem
