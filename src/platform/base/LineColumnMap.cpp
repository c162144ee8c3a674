#include "platform/base/LineColumnMap.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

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

// Whether any of the four code units packed in w is below 0x0E, so may be a
// line end; exact, with no false answers either way.
inline bool mayHoldLineEnd(std::uint64_t w) {
    constexpr std::uint64_t kOnes = 0x0001000100010001u;
    return ((w - kOnes * 0x0E) & ~w & (kOnes * 0x8000)) != 0;
}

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
    textLength_ = static_cast<std::uint32_t>(text.size());
    std::uint32_t start = 1;
    lineStarts_.push_back(start);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.size() - i >= 4) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + i, sizeof w);
            if (!mayHoldLineEnd(w)) {
                i += 3;
                continue;
            }
        }
        const char16_t c = text[i];
        if (c != u'\n' && c != u'\r') continue;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            const std::size_t line = lineStarts_.size() - 1;
            if (line / 64 >= crlfEnds_.size()) crlfEnds_.resize(line / 64 + 1);
            crlfEnds_[line / 64] |= std::uint64_t{1} << (line % 64);
            ++i;
        }
        start = static_cast<std::uint32_t>(i + 2);
        lineStarts_.push_back(start);
    }
}

std::uint32_t LineColumnMap::pos2line(std::uint32_t pos) const {
    if (pos == 0) return 0;
    auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), pos);
    return static_cast<std::uint32_t>(it - lineStarts_.begin());
}

std::uint32_t LineColumnMap::pos2char(std::uint32_t pos) const {
    if (pos == 0) return 0;
    const std::uint32_t line = pos2line(pos);
    return pos - lineStarts_[line - 1] + 1;
}

std::pair<std::uint32_t, std::uint32_t> LineColumnMap::mapPositionToLineAndColumn(std::uint32_t pos) const {
    return {pos2line(pos), pos2char(pos)};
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
