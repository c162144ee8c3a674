// A map from a symbol index to a core node: one open-addressed slot array,
// stored as a tree of shared blocks so that a copy costs nothing until it is
// written and a merge passes over the blocks both maps still share.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "core/TreeNode.hpp"

namespace ca::stage {

class DefinitionMap {
public:
    struct Entry {
        std::uint32_t first;          // symbol index
        ca::core::TreeNode* second;   // its current definition
    };

    static constexpr std::size_t npos = ~std::size_t{0};

    // Visits the occupied slots in slot order.
    class const_iterator {
    public:
        const_iterator(DefinitionMap const* map, std::size_t slot) : map_(map), slot_(slot) { skip(); }
        Entry const& operator*() const { return *at_; }
        Entry const* operator->() const { return at_; }
        const_iterator& operator++() {
            ++slot_;
            ++at_;
            skip();
            return *this;
        }
        std::size_t slot() const { return slot_; }
        friend bool operator==(const_iterator const& a, const_iterator const& b) { return a.slot_ == b.slot_; }
        friend bool operator!=(const_iterator const& a, const_iterator const& b) { return a.slot_ != b.slot_; }

    private:
        // From slot_ on, at_ its entry while slot_ stays in the leaf last looked up.
        void skip() {
            std::size_t const cap = map_->capacity_;
            std::size_t const leafMask = map_->leafSize_ - 1;
            while (slot_ < cap) {
                if ((slot_ & leafMask) == 0 || leafStart_ == nullptr) {
                    Entry const* leaf = map_->leafOf(slot_);
                    if (leaf == nullptr) {
                        slot_ = (slot_ | leafMask) + 1;
                        leafStart_ = nullptr;
                        continue;
                    }
                    leafStart_ = leaf;
                    at_ = leaf + (slot_ & leafMask);
                }
                Entry const* const leafEnd = leafStart_ + leafMask + 1;
                for (; at_ != leafEnd; ++at_, ++slot_)
                    if (at_->first != kEmpty) return;
            }
            slot_ = cap;
            at_ = nullptr;
        }
        DefinitionMap const* map_;
        std::size_t slot_;
        Entry const* at_ = nullptr;
        Entry const* leafStart_ = nullptr;
    };
    using iterator = const_iterator;

    DefinitionMap() = default;
    DefinitionMap(DefinitionMap const& o)
        : root_(o.root_), size_(o.size_), capacity_(o.capacity_), leafSize_(o.leafSize_), leafBits_(o.leafBits_),
          height_(o.height_),
          shift_(o.shift_) {
        if (root_ != nullptr) ++root_->refs;
    }
    DefinitionMap(DefinitionMap&& o) noexcept
        : root_(o.root_), size_(o.size_), capacity_(o.capacity_), leafSize_(o.leafSize_), leafBits_(o.leafBits_),
          height_(o.height_),
          shift_(o.shift_) {
        o.root_ = nullptr;
        o.reset();
    }
    DefinitionMap& operator=(DefinitionMap const& o) {
        if (o.root_ != nullptr) ++o.root_->refs;
        release(root_, height_);
        root_ = o.root_;
        copyShape(o);
        return *this;
    }
    DefinitionMap& operator=(DefinitionMap&& o) noexcept {
        if (this == &o) return *this;
        release(root_, height_);
        root_ = o.root_;
        copyShape(o);
        o.root_ = nullptr;
        o.reset();
        return *this;
    }
    ~DefinitionMap() { release(root_, height_); }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, capacity_}; }

    // f(key, value) for every entry in slot order, as the iterators give them.
    template <class F>
    void forEach(F&& f) const {
        if (size_ == 0) return;
        if (height_ == 0) {
            Entry const* e = entries(root_);
            for (std::size_t j = 0; j < capacity_; ++j)
                if (e[j].first != kEmpty) f(e[j].first, e[j].second);
            return;
        }
        for (std::size_t base = 0; base < capacity_; base += leafSize_) {
            Entry const* e = leafOf(base);
            if (e == nullptr) continue;
            for (std::size_t j = 0; j < leafSize_; ++j)
                if (e[j].first != kEmpty) f(e[j].first, e[j].second);
        }
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Kept for the interface of a hash map; the array keeps its own load.
    void max_load_factor(float) {}

    const_iterator find(std::uint32_t key) const {
        std::size_t const i = locate(key);
        return i == npos ? end() : const_iterator(this, i);
    }
    // The slot that holds the key; npos if none.
    std::size_t locate(std::uint32_t key) const {
        if (size_ == 0) return npos;
        if (height_ != 0) return locateDeep(key);
        // One block holds the whole array (it exists: the map is not empty).
        std::size_t const mask = capacity_ - 1;
        Entry const* e = entries(root_);
        for (std::size_t i = home(key);; i = (i + 1) & mask) {
            if (e[i].first == key) return i;
            if (e[i].first == kEmpty) return npos;
        }
    }
    // Where a key is, or where an insert without growth would put it: the
    // slot holding the key (found), else the first free slot of its probe
    // sequence; npos when the map has no block or more than one.
    struct Probe {
        std::size_t slot;
        bool found;
        ca::core::TreeNode* value;  // the key's, when found
    };
    Probe probe(std::uint32_t key) const {
        if (size_ == 0) return {npos, false, nullptr};
        if (height_ != 0) {
            std::size_t const slot = locateDeep(key);
            return {slot, slot != npos, slot == npos ? nullptr : valueAt(slot)};
        }
        std::size_t const mask = capacity_ - 1;
        Entry const* e = entries(root_);
        for (std::size_t i = home(key);; i = (i + 1) & mask) {
            if (e[i].first == key) return {i, true, e[i].second};
            if (e[i].first == kEmpty) return {i, false, nullptr};
        }
    }
    // insert(key, value) for a key that probe did not find, the probe reused
    // unless the array must grow first.
    void insertAbsent(Probe const& p, std::uint32_t key, ca::core::TreeNode* value) {
        if (p.slot == npos || height_ != 0 || (size_ + 1) * 4 > capacity_ * 3) {
            insert(key, value);
            return;
        }
        Entry* e = root_->refs == 1 ? entries(root_) : writableLeaf(p.slot);
        e[p.slot] = {key, value};
        ++size_;
    }
    ca::core::TreeNode* valueAt(std::size_t slot) const {
        Entry const* e = height_ == 0 ? entries(root_) : leafOf(slot);
        return e[slot & (leafSize_ - 1)].second;
    }
    void setValue(std::size_t slot, ca::core::TreeNode* value) {
        Entry* e = height_ == 0 && root_->refs == 1 ? entries(root_) : writableLeaf(slot);
        e[slot & (leafSize_ - 1)].second = value;
    }

    // Inserts unless the key is present; the slot and whether it is new. The
    // array grows first when it is full, whether or not the key is present.
    std::pair<std::size_t, bool> insert(std::uint32_t key, ca::core::TreeNode* value) {
        if ((size_ + 1) * 4 > capacity_ * 3) grow();
        if (height_ != 0 || root_ == nullptr) return insertDeep(key, value);
        std::size_t const mask = capacity_ - 1;
        Entry* e = entries(root_);
        std::size_t i = home(key);
        for (; e[i].first != kEmpty; i = (i + 1) & mask)
            if (e[i].first == key) return {i, false};
        if (root_->refs > 1) e = writableLeaf(i);
        e[i] = {key, value};
        ++size_;
        return {i, true};
    }
    std::pair<const_iterator, bool> emplace(std::uint32_t key, ca::core::TreeNode* value) {
        auto const [slot, inserted] = insert(key, value);
        return {const_iterator(this, slot), inserted};
    }
    ca::core::TreeNode*& operator[](std::uint32_t key) {
        std::size_t const slot = insert(key, ca::core::nullNode()).first;
        return writableLeaf(slot)[slot & (leafSize_ - 1)].second;
    }
    void erase(std::uint32_t key) {
        std::size_t i = locate(key);
        if (i == npos) return;
        // Backward-shift deletion keeps every probe sequence unbroken.
        std::size_t const mask = capacity_ - 1;
        for (std::size_t j = (i + 1) & mask; keyAt(j) != kEmpty; j = (j + 1) & mask) {
            std::size_t const h = home(keyAt(j));
            bool const movable = i <= j ? (h <= i || h > j) : (h <= i && h > j);
            if (movable) {
                Entry const moved = leafOf(j)[j & (leafSize_ - 1)];
                writableLeaf(i)[i & (leafSize_ - 1)] = moved;
                i = j;
            }
        }
        writableLeaf(i)[i & (leafSize_ - 1)].first = kEmpty;
        --size_;
    }
    // Empties the map; the array keeps its size.
    void clear() {
        if (size_ == 0) return;
        release(root_, height_);
        root_ = nullptr;
        size_ = 0;
    }

    // Inserts every entry of source in its slot order; where a key is present
    // with another value it becomes combine(present, source's). The same as
    // emplacing the entries one by one, but blocks that this map still shares
    // with source are passed over: their entries are present and equal.
    template <class Combine>
    void merge(DefinitionMap const& source, Combine&& combine) {
        if (this == &source || source.size_ == 0) return;
        if (height_ == 0 && source.height_ == 0 && root_ != nullptr && root_ != source.root_)
            mergeFlat(source, combine);
        else
            mergeBlock(source, source.root_, source.height_, 0, combine);
    }

private:
    static constexpr std::uint32_t kEmpty = 0xffffffffu;  // never a record index
    static constexpr unsigned kBits = 6;                   // a block holds 64 entries or children
    static constexpr std::size_t kFan = std::size_t{1} << kBits;

    struct Block {
        std::uint32_t refs;
        std::uint32_t sizeClass;  // its spare list; kNoClass when it has none
    };
    static Entry* entries(Block* b) { return reinterpret_cast<Entry*>(b + 1); }
    static Entry const* entries(Block const* b) { return reinterpret_cast<Entry const*>(b + 1); }
    static Block** children(Block* b) { return reinterpret_cast<Block**>(b + 1); }
    static Block* const* children(Block const* b) { return reinterpret_cast<Block* const*>(b + 1); }

    // Blocks come in four sizes (leaves of 8 to 64 entries; an inner block
    // is as large as a leaf of 32). A thread keeps some freed ones of each
    // size: the walk makes and drops small blocks at every branch.
    static constexpr std::uint32_t kClasses = 4;
    static constexpr std::uint32_t kNoClass = kClasses;
    static constexpr std::uint32_t kKeptPerClass = 32;
    struct Spares {
        Block* first[kClasses];
        std::uint32_t count[kClasses];
        bool owned;  // the owner below frees them when the thread ends
    };
    struct SpareOwner {
        ~SpareOwner() {
            for (std::uint32_t c = 0; c < kClasses; ++c) {
                while (Block* b = tSpares.first[c]) {
                    tSpares.first[c] = *reinterpret_cast<Block**>(b + 1);
                    ::operator delete(b);
                }
                tSpares.count[c] = 0;
            }
        }
    };
    static inline constinit thread_local Spares tSpares{};
    static inline thread_local SpareOwner tSpareOwner;

    static std::uint32_t classOf(std::size_t bytes) {
        switch (bytes) {
            case 8 * sizeof(Entry): return 0;
            case 16 * sizeof(Entry): return 1;
            case 32 * sizeof(Entry): return 2;
            case 64 * sizeof(Entry): return 3;
            default: return kNoClass;
        }
    }
    // A block with room for bytes after its header; refs 1, contents unset.
    static Block* allocate(std::size_t bytes) {
        static_assert(kFan * sizeof(Block*) == 32 * sizeof(Entry));
        std::uint32_t const c = classOf(bytes);
        Block* b;
        if (c != kNoClass && tSpares.first[c] != nullptr) {
            b = tSpares.first[c];
            tSpares.first[c] = *reinterpret_cast<Block**>(b + 1);
            --tSpares.count[c];
        } else {
            b = static_cast<Block*>(::operator new(sizeof(Block) + bytes));
        }
        b->refs = 1;
        b->sizeClass = c;
        return b;
    }
    static void deallocate(Block* b) {
        std::uint32_t const c = b->sizeClass;
        if (c == kNoClass || tSpares.count[c] == kKeptPerClass) {
            ::operator delete(b);
            return;
        }
        if (!tSpares.owned) [[unlikely]]
            ownSpares();
        *reinterpret_cast<Block**>(b + 1) = tSpares.first[c];
        tSpares.first[c] = b;
        ++tSpares.count[c];
    }
    [[gnu::noinline]] static void ownSpares() {
        tSpares.owned = true;
        static_cast<void>(&tSpareOwner);  // made on first use, destroyed at thread exit
    }

    [[gnu::noinline]] static Block* newLeaf(std::size_t n) {
        Block* b = allocate(n * sizeof(Entry));
        // All bytes set: every key is kEmpty; the value of an empty slot is never read.
        static_assert(kEmpty == 0xffffffffu);
        std::memset(static_cast<void*>(entries(b)), 0xff, n * sizeof(Entry));
        return b;
    }
    [[gnu::noinline]] static Block* newInner() {
        Block* b = allocate(kFan * sizeof(Block*));
        Block** c = children(b);
        for (std::size_t j = 0; j < kFan; ++j) c[j] = nullptr;
        return b;
    }
    // Drops one reference; the height bounds the depth (log of the capacity).
    static void release(Block* b, unsigned height) {
        if (b != nullptr && --b->refs == 0) destroy(b, height);
    }
    [[gnu::noinline]] static void destroy(Block* b, unsigned height) {
        if (height > 0)
            for (std::size_t j = 0; j < kFan; ++j) release(children(b)[j], height - 1);
        deallocate(b);
    }

    void reset() {
        size_ = 0;
        capacity_ = 0;
        leafSize_ = 1;
        leafBits_ = 0;
        height_ = 0;
        shift_ = 32;
    }
    void copyShape(DefinitionMap const& o) {
        size_ = o.size_;
        capacity_ = o.capacity_;
        leafSize_ = o.leafSize_;
        leafBits_ = o.leafBits_;
        height_ = o.height_;
        shift_ = o.shift_;
    }

    std::size_t home(std::uint32_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B1u) >> shift_) & (capacity_ - 1);
    }
    std::size_t digit(std::size_t slot, unsigned level) const {
        return (slot >> (leafBits_ + kBits * (level - 1))) & (kFan - 1);
    }
    // The block at the given height over the slot; null for an empty subtree.
    Block const* blockAt(std::size_t slot, unsigned level) const {
        Block const* b = root_;
        for (unsigned h = height_; h > level && b != nullptr; --h) b = children(b)[digit(slot, h)];
        return b;
    }
    // The entries of the leaf holding the slot; null when it is all empty.
    Entry const* leafOf(std::size_t slot) const {
        Block const* b = root_;
        for (unsigned h = height_; h > 0 && b != nullptr; --h) b = children(b)[digit(slot, h)];
        return b == nullptr ? nullptr : entries(b);
    }
    std::uint32_t keyAt(std::size_t slot) const {
        Entry const* leaf = leafOf(slot);
        return leaf == nullptr ? kEmpty : leaf[slot & (leafSize_ - 1)].first;
    }
    // The leaf holding the slot, made this map's own (shared blocks on the
    // path are copied, missing ones made).
    [[gnu::noinline]] Entry* writableLeaf(std::size_t slot) {
        Block** at = &root_;
        for (unsigned h = height_;; --h) {
            Block* b = *at;
            if (b == nullptr) {
                b = h > 0 ? newInner() : newLeaf(leafSize_);
                *at = b;
            } else if (b->refs > 1) {
                Block* copy;
                if (h > 0) {
                    copy = allocate(kFan * sizeof(Block*));  // every child set below
                    for (std::size_t j = 0; j < kFan; ++j) {
                        Block* c = children(b)[j];
                        if (c != nullptr) ++c->refs;
                        children(copy)[j] = c;
                    }
                } else {
                    copy = allocate(leafSize_ * sizeof(Entry));
                    std::memcpy(entries(copy), entries(b), leafSize_ * sizeof(Entry));
                }
                --b->refs;
                *at = copy;
                b = copy;
            }
            if (h == 0) return entries(b);
            at = &children(b)[digit(slot, h)];
        }
    }

    [[gnu::noinline]] std::size_t locateDeep(std::uint32_t key) const {
        std::size_t const mask = capacity_ - 1;
        std::size_t const leafMask = leafSize_ - 1;
        for (std::size_t i = home(key);;) {
            Entry const* leaf = leafOf(i);
            if (leaf == nullptr) return npos;
            std::size_t const base = i & ~leafMask;
            for (std::size_t j = i - base; j <= leafMask; ++j) {
                if (leaf[j].first == key) return base + j;
                if (leaf[j].first == kEmpty) return npos;
            }
            i = (base + leafSize_) & mask;
        }
    }
    // Any height, the blocks made or copied as needed; no growth.
    [[gnu::noinline]] std::pair<std::size_t, bool> insertDeep(std::uint32_t key, ca::core::TreeNode* value) {
        std::size_t const mask = capacity_ - 1;
        std::size_t const leafMask = leafSize_ - 1;
        for (std::size_t i = home(key);;) {
            Entry const* leaf = leafOf(i);
            std::size_t const base = i & ~leafMask;
            std::size_t j = i - base;
            if (leaf != nullptr) {
                while (j <= leafMask && leaf[j].first != kEmpty) {
                    if (leaf[j].first == key) return {base + j, false};
                    ++j;
                }
                if (j > leafMask) {
                    i = (base + leafSize_) & mask;
                    continue;
                }
            }
            writableLeaf(base + j)[j] = {key, value};
            ++size_;
            return {base + j, true};
        }
    }

    [[gnu::noinline]] void grow() {
        std::size_t const capacity = capacity_ == 0 ? 8 : capacity_ * 2;
        unsigned const bits = static_cast<unsigned>(std::countr_zero(capacity));  // a power of two
        if (bits <= kBits) {
            // Still one block: the entries go straight into a new one.
            Block* b = newLeaf(capacity);
            Entry* to = entries(b);
            std::size_t const mask = capacity - 1;
            if (root_ != nullptr) {
                Entry const* from = entries(root_);
                for (std::size_t j = 0; j < capacity_; ++j) {
                    std::uint32_t const key = from[j].first;
                    if (key == kEmpty) continue;
                    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B1u) >> (32 - bits)) & mask;
                    while (to[i].first != kEmpty) i = (i + 1) & mask;
                    to[i] = from[j];
                }
                release(root_, 0);
            }
            root_ = b;
            capacity_ = capacity;
            shift_ = 32 - bits;
            leafBits_ = bits;
            leafSize_ = capacity;
            return;
        }
        DefinitionMap bigger;
        bigger.capacity_ = capacity;
        bigger.shift_ = 32 - bits;
        bigger.leafBits_ = kBits;
        bigger.leafSize_ = kFan;
        bigger.height_ = (bits - kBits + kBits - 1) / kBits;
        forEach([&bigger](std::uint32_t key, ca::core::TreeNode* value) { bigger.insertDeep(key, value); });
        *this = std::move(bigger);
    }

    static bool hasEntries(Block const* b, unsigned height, std::size_t leafSize) {
        if (b == nullptr) return false;
        if (height == 0) {
            for (std::size_t j = 0; j < leafSize; ++j)
                if (entries(b)[j].first != kEmpty) return true;
            return false;
        }
        for (std::size_t j = 0; j < kFan; ++j)
            if (hasEntries(children(b)[j], height - 1, leafSize)) return true;
        return false;
    }

    // The merge of a one-block source into a one-block map: the inserts of
    // the general path on the plain arrays, re-read only after a growth.
    template <class Combine>
    [[gnu::noinline]] void mergeFlat(DefinitionMap const& source, Combine& combine) {
        Entry const* from = entries(source.root_);
        std::size_t const count = source.capacity_;
        for (std::size_t j = 0; j < count; ++j) {
            Entry const e = from[j];
            if (e.first == kEmpty) continue;
            if ((size_ + 1) * 4 > capacity_ * 3) grow();
            if (height_ != 0) [[unlikely]] {
                mergeEntry(e, combine);
                continue;
            }
            Entry* to = entries(root_);
            std::size_t const mask = capacity_ - 1;
            std::size_t i = home(e.first);
            while (to[i].first != kEmpty && to[i].first != e.first) i = (i + 1) & mask;
            if (to[i].first == kEmpty) {
                if (root_->refs > 1) to = writableLeaf(i);
                to[i] = e;
                ++size_;
                continue;
            }
            ca::core::TreeNode* const t = to[i].second;
            if (t == e.second) continue;
            ca::core::TreeNode* const v = combine(t, e.second);
            if (root_->refs > 1) to = writableLeaf(i);
            to[i].second = v;
        }
    }
    // One entry of source by the general insert.
    template <class Combine>
    void mergeEntry(Entry const& e, Combine& combine) {
        auto const [slot, inserted] = insert(e.first, e.second);
        if (inserted) return;
        ca::core::TreeNode* t = valueAt(slot);
        if (t != e.second) setValue(slot, combine(t, e.second));
    }

    // One block of source over the slots from base; the height bounds the depth.
    template <class Combine>
    [[gnu::noinline]] void mergeBlock(DefinitionMap const& source, Block const* b, unsigned level, std::size_t base,
                    Combine& combine) {
        if (b == nullptr) return;
        if (capacity_ == source.capacity_ && blockAt(base, level) == b) {
            // The entries are here already; only the growth check of the first
            // one's insertion is left.
            if ((size_ + 1) * 4 > capacity_ * 3 && hasEntries(b, level, source.leafSize_)) grow();
            return;
        }
        // `mine` is this map's block over the same slots, looked up again
        // after every write (a write may copy it, a growth reshape the map).
        if (level == 0) {
            // The key in the same slot here: no probe, and no growth while
            // the array has room (null when the slot must be probed).
            Entry const* const from = entries(b);
            std::size_t const n = source.leafSize_;
            Entry const* mine = nullptr;
            bool current = false;
            for (std::size_t j = 0; j < n; ++j) {
                if (!current) {
                    bool const room = capacity_ == source.capacity_ && (size_ + 1) * 4 <= capacity_ * 3;
                    mine = room ? leafOf(base) : nullptr;
                    current = true;
                }
                if (mine != nullptr) {
                    // Entries equal here, and empty slots of source, ask nothing.
                    while (j < n && (from[j].first == kEmpty ||
                                     (from[j].first == mine[j].first && from[j].second == mine[j].second)))
                        ++j;
                    if (j == n) break;
                }
                Entry const e = from[j];
                if (e.first == kEmpty) continue;
                if (mine != nullptr && mine[j].first == e.first) {
                    ca::core::TreeNode* t = mine[j].second;
                    if (t != e.second) {
                        setValue(base + j, combine(t, e.second));
                        current = false;
                    }
                    continue;
                }
                mergeEntry(e, combine);
                current = false;
            }
            return;
        }
        std::size_t const span = source.leafSize_ << (kBits * (level - 1));
        Block* const* const from = children(b);
        Block const* mine = nullptr;
        bool full = false;  // the next insertion grows the map
        bool current = false;
        for (std::size_t j = 0; j < kFan; ++j) {
            if (!current) {
                mine = capacity_ == source.capacity_ ? blockAt(base, level) : nullptr;
                full = (size_ + 1) * 4 > capacity_ * 3;
                current = true;
            }
            if (mine != nullptr && !full) {
                // Children shared, or empty in both, ask nothing.
                Block* const* const here = children(mine);
                while (j < kFan && from[j] == here[j]) ++j;
                if (j == kFan) break;
            }
            Block const* const c = from[j];
            if (c == nullptr) continue;
            if (mine != nullptr && children(mine)[j] == c) {
                // The shared child's case above, without the call.
                if (full && hasEntries(c, level - 1, source.leafSize_)) {
                    grow();
                    current = false;
                }
                continue;
            }
            mergeBlock(source, c, level - 1, base + j * span, combine);
            current = false;
        }
    }

    Block* root_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t leafSize_ = 1;
    unsigned leafBits_ = 0;
    unsigned height_ = 0;
    unsigned shift_ = 32;
};

}  // namespace ca::stage
