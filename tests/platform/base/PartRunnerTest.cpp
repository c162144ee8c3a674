// The part runner: every part once, on slots below the worker count, faults
// as a loop in order gives them, and a busy pool that only slows a job.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/PartRunner.hpp"

namespace {

using ca::utils::partWorkers;
using ca::utils::runParts;

// Counts the runs of each part and the slots that ran them; `inside` runs
// within a part, before it is counted.
struct Counting final : ca::utils::PartJob {
    explicit Counting(std::size_t count) : runs(count), slotRuns(partWorkers()) {}
    std::vector<std::atomic<int>> runs;
    std::vector<std::atomic<int>> slotRuns;
    std::atomic<bool> badSlot{false};
    std::function<void(std::size_t)> inside;
    void runPart(std::size_t worker, std::size_t part) override {
        if (worker >= slotRuns.size()) {
            badSlot = true;
            return;
        }
        if (inside) inside(part);
        slotRuns[worker].fetch_add(1);
        runs[part].fetch_add(1);
    }
    bool eachOnce() const {
        for (auto const& r : runs)
            if (r.load() != 1) return false;
        return true;
    }
};

TEST(PartRunner, RunsEveryPartOnceOnItsSlots) {
    ASSERT_GE(partWorkers(), 1u);
    for (std::size_t const count : {0u, 1u, 2u, 63u, 1000u})
        for (std::size_t const chunk : {0u, 1u, 7u, 64u}) {
            Counting job(count);
            runParts(job, count, chunk);
            EXPECT_FALSE(job.badSlot) << count << " by " << chunk;
            EXPECT_TRUE(job.eachOnce()) << count << " by " << chunk;
        }
}

TEST(PartRunner, TheFirstFaultInPartOrderIsRethrown) {
    // Late faults are seen first by the threads that take the early parts
    // slowly; the one rethrown is still the fault of the earliest part, and
    // every part before it ran.
    for (std::size_t const chunk : {1u, 5u, 64u}) {
        Counting job(2000);
        job.inside = [](std::size_t part) {
            if (part < 300) std::this_thread::yield();
            if (part == 300 || part == 301 || part == 1500) throw std::runtime_error(std::to_string(part));
        };
        try {
            runParts(job, job.runs.size(), chunk);
            ADD_FAILURE() << "no fault rethrown";
        } catch (std::runtime_error const& e) {
            EXPECT_STREQ(e.what(), "300") << chunk;
        }
        for (std::size_t part = 0; part < 300; ++part) ASSERT_EQ(job.runs[part].load(), 1) << part;
        EXPECT_EQ(job.runs[300].load(), 0);
    }
}

TEST(PartRunner, ABusyPoolLeavesTheCallerToRunItsParts) {
    // Jobs inside a part and jobs from other threads at once: each runs in
    // full, on the pool or on its caller alone.
    Counting outer(200);
    std::vector<std::unique_ptr<Counting>> inner;
    for (std::size_t k = 0; k < 200; ++k) inner.push_back(std::make_unique<Counting>(50));
    outer.inside = [&inner](std::size_t part) { runParts(*inner[part], 50, 3); };
    std::vector<std::unique_ptr<Counting>> others;
    for (int k = 0; k < 4; ++k) others.push_back(std::make_unique<Counting>(500));
    std::vector<std::thread> threads;
    for (auto& o : others) threads.emplace_back([&o] { runParts(*o, 500, 4); });
    runParts(outer, 200, 2);
    for (std::thread& t : threads) t.join();
    EXPECT_TRUE(outer.eachOnce());
    for (auto const& i : inner) EXPECT_TRUE(i->eachOnce() && !i->badSlot);
    for (auto const& o : others) EXPECT_TRUE(o->eachOnce() && !o->badSlot);
}

TEST(PartRunner, AHelperWhosePartPostsAJobOfItsOwnEndsBoth) {
    // The caller runs out of parts and waits while a helper still runs the
    // last one, which then posts a job of its own; each waits for the
    // helpers inside its own job only.
    if (partWorkers() < 2) GTEST_SKIP() << "one CPU";
    for (int round = 0; round < 3; ++round) {
        Counting inner(50);
        Counting outer(2);
        std::atomic<bool> lastStarted{false};
        outer.inside = [&](std::size_t part) {
            if (part == 0) {
                // Until a helper has taken the last part, or it is clear that none comes.
                for (int k = 0; k < 200 && !lastStarted.load(); ++k)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return;
            }
            lastStarted = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            runParts(inner, 50, 1);
        };
        runParts(outer, 2, 1);
        EXPECT_TRUE(outer.eachOnce());
        EXPECT_TRUE(inner.eachOnce() && !inner.badSlot);
    }
}

}  // namespace
