/*
 * Checks that interning gives each text one index and one stored string, whether texts arrive
 * singly, in bulk, from eight threads or from the seed. The handles share one table that outlives
 * a single test, so expected indices are worked out from a probe or from the seed's size instead
 * of being written as fixed numbers.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/base/StringId.hpp"
#include "platform/base/Text.hpp"

using ca::astapi::StringId;

TEST(StringId, EqualTextsShareAHandle) {
    StringId a(u"AGROW"), b(std::u16string(u"AGROW")), c(u"NOPRT");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(a.getString(), u"AGROW");
    EXPECT_EQ(StringId().getString(), u"");
    EXPECT_EQ(StringId(), StringId(u""));
    // The hash is the index itself, so hashing a handle never depends on its text.
    EXPECT_EQ(std::hash<StringId>()(a), a.index());
}

TEST(StringId, InterningFromManyThreads) {
    constexpr int kThreads = 8, kNames = 2000;
    std::vector<std::vector<std::uint32_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kNames; ++i) {
                // 7 and 2000 share no factor, so each thread meets every name once, in an order
                // shifted by its number: thread 1 starts with 13, then 20. Threads therefore race
                // on new names and also find known ones.
                const int k = (i * 7 + t * 13) % kNames;
                StringId id(ca::text::fromAscii("threaded_" + std::to_string(k)));
                // Each thread appends to its own inner vector and the outer one keeps its size, so
                // no lock is needed.
                seen[t].push_back(id.index());
                EXPECT_EQ(id.getString(), ca::text::fromAscii("threaded_" + std::to_string(k)));
            }
        });
    }
    for (auto& th : threads) th.join();
    // Every thread got the same index for the same name.
    for (int i = 0; i < kNames; ++i) {
        const std::uint32_t want = StringId(ca::text::fromAscii("threaded_" + std::to_string(i))).index();
        for (int t = 0; t < kThreads; ++t) {
            // Searches for the step at which thread t interned name i. It ends because the steps
            // cover every name: for t = 0 and i = 1 it stops at 1143, as 1143 * 7 = 8001.
            int pos = 0;
            while ((pos * 7 + t * 13) % kNames != i) ++pos;
            EXPECT_EQ(seen[t][pos], want);
        }
    }
}

TEST(StringId, InterningInBulkGivesTheIndicesOfOneByOne) {
    const StringId known(u"bulk 5");
    // Kept to show that growing the table does not move a stored string.
    const std::u16string* knownText = &known.getString();
    // Repeats inside the batch, texts known before, long texts, and enough
    // new ones that the table grows on the way.
    std::vector<std::u16string> texts;
    for (int i = 0; i < 9000; ++i) {
        // 6000 % 7 is 1, so the tail falls differently on the second round: i = 0 gives "bulk 0
        // with a longer tail" and i = 6000 the new text "bulk 0", while i = 6001 repeats "bulk 1".
        texts.push_back(ca::text::fromAscii("bulk " + std::to_string(i % 6000) + (i % 7 == 0 ? " with a longer tail" : "")));
    }
    texts.push_back(u"");
    texts.push_back(u"AGROW");
    const std::vector<std::u16string_view> views(texts.begin(), texts.end());
    // The probe takes the next free index, so the batch's first new text must get the one after
    // it.
    const std::uint32_t next = StringId(u"bulk probe").index() + 1;
    const std::vector<StringId> ids = StringId::internAll(views);
    ASSERT_EQ(ids.size(), texts.size());
    // Texts known before the batch are entered here so that they do not use up an expected index.
    std::unordered_set<std::u16string> seen{u"bulk 5", u"", u"AGROW"};
    std::uint32_t expectedNew = next;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(ids[i].getString(), texts[i]);
        EXPECT_EQ(ids[i], StringId(texts[i]));
        if (seen.insert(texts[i]).second) {
            EXPECT_EQ(ids[i].index(), expectedNew++) << ca::text::toUtf8(texts[i]);
        }
    }
    EXPECT_EQ(ids[5], known);
    EXPECT_EQ(&ids[5].getString(), knownText);
    EXPECT_EQ(&known.getString(), knownText);
    EXPECT_TRUE(StringId::internAll({}).empty());
}

// The table starts with the seed's texts: each is found under its own
// index (so the built slots agree with hashOf), none twice, and the first
// new text comes after them.
TEST(StringId, SeedTextsKeepTheirIndices) {
    std::unordered_set<std::u16string> texts;
    std::uint32_t count = 0;
    for (;; ++count) {
        StringId seeded;
        try {
            // Running past the last seed text throws, which is how the loop learns the count.
            seeded = StringId::seeded(count);
        } catch (const std::out_of_range&) {
            break;
        }
        EXPECT_EQ(seeded.index(), count);
        EXPECT_EQ(StringId(std::u16string(seeded.getString())), seeded) << ca::text::toUtf8(seeded.getString());
        EXPECT_EQ(&StringId(seeded.getString()).getString(), &seeded.getString());
        EXPECT_TRUE(texts.insert(seeded.getString()).second) << ca::text::toUtf8(seeded.getString());
    }
    // Stops the test on an empty seed, where count - 1 below would wrap around.
    ASSERT_GT(count, 1u);
    EXPECT_EQ(StringId::seeded(0), StringId());
    EXPECT_GT(StringId(u"not a seed text").index(), count - 1);
}
