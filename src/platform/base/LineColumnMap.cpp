#include "platform/base/LineColumnMap.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ca::astapi {

namespace {

// The numbers of the living maps: segments of slots that are never freed,
// so a lookup takes no lock; numbers of destroyed maps are handed out again.
constexpr std::uint32_t kSlotsPerSegment = 1024;
constexpr std::uint32_t kSegmentCount = 4096;

struct MapRegistry {
    std::atomic<std::atomic<const LineColumnMap*>*> segments[kSegmentCount] = {};
    std::mutex mutex;
    std::vector<std::uint32_t> freeIds;
    std::uint32_t lastId = 0;  // the highest number handed out; all zero, so the registry lies in zero pages
};

// Made at compile time and never destroyed, so it outlives every static map.
union RegistryStorage {
    MapRegistry registry;
    constexpr RegistryStorage() : registry() {}
    ~RegistryStorage() {}
};
constinit RegistryStorage gRegistry;

MapRegistry& registry() { return gRegistry.registry; }

}  // namespace

std::uint32_t LineColumnMap::acquireId(const LineColumnMap* map) {
    MapRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::uint32_t id;
    if (!r.freeIds.empty()) {
        id = r.freeIds.back();
        r.freeIds.pop_back();
    } else {
        if ((r.lastId + 1) / kSlotsPerSegment >= kSegmentCount) throw std::bad_alloc();
        id = ++r.lastId;
        auto& segment = r.segments[id / kSlotsPerSegment];
        if (segment.load(std::memory_order_relaxed) == nullptr) {
            segment.store(new std::atomic<const LineColumnMap*>[kSlotsPerSegment](), std::memory_order_release);
        }
    }
    r.segments[id / kSlotsPerSegment].load(std::memory_order_relaxed)[id % kSlotsPerSegment].store(
        map, std::memory_order_release);
    return id;
}

void LineColumnMap::releaseId(std::uint32_t id) noexcept {
    MapRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.segments[id / kSlotsPerSegment].load(std::memory_order_relaxed)[id % kSlotsPerSegment].store(
        nullptr, std::memory_order_relaxed);
    try {
        r.freeIds.push_back(id);
    } catch (...) {
        // The number is lost, nothing else.
    }
}

const LineColumnMap* LineColumnMap::fromId(std::uint32_t id) {
    if (id == 0) return nullptr;
    const auto* segment = registry().segments[id / kSlotsPerSegment].load(std::memory_order_acquire);
    return segment[id % kSlotsPerSegment].load(std::memory_order_acquire);
}

void LineColumnMap::build(std::u16string_view text) {
    lineStarts_.clear();
    crlfEnds_.clear();
    lastLine_.store(0, std::memory_order_relaxed);
    textLength_ = static_cast<std::uint32_t>(text.size());
    // Room for lines of sixteen characters on average, taken at once: the
    // table then rarely grows, and pages of room it does not use are never
    // touched.
    lineStarts_.reserve(text.size() / 16 + 1);
    lineStarts_.push_back(1);
    const char16_t* const data = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    std::size_t skip = 0;  // the LF of a CR LF already taken
    auto lineEndAt = [&](std::size_t at) {
        if (at < skip) return;
        if (data[at] == u'\r' && at + 1 < size && data[at + 1] == u'\n') {
            const std::size_t line = lineStarts_.size() - 1;
            if (line / 64 >= crlfEnds_.size()) crlfEnds_.resize(line / 64 + 1);
            crlfEnds_[line / 64] |= std::uint64_t{1} << (line % 64);
            ++at;
            skip = at + 1;
        }
        lineStarts_.push_back(static_cast<std::uint32_t>(at + 2));
    };
#if defined(__SSE2__)
    // Thirty-two units per step, packed to bytes first: signed saturation
    // keeps units up to 0x7F and makes every other one 0x7F or 0x80, so only
    // LF and CR compare equal to LF and CR. Most steps hold no line end.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; size - i >= 32; i += 32) {
        const __m128i* const p = reinterpret_cast<const __m128i*>(data + i);
        const __m128i lo = _mm_packs_epi16(_mm_loadu_si128(p), _mm_loadu_si128(p + 1));
        const __m128i hi = _mm_packs_epi16(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3));
        const __m128i crLo = _mm_cmpeq_epi8(lo, cr);
        const __m128i crHi = _mm_cmpeq_epi8(hi, cr);
        const __m128i endLo = _mm_or_si128(_mm_cmpeq_epi8(lo, lf), crLo);
        const __m128i endHi = _mm_or_si128(_mm_cmpeq_epi8(hi, lf), crHi);
        if (_mm_movemask_epi8(_mm_or_si128(endLo, endHi)) == 0) continue;
        std::uint32_t m = static_cast<std::uint32_t>(_mm_movemask_epi8(endLo)) |
                          static_cast<std::uint32_t>(_mm_movemask_epi8(endHi)) << 16;
        const bool crs = _mm_movemask_epi8(_mm_or_si128(crLo, crHi)) != 0;
        if (!crs && i >= skip) {
            // LF only: each is a line end of its own.
            const auto next = static_cast<std::uint32_t>(i + 2);
            do {
                lineStarts_.push_back(next + static_cast<std::uint32_t>(std::countr_zero(m)));
                m &= m - 1;
            } while (m != 0);
            continue;
        }
        do {
            lineEndAt(i + static_cast<std::size_t>(std::countr_zero(m)));
            m &= m - 1;
        } while (m != 0);
    }
#endif
    for (; i < size; ++i)
        if (data[i] == u'\n' || data[i] == u'\r') lineEndAt(i);
}

std::uint32_t LineColumnMap::pos2line(std::uint32_t pos) const {
    if (pos == 0) return 0;
    const std::uint32_t* const starts = lineStarts_.data();
    const auto count = static_cast<std::uint32_t>(lineStarts_.size());
    std::uint32_t lo = 0;  // a line that starts at or before pos
    std::uint32_t hi = count;  // count, or a line that starts after pos
    const std::uint32_t hint = lastLine_.load(std::memory_order_relaxed);
    if (hint < count && starts[hint] <= pos) {
        // Forward from the line found last, in growing steps.
        lo = hint;
        std::uint32_t step = 1;
        while (step < count - lo && starts[lo + step] <= pos) {
            lo += step;
            step *= 2;
        }
        hi = step < count - lo ? lo + step : count;
    } else if (hint < count) {
        // Backward the same way.
        hi = hint;
        std::uint32_t step = 1;
        while (step <= hi && starts[hi - step] > pos) {
            hi -= step;
            step *= 2;
        }
        lo = step <= hi ? hi - step : 0;
    }
    const auto line = static_cast<std::uint32_t>(std::upper_bound(starts + lo + 1, starts + hi, pos) - starts);
    lastLine_.store(line - 1, std::memory_order_relaxed);
    return line;
}

std::uint32_t LineColumnMap::pos2char(std::uint32_t pos) const {
    if (pos == 0) return 0;
    const std::uint32_t line = pos2line(pos);
    return pos - lineStarts_[line - 1] + 1;
}

std::pair<std::uint32_t, std::uint32_t> LineColumnMap::mapPositionToLineAndColumn(std::uint32_t pos) const {
    if (pos == 0) return {0, 0};
    const std::uint32_t line = pos2line(pos);
    return {line, pos - lineStarts_[line - 1] + 1};
}

std::uint32_t LineColumnMap::mapLineColumnToPosition(std::pair<std::uint32_t, std::uint32_t> lc) const {
    const auto [line, col] = lc;
    if (line == 0) return 0;
    if (line > lineStarts_.size()) return textLength_ + 1;
    const std::uint32_t c = std::max<std::uint32_t>(col, 1);
    // A column may name the line's own line-end characters.
    const std::uint32_t extent = line < lineStarts_.size() ? lineStarts_[line] - lineStarts_[line - 1] - 1
                                                           : getLineLength(line);
    return lineStarts_[line - 1] + std::min(c - 1, extent);
}

std::uint32_t LineColumnMap::getLineLength(std::uint32_t line) const {
    if (line == 0 || line > lineStarts_.size()) return 0;
    if (line == lineStarts_.size()) return textLength_ + 1 - lineStarts_[line - 1];
    return lineStarts_[line] - lineStarts_[line - 1] - (endsInCrlf(line - 1) ? 2 : 1);
}

std::uint32_t LineColumnMap::boundsCheckPositionAndOffset(std::uint32_t pos, std::int64_t offset) const {
    const std::int64_t p = static_cast<std::int64_t>(pos) + offset;
    if (textLength_ == 0 || p < 1) return 1;
    if (p > textLength_) return textLength_;
    return static_cast<std::uint32_t>(p);
}

}  // namespace ca::astapi
