// The reaching-definition map against std::map under random inserts,
// replacements and erasures (the erasure shifts entries back along their
// probe sequences), and copies taken midway; and against a plain slot array
// for the order of its entries, through copies, clears and merges.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "stage/DefinitionMap.hpp"

namespace {

using ca::core::TreeNode;
using ca::stage::DefinitionMap;

void expectSame(DefinitionMap const& m, std::map<std::uint32_t, TreeNode*> const& ref) {
    ASSERT_EQ(m.size(), ref.size());
    std::size_t seen = 0;
    for (auto const& [k, v] : m) {
        auto it = ref.find(k);
        ASSERT_NE(it, ref.end()) << k;
        EXPECT_EQ(it->second, v);
        ++seen;
    }
    EXPECT_EQ(seen, ref.size());
    for (auto const& [k, v] : ref) {
        auto it = m.find(k);
        ASSERT_NE(it, m.end()) << k;
        EXPECT_EQ(it->second, v);
    }
}

TEST(DefinitionMap, BehavesAsAnOrdinaryMap) {
    TreeNode nodes[8];
    std::mt19937 random(7);
    for (std::uint32_t range : {5u, 40u, 600u}) {
        DefinitionMap m;
        std::map<std::uint32_t, TreeNode*> ref;
        for (int step = 0; step < 5000; ++step) {
            std::uint32_t const k = random() % range;
            TreeNode* v = &nodes[random() % 8];
            switch (random() % 4) {
                case 0:
                    EXPECT_EQ(m.emplace(k, v).second, ref.emplace(k, v).second);
                    break;
                case 1:
                    m[k] = v;
                    ref[k] = v;
                    break;
                case 2:
                    m.erase(k);
                    ref.erase(k);
                    break;
                default:
                    EXPECT_EQ(m.find(k) == m.end(), ref.find(k) == ref.end());
                    break;
            }
            if (step % 997 == 0) {
                DefinitionMap const copy = m;
                expectSame(copy, ref);
            }
        }
        expectSame(m, ref);
        m.clear();
        EXPECT_TRUE(m.empty());
        EXPECT_EQ(m.begin(), m.end());
        EXPECT_EQ(m.find(1), m.end());
    }
}

// One contiguous open-addressed array with the same probing, growth and
// deletion: the order every walk over the map must keep.
class FlatMap {
public:
    using Entry = std::pair<std::uint32_t, TreeNode*>;
    std::pair<std::size_t, bool> emplace(std::uint32_t key, TreeNode* value) {
        if ((size_ + 1) * 4 > slots_.size() * 3) grow();
        std::size_t i = home(key);
        while (slots_[i].first != kEmpty) {
            if (slots_[i].first == key) return {i, false};
            i = (i + 1) & mask_;
        }
        slots_[i] = {key, value};
        ++size_;
        return {i, true};
    }
    void set(std::size_t slot, TreeNode* value) { slots_[slot].second = value; }
    std::size_t locate(std::uint32_t key) const {
        if (size_ == 0) return DefinitionMap::npos;
        for (std::size_t i = home(key);; i = (i + 1) & mask_) {
            if (slots_[i].first == key) return i;
            if (slots_[i].first == kEmpty) return DefinitionMap::npos;
        }
    }
    void erase(std::uint32_t key) {
        std::size_t i = locate(key);
        if (i == DefinitionMap::npos) return;
        for (std::size_t j = (i + 1) & mask_; slots_[j].first != kEmpty; j = (j + 1) & mask_) {
            std::size_t const h = home(slots_[j].first);
            if (i <= j ? (h <= i || h > j) : (h <= i && h > j)) {
                slots_[i] = slots_[j];
                i = j;
            }
        }
        slots_[i].first = kEmpty;
        --size_;
    }
    void clear() {
        if (size_ == 0) return;
        for (Entry& e : slots_) e.first = kEmpty;
        size_ = 0;
    }
    // The old join: every entry emplaced in slot order.
    template <class Combine>
    void merge(FlatMap const& source, Combine&& combine) {
        if (this == &source) return;
        for (Entry const& e : source.slots_) {
            if (e.first == kEmpty) continue;
            auto const [i, inserted] = emplace(e.first, e.second);
            if (!inserted && slots_[i].second != e.second) slots_[i].second = combine(slots_[i].second, e.second);
        }
    }
    std::vector<Entry> entries() const {
        std::vector<Entry> out;
        for (Entry const& e : slots_)
            if (e.first != kEmpty) out.push_back(e);
        return out;
    }
    std::size_t capacity() const { return slots_.size(); }

private:
    static constexpr std::uint32_t kEmpty = 0xffffffffu;
    std::size_t home(std::uint32_t key) const { return ((key * 0x9E3779B1u) >> shift_) & mask_; }
    void grow() {
        std::size_t const capacity = slots_.empty() ? 8 : slots_.size() * 2;
        std::vector<Entry> old = std::move(slots_);
        slots_.assign(capacity, Entry{kEmpty, nullptr});
        mask_ = capacity - 1;
        unsigned bits = 0;
        while ((std::size_t{1} << bits) < capacity) ++bits;
        shift_ = 32 - bits;
        size_ = 0;
        for (Entry const& e : old)
            if (e.first != kEmpty) emplace(e.first, e.second);
    }
    std::vector<Entry> slots_;
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
    unsigned shift_ = 32;
};

// The entries as the iterators give them; forEach must give the same.
std::vector<FlatMap::Entry> entriesOf(DefinitionMap const& m) {
    std::vector<FlatMap::Entry> out, each;
    for (auto const& [k, v] : m) out.emplace_back(k, v);
    m.forEach([&](std::uint32_t k, TreeNode* v) { each.emplace_back(k, v); });
    EXPECT_EQ(out, each);
    return out;
}

// Maps copied from one another, written a little, merged back and cleared,
// as the flow walk does with its branches: the entries come in the same
// order as in the flat array, and the merges combine the same pairs in the
// same order, whether the maps hold a few keys or tens of thousands.
TEST(DefinitionMap, KeepsTheSlotOrderThroughCopiesAndMerges) {
    std::vector<TreeNode> nodes(64);
    std::mt19937 random(11);
    for (std::uint32_t range : {12u, 300u, 5000u, 60000u}) {
        SCOPED_TRACE(range);
        std::vector<DefinitionMap> maps(5);
        std::vector<FlatMap> flats(5);
        // A map with most of the keys, so that later copies share big arrays.
        for (std::uint32_t k = 0; k < range * 3 / 4; ++k) {
            TreeNode* v = &nodes[k % nodes.size()];
            maps[0].emplace(k * 7 % range, v);
            flats[0].emplace(k * 7 % range, v);
        }
        std::vector<std::pair<TreeNode*, TreeNode*>> combined, combinedFlat;
        std::size_t const joins = nodes.size() - 1;
        auto combine = [&](auto& log) {
            return [&](TreeNode* t, TreeNode* s) {
                log.emplace_back(t, s);
                return &nodes[(log.size() * 13) % joins];
            };
        };
        int const steps = range > 10000 ? 600 : 4000;
        for (int step = 0; step < steps; ++step) {
            std::size_t const a = random() % maps.size();
            std::size_t const b = random() % maps.size();
            std::uint32_t const k = random() % range;
            TreeNode* v = &nodes[random() % nodes.size()];
            switch (random() % 10) {
                case 0:
                case 1:
                    maps[a] = maps[b];
                    flats[a] = flats[b];
                    break;
                case 2:
                case 3:
                    maps[a].merge(maps[b], combine(combined));
                    flats[a].merge(flats[b], combine(combinedFlat));
                    break;
                case 4:
                    if (random() % 8 == 0) {
                        maps[a].clear();
                        flats[a].clear();
                    }
                    break;
                case 5:
                    maps[a].erase(k);
                    flats[a].erase(k);
                    break;
                case 6: {
                    // A copy written at a few keys, then merged into its source;
                    // now and then at many, so that a merge writes one block
                    // again and again and may grow the map on the way.
                    DefinitionMap branch = maps[a];
                    FlatMap flatBranch = flats[a];
                    int const writes = random() % 16 == 0 ? 60 : 3;
                    for (int w = 0; w < writes; ++w) {
                        std::uint32_t const key = random() % range;
                        TreeNode* value = &nodes[random() % nodes.size()];
                        auto const [slot, inserted] = branch.insert(key, value);
                        if (!inserted) branch.setValue(slot, value);
                        auto const [i, flatInserted] = flatBranch.emplace(key, value);
                        if (!flatInserted) flatBranch.set(i, value);
                    }
                    maps[a].merge(branch, combine(combined));
                    flats[a].merge(flatBranch, combine(combinedFlat));
                    break;
                }
                default: {
                    if (step % 2 == 0) {
                        auto const [slot, inserted] = maps[a].insert(k, v);
                        if (!inserted) maps[a].setValue(slot, v);
                        auto const [i, flatInserted] = flats[a].emplace(k, v);
                        EXPECT_EQ(inserted, flatInserted);
                        if (!flatInserted) flats[a].set(i, v);
                        break;
                    }
                    // As the links write: a present key is set without an
                    // insert, an absent one takes the probe's slot.
                    DefinitionMap::Probe const p = maps[a].probe(k);
                    std::size_t const i = flats[a].locate(k);
                    ASSERT_EQ(p.found, i != DefinitionMap::npos);
                    if (p.found) {
                        EXPECT_EQ(p.slot, maps[a].locate(k));
                        EXPECT_EQ(p.value, maps[a].valueAt(p.slot));
                        maps[a].setValue(p.slot, v);
                        flats[a].set(i, v);
                    } else {
                        maps[a].insertAbsent(p, k, v);
                        flats[a].emplace(k, v);
                    }
                    break;
                }
            }
            if (step % 50 == 0 || range < 100) {
                for (std::size_t m = 0; m < maps.size(); ++m) ASSERT_EQ(entriesOf(maps[m]), flats[m].entries()) << step;
            }
        }
        EXPECT_EQ(combined, combinedFlat);
        for (std::size_t m = 0; m < maps.size(); ++m) EXPECT_EQ(entriesOf(maps[m]), flats[m].entries());
    }
}

// A merge grows a map that is full before its first entry, even where
// every entry is present already and its block is passed over.
TEST(DefinitionMap, AMergeIntoAFullMapGrowsItFirst) {
    std::vector<TreeNode> nodes(4);
    for (std::uint32_t n : {5u, 6u, 7u, 12u, 48u, 96u, 3072u, 6144u}) {
        for (int changed : {-1, 0, 1}) {
            SCOPED_TRACE(n);
            DefinitionMap m;
            FlatMap flat;
            for (std::uint32_t k = 0; k < n; ++k) {
                m.emplace(k * 3, &nodes[0]);
                flat.emplace(k * 3, &nodes[0]);
            }
            DefinitionMap copy = m;
            FlatMap flatCopy = flat;
            // A value changed in the copy: in the first slot, in the last, or none.
            if (changed >= 0) {
                std::uint32_t const key = entriesOf(m)[changed == 0 ? 0 : n - 1].first;
                copy.setValue(copy.locate(key), &nodes[1]);
                flatCopy.set(flatCopy.locate(key), &nodes[1]);
            }
            auto join = [&](TreeNode*, TreeNode*) { return &nodes[2]; };
            m.merge(copy, join);
            flat.merge(flatCopy, join);
            EXPECT_EQ(entriesOf(m), flat.entries());
            for (std::uint32_t k = 0; k < 40; ++k) {
                m.emplace(100000 + k * 5, &nodes[3]);
                flat.emplace(100000 + k * 5, &nodes[3]);
            }
            EXPECT_EQ(entriesOf(m), flat.entries());
            EXPECT_EQ(entriesOf(copy), flatCopy.entries());
        }
    }
}

}  // namespace
