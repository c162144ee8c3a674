#include <gtest/gtest.h>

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
    EXPECT_EQ(std::hash<StringId>()(a), a.index());
}

TEST(StringId, InterningFromManyThreads) {
    constexpr int kThreads = 8, kNames = 2000;
    std::vector<std::vector<std::uint32_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < kNames; ++i) {
                const int k = (i * 7 + t * 13) % kNames;
                StringId id(ca::text::fromAscii("threaded_" + std::to_string(k)));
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
            int pos = 0;
            while ((pos * 7 + t * 13) % kNames != i) ++pos;
            EXPECT_EQ(seen[t][pos], want);
        }
    }
}
