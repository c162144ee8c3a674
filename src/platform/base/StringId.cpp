/*
 * Gives each distinct UTF-16 text one index and one lasting address, through a single table shared
 * by the whole process. A text is hashed and looked up under a shared lock; on a miss the
 * exclusive lock is taken and the lookup repeated before the text is added. Texts sit in chunks
 * that stay put, while the slots that find them by hash are rebuilt as the table grows. Nothing is
 * ever removed, so an index or text address handed out stays valid.
 */
#include "platform/base/StringId.hpp"

#include <cstddef>
#include <stdexcept>
#include <cstring>
#include <memory>
#include <new>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/base/InternSeed.hpp"

namespace ca::astapi {

namespace {

using MakeId = StringId (*)(const std::u16string*, std::uint32_t);

std::uint32_t hashOf(std::u16string_view s) { return StringId::hashOf(s); }

// Open addressing over (hash, index + 1) pairs; texts in chunks that never
// move, so handles keep their text pointers. The table starts with the
// seed's texts and slots (platform/base/InternSeed.hpp).
class InternTable {
public:
    InternTable() {
        // Room for the built-in catalogue's IDs and a file's names without
        // growing. The seed's slots are copied and its texts made in order,
        // with no lookup: they are all different and already placed.
        static_assert(seed::kSlots == kInitialSlots);
        const seed::Seed seed = seed::seedTexts();
        // The slots are copied as they stand, so they fit only a table of the same size: a slot's
        // position depends on the mask.
        slots_.assign(seed.slots, seed.slots + seed::kSlots);
        for (std::uint32_t i = 0; i < seed.count; ++i) {
            if ((i & (kChunkSize - 1)) == 0) chunks_.push_back(std::make_unique_for_overwrite<Room[]>(kChunkSize));
            ::new (room(i)) std::u16string(seed.text(i));
        }
        // The next new text takes the index after the seed's last one, in the room left in the
        // last chunk or in a fresh one.
        count_ = seed.count;
        seedCount_ = seed.count;
    }

    std::uint32_t seedCount() const { return seedCount_; }
    const std::u16string& seedText(std::uint32_t i) const { return text(i); }

    // The hash is worked out before any lock is taken. Another thread may add the same text
    // between the two locks, so internLocked searches again; without that, one text could get two
    // indices.
    std::pair<const std::u16string*, std::uint32_t> intern(std::u16string_view s) {
        const std::uint32_t h = hashOf(s);
        {
            std::shared_lock lock(mutex_);
            if (const auto i = find(s, h); i != kAbsent) return {&text(i), i};
        }
        std::unique_lock lock(mutex_);
        return internLocked(s, h);
    }

    void internAll(std::span<const std::u16string_view> texts, const std::uint32_t* hashes, std::vector<StringId>& out,
                   MakeId make) {
        // One exclusive lock covers the batch, so its new texts get consecutive indices with none
        // from other threads in between. A text that occurs twice gets the same handle both times.
        out.reserve(texts.size());
        std::unique_lock lock(mutex_);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const auto r = internLocked(texts[i], hashes ? hashes[i] : hashOf(texts[i]));
            out.push_back(make(r.first, r.second));
        }
    }

private:
    // A power of two, as probing masks with the size less one; grow() doubles it and so keeps it
    // one.
    static constexpr std::size_t kInitialSlots = 4096;
    static constexpr std::size_t kChunkBits = 10;
    static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;
    static constexpr std::uint32_t kAbsent = 0xffffffffu;

    // Raw room for kChunkSize texts, constructed one by one.
    struct alignas(std::u16string) Room {
        std::byte bytes[sizeof(std::u16string)];
    };

    // The high bits pick the chunk and the low ten the place in it: index 2500 is place 452 of
    // chunk 2.
    std::byte* room(std::uint32_t i) const { return chunks_[i >> kChunkBits][i & (kChunkSize - 1)].bytes; }
    const std::u16string& text(std::uint32_t i) const { return *std::launder(reinterpret_cast<std::u16string*>(room(i))); }

    // The index is stored plus one so that 0 can mean a free slot, even for hash 0 and index 0.
    // Hash 5 with index 0 gives 0x0000000500000001.
    static std::uint64_t entry(std::uint32_t h, std::uint32_t i) { return (std::uint64_t{h} << 32) | (i + 1ull); }

    // The loop has no other end than a match or a free slot; insert() keeps at least half of the
    // slots free, so it stops. The full hashes are compared first, and the text is read only when
    // they agree.
    std::uint32_t find(std::u16string_view s, std::uint32_t h) const {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t p = h & mask;; p = (p + 1) & mask) {
            const std::uint64_t e = slots_[p];
            if (e == 0) return kAbsent;
            if (e >> 32 != h) continue;
            const auto i = static_cast<std::uint32_t>(e - 1);
            const std::u16string& t = text(i);
            if (t.size() == s.size() && std::memcmp(t.data(), s.data(), s.size() * sizeof(char16_t)) == 0) return i;
        }
    }

    // The caller holds the exclusive lock.
    std::pair<const std::u16string*, std::uint32_t> internLocked(std::u16string_view s, std::uint32_t h) {
        if (const auto i = find(s, h); i != kAbsent) return {&text(i), i};
        return insert(s, h);
    }

    std::pair<const std::u16string*, std::uint32_t> insert(std::u16string_view s, std::uint32_t h) {
        const auto i = static_cast<std::uint32_t>(count_);
        if ((i & (kChunkSize - 1)) == 0) chunks_.push_back(std::make_unique_for_overwrite<Room[]>(kChunkSize));
        const std::u16string& t = *::new (room(i)) std::u16string(s);
        ++count_;
        // Growth comes before place(), so the new entry is filed by the new mask. With 4096 slots
        // the 2049th text doubles them to 8192.
        if (2 * count_ > slots_.size()) grow();
        place(entry(h, i));
        return {&t, i};
    }

    // Does not look for an equal text: the caller knows that the entry is not in the table.
    void place(std::uint64_t e) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t p = (e >> 32) & mask;
        while (slots_[p] != 0) p = (p + 1) & mask;
        slots_[p] = e;
    }

    // Each entry carries its hash, so it is filed again without reading its text, and its index
    // does not change.
    void grow() {
        std::vector<std::uint64_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        for (std::uint64_t e : old) {
            if (e != 0) place(e);
        }
    }

    std::shared_mutex mutex_;
    std::vector<std::unique_ptr<Room[]>> chunks_;
    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
    std::uint32_t seedCount_ = 0;
};

InternTable& table() {
    // Never deleted, so handles in static objects can still read their texts while the process
    // exits.
    static InternTable* t = new InternTable();  // lives until the process ends
    return *t;
}

}  // namespace

StringId::StringId() {
    // Looked up once; later default handles copy the result without hashing or locking.
    static const auto empty = table().intern(u"");
    text_ = empty.first;
    index_ = empty.second;
}

StringId::StringId(std::u16string_view s) {
    const auto r = table().intern(s);
    text_ = r.first;
    index_ = r.second;
}

StringId StringId::seeded(std::uint32_t index) {
    // The constructor adds the seed's texts first and in order, so a seed index is also the table
    // index and no lookup is needed.
    const InternTable& t = table();
    if (index >= t.seedCount()) throw std::out_of_range("no seed text has this index");
    return StringId(&t.seedText(index), index);
}

std::vector<StringId> StringId::internAll(std::span<const std::u16string_view> texts) {
    std::vector<StringId> out;
    // The handle constructor is private; a lambda written inside a member may call it, and the
    // table gets it as a plain function pointer.
    table().internAll(texts, nullptr, out, [](const std::u16string* text, std::uint32_t index) { return StringId(text, index); });
    return out;
}

std::vector<StringId> StringId::internAll(std::span<const std::u16string_view> texts,
                                          std::span<const std::uint32_t> hashes) {
    // Hashes that do not pair up with the texts are ignored and worked out afresh. Those that do
    // are used unchecked: a text with a wrong hash would miss its existing entry.
    if (hashes.size() != texts.size()) return internAll(texts);
    std::vector<StringId> out;
    table().internAll(texts, hashes.data(), out,
                      [](const std::u16string* text, std::uint32_t index) { return StringId(text, index); });
    return out;
}

}  // namespace ca::astapi
