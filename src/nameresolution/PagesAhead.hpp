// Fresh pages of a block given their memory on the background populator a
// little ahead of the part in use, so that the thread filling the block
// takes no fault there. Advice only: a page not ready faults as usual.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/TreeNodePoolPopulator.hpp"

namespace ca::core {

class PagesAhead {
public:
    PagesAhead() = default;
    ~PagesAhead() { stop(); }
    PagesAhead(PagesAhead const&) = delete;
    PagesAhead& operator=(PagesAhead const&) = delete;

    // The block at base of bytes, of which the first used are in use. Only
    // whole pages are asked for: the block may start inside one.
    void request(void* base, std::size_t bytes, std::size_t used) {
        auto const start = reinterpret_cast<std::uintptr_t>(base);
        std::uintptr_t const at = start + used;
        if (at + kLeadBytes <= asked_) return;
        std::uintptr_t const from = std::max(asked_, at & ~(kPageBytes - 1));
        std::uintptr_t const to = std::min((start + bytes) & ~(kPageBytes - 1), from + kRequestBytes);
        if (to <= from) return;
        ca::core::detail::populateAhead(this, reinterpret_cast<void*>(from), to - from);
        asked_ = to;
        pending_ = true;
    }
    // Before the block moves or is freed: nothing is touched there any
    // more, and what was still queued is asked for again next time.
    void stop() {
        if (!pending_) return;
        ca::core::detail::cancelPopulate(this);
        pending_ = false;
        asked_ = 0;
    }

private:
    static constexpr std::uintptr_t kPageBytes = 4096;
    // The pages asked for stay this far ahead of the part in use, and are
    // asked for this many at a time.
    static constexpr std::size_t kLeadBytes = std::size_t{96} << 10;
    static constexpr std::size_t kRequestBytes = std::size_t{32} << 10;

    std::uintptr_t asked_ = 0;  // the end of what was asked for, 0 for nothing
    bool pending_ = false;      // a request may be queued or in progress
};

}  // namespace ca::core
