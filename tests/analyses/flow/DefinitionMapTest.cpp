// The reaching-definition map against std::map under random inserts,
// replacements and erasures (the erasure shifts entries back along their
// probe sequences), and copies taken midway.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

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

}  // namespace
