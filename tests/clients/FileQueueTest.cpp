// The shared work queue: order of results, largest first, bounds on what is
// in flight and on the finished results held.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "clients/FileQueue.hpp"

namespace {

using ca::clients::FileQueueLimits;
using ca::clients::runFileQueue;

// Holds every file but the largest until the largest has started, so the
// order files start in shows the order they were taken: workers run their
// files at once, so the order they start in alone shows nothing. start() is
// called with the lock of the caller's records held.
struct LargestStartsFirst {
    std::size_t largest;
    std::condition_variable started{};
    bool seen = false;
    bool late = false;  // a file waited in vain: the largest was not taken first

    void start(std::unique_lock<std::mutex>& lock, std::size_t file) {
        if (file == largest) {
            seen = true;
            started.notify_all();
        } else if (!started.wait_for(lock, std::chrono::seconds(20), [&] { return late || seen; })) {
            late = true;  // the others wait no longer
            started.notify_all();
        }
    }
};

struct Observed {
    std::mutex m;
    std::vector<std::size_t> started;
    std::vector<std::size_t> emitted;
    std::set<std::size_t> finished;  // analysed, not yet emitted
    std::size_t mostHeld = 0;
    std::size_t largeNow = 0;
    std::size_t mostLarge = 0;
    std::uint64_t smallBytesNow = 0;
    std::size_t smallNow = 0;
    bool smallOverBudget = false;
    std::set<std::size_t> workerThreadsSeen;
};

void run(std::vector<std::uint64_t> const& sizes, std::size_t workers, FileQueueLimits const& limits, Observed& o) {
    std::vector<std::thread::id> workerThread(workers);
    std::vector<char> workerSeen(workers, 0);
    runFileQueue(
        sizes, workers, limits,
        [&](std::size_t worker, std::size_t i) {
            bool const large = sizes[i] > limits.largeFileBytes;
            {
                std::lock_guard lock(o.m);
                // One thread per worker number.
                if (!workerSeen[worker]) {
                    workerSeen[worker] = 1;
                    workerThread[worker] = std::this_thread::get_id();
                }
                EXPECT_EQ(workerThread[worker], std::this_thread::get_id());
                o.started.push_back(i);
                if (large) {
                    o.mostLarge = std::max(o.mostLarge, ++o.largeNow);
                } else {
                    if (o.smallNow > 0 && o.smallBytesNow + sizes[i] > limits.smallBytesInFlight)
                        o.smallOverBudget = true;
                    ++o.smallNow;
                    o.smallBytesNow += sizes[i];
                }
            }
            std::this_thread::sleep_for(std::chrono::microseconds(sizes[i] % 7 * 50));
            std::lock_guard lock(o.m);
            if (large) --o.largeNow;
            else {
                --o.smallNow;
                o.smallBytesNow -= sizes[i];
            }
            o.finished.insert(i);
            o.mostHeld = std::max(o.mostHeld, o.finished.size());
        },
        [&](std::size_t i) {
            std::lock_guard lock(o.m);
            EXPECT_EQ(o.finished.count(i), 1u) << "emitted before it was analysed: " << i;
            o.finished.erase(i);
            o.emitted.push_back(i);
        });
}

TEST(FileQueue, EveryFileOnceInOrderWithinTheBounds) {
    std::mt19937 random(7);
    std::vector<std::uint64_t> sizes(600);
    for (auto& s : sizes) s = random() % 10 == 0 ? 2000 + random() % 5000 : random() % 900;
    FileQueueLimits bounded;
    bounded.window = 40;
    bounded.largeFileBytes = 1000;
    bounded.smallBytesInFlight = 1500;
    // Bounds that hold no file back: the order is fixed once for all.
    FileQueueLimits const loose;
    for (FileQueueLimits const& limits : {bounded, loose}) {
        for (std::size_t workers : {1u, 2u, 8u}) {
            SCOPED_TRACE(workers);
            SCOPED_TRACE(limits.window);
            Observed o;
            run(sizes, workers, limits, o);
            std::vector<std::size_t> expected(sizes.size());
            for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
            EXPECT_EQ(o.emitted, expected);
            std::vector<std::size_t> started = o.started;
            std::sort(started.begin(), started.end());
            EXPECT_EQ(started, expected);
            EXPECT_LE(o.mostHeld, limits.window);
            EXPECT_EQ(o.mostLarge, limits.largeFileBytes == bounded.largeFileBytes ? 1u : 0u);
            EXPECT_FALSE(o.smallOverBudget);
        }
    }
}

TEST(FileQueue, LargestFirstInsideTheWindow) {
    std::vector<std::uint64_t> const sizes{5, 50, 1, 500, 20, 500, 7};
    Observed o;
    FileQueueLimits limits;
    limits.largeFileBytes = 100;
    run(sizes, 1, limits, o);
    // Large files first (the earlier of two equal ones first), then the rest
    // by size.
    EXPECT_EQ(o.started, (std::vector<std::size_t>{3, 5, 1, 4, 6, 0, 2}));
    // A window of one takes the files in order.
    Observed inOrder;
    limits.window = 1;
    run(sizes, 3, limits, inOrder);
    EXPECT_EQ(inOrder.started, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(FileQueue, NoFilesAndMoreWorkersThanFiles) {
    Observed none;
    run({}, 4, FileQueueLimits{}, none);
    EXPECT_TRUE(none.emitted.empty());
    Observed two;
    run({3, 4}, 16, FileQueueLimits{}, two);
    EXPECT_EQ(two.emitted, (std::vector<std::size_t>{0, 1}));
}

TEST(FileQueue, EachWorkerRetiresOnceOnItsOwnThreadAfterItsLastFile) {
    std::size_t const workers = 4;
    std::vector<std::uint64_t> const sizes(40, 10);
    std::mutex m;
    std::vector<std::thread::id> threadOf(workers);
    std::vector<int> retired(workers, 0);
    bool analysedAfterRetiring = false;
    bool retiredOnAnotherThread = false;
    runFileQueue(
        sizes, workers, FileQueueLimits{},
        [&](std::size_t worker, std::size_t) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::lock_guard lock(m);
            threadOf[worker] = std::this_thread::get_id();
            if (retired[worker] != 0) analysedAfterRetiring = true;
        },
        [](std::size_t) {},
        [&](std::size_t worker) {
            std::lock_guard lock(m);
            ++retired[worker];
            if (threadOf[worker] != std::thread::id{} && threadOf[worker] != std::this_thread::get_id())
                retiredOnAnotherThread = true;
        });
    EXPECT_EQ(retired, std::vector<int>(workers, 1));
    EXPECT_FALSE(analysedAfterRetiring);
    EXPECT_FALSE(retiredOnAnotherThread);
}

TEST(FileQueue, WorkersForTheWork) {
    FileQueueLimits limits;
    limits.fileCostBytes = 100;
    limits.workerCostBytes = 1000;
    struct Case {
        std::vector<std::uint64_t> sizes;
        std::size_t cores;
        std::size_t expected;
    };
    std::vector<Case> const cases{
        {{}, 8, 1},                         // nothing to do: still one
        {{0}, 8, 1},                        // an empty file
        {{900}, 8, 1},                      // exactly one worker's worth
        {{901}, 8, 1},                      // one file: never more than one
        {std::vector<std::uint64_t>(10, 0), 8, 1},    // ten empty files: 1000
        {std::vector<std::uint64_t>(11, 0), 8, 2},    // a little more: two
        {std::vector<std::uint64_t>(20, 400), 8, 8},  // capped by the cores
        {std::vector<std::uint64_t>(3, 5000), 8, 3},  // capped by the files
        {{UINT64_MAX, UINT64_MAX, 1}, 4, 3},          // no overflow
        {std::vector<std::uint64_t>(50, 0), 0, 1},    // no cores reported
    };
    for (Case const& c : cases)
        EXPECT_EQ(ca::clients::workersFor(c.sizes, c.cores, limits), c.expected)
            << c.sizes.size() << " files, " << c.cores << " cores";
}

TEST(FileQueue, AFileLargerThanTheBudgetStillRunsAlone) {
    // Small-file budget below the file size: it runs once nothing else is.
    std::vector<std::uint64_t> const sizes{90, 90, 90, 90};
    FileQueueLimits limits;
    limits.largeFileBytes = 100;
    limits.smallBytesInFlight = 50;
    Observed o;
    run(sizes, 4, limits, o);
    EXPECT_EQ(o.emitted.size(), 4u);
    EXPECT_FALSE(o.smallOverBudget);
}

TEST(FileQueue, RunFilesFindsTheSizesPreparesEachWorkerAndReportsDrains) {
    // Sizes from the size call only; the largest file starts first.
    std::size_t const count = 300;
    std::vector<std::uint64_t> truth(count);
    for (std::size_t i = 0; i < count; ++i) truth[i] = (i * 7919) % 1000;
    truth[123] = 5000;
    FileQueueLimits limits;
    limits.fileCostBytes = 10;
    limits.workerCostBytes = 100;
    std::mutex m;
    std::vector<int> sized(count, 0);
    std::vector<std::size_t> started;
    std::vector<std::size_t> emitted;
    std::vector<std::thread::id> preparedOn(8);
    std::vector<int> prepared(8, 0);
    bool analysedUnprepared = false;
    bool sizedLate = false;
    std::size_t emitsSinceDrain = 0;
    std::size_t drains = 0;
    ca::clients::FileQueueCalls calls;
    calls.size = [&](std::size_t i) {
        std::lock_guard lock(m);
        ++sized[i];
        if (!started.empty()) sizedLate = true;
        return truth[i];
    };
    calls.prepare = [&](std::size_t worker) {
        std::lock_guard lock(m);
        ++prepared[worker];
        preparedOn[worker] = std::this_thread::get_id();
    };
    LargestStartsFirst largest{123};
    calls.analyse = [&](std::size_t worker, std::size_t i) {
        {
            std::unique_lock lock(m);
            if (prepared[worker] != 1 || preparedOn[worker] != std::this_thread::get_id()) analysedUnprepared = true;
            largest.start(lock, i);
            started.push_back(i);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(truth[i] % 5 * 40));
    };
    calls.emit = [&](std::size_t i) {
        emitted.push_back(i);
        ++emitsSinceDrain;
    };
    calls.drained = [&] {
        EXPECT_GT(emitsSinceDrain, 0u);
        emitsSinceDrain = 0;
        ++drains;
    };
    ca::clients::runFiles(count, 8, limits, calls);
    EXPECT_EQ(sized, std::vector<int>(count, 1));
    EXPECT_FALSE(sizedLate);
    EXPECT_FALSE(analysedUnprepared);
    EXPECT_FALSE(largest.late) << "the largest file was not taken first";
    ASSERT_EQ(started.size(), count);
    EXPECT_EQ(started.front(), 123u);
    std::vector<std::size_t> inOrder(count);
    for (std::size_t i = 0; i < count; ++i) inOrder[i] = i;
    EXPECT_EQ(emitted, inOrder);
    EXPECT_EQ(emitsSinceDrain, 0u) << "the last emits were not followed by a drain";
    EXPECT_GE(drains, 1u);
    for (std::size_t w = 0; w < prepared.size(); ++w) EXPECT_LE(prepared[w], 1) << "worker " << w;
    EXPECT_EQ(prepared[0], 1);

    // No files: nothing is sized or emitted.
    ca::clients::FileQueueCalls none;
    bool called = false;
    none.size = [&](std::size_t) {
        called = true;
        return std::uint64_t{0};
    };
    none.analyse = [&](std::size_t, std::size_t) { called = true; };
    none.emit = [&](std::size_t) { called = true; };
    ca::clients::runFiles(0, 4, limits, none);
    EXPECT_FALSE(called);
}

// Every worker runs on a stack as large as a thread's default one, all of
// it usable.
__attribute__((noinline)) void useStack(std::size_t bytes) {
    std::vector<char> check(1, 0);
    volatile char* deep = static_cast<char*>(__builtin_alloca(bytes));
    deep[0] = 1;
    deep[bytes / 2] = 2;
    deep[bytes - 1] = check[0];
}

TEST(FileQueue, EveryWorkerHasAFullStack) {
    pthread_attr_t attr;
    std::size_t defaultBytes = 0;
    ASSERT_EQ(pthread_getattr_default_np(&attr), 0);
    pthread_attr_getstacksize(&attr, &defaultBytes);
    pthread_attr_destroy(&attr);
    std::size_t const count = 64;
    FileQueueLimits limits;
    limits.fileCostBytes = 1000;
    std::mutex m;
    std::vector<std::size_t> stackBytes(8, 0);
    ca::clients::FileQueueCalls calls;
    calls.size = [](std::size_t) { return std::uint64_t{1}; };
    calls.analyse = [&](std::size_t worker, std::size_t) {
        pthread_attr_t own;
        std::size_t bytes = 0;
        if (pthread_getattr_np(pthread_self(), &own) == 0) {
            pthread_attr_getstacksize(&own, &bytes);
            pthread_attr_destroy(&own);
        }
        useStack(std::min<std::size_t>(defaultBytes, 8u << 20) / 2);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        std::lock_guard lock(m);
        stackBytes[worker] = bytes;
    };
    calls.emit = [](std::size_t) {};
    ca::clients::runFiles(count, 8, limits, calls);
    for (std::size_t w = 1; w < stackBytes.size(); ++w) {
        if (stackBytes[w] == 0) continue;
        EXPECT_GE(stackBytes[w], defaultBytes) << "worker " << w;
    }
    EXPECT_LT(std::count(stackBytes.begin() + 1, stackBytes.end(), std::size_t{0}), 7) << "no worker but the first ran";
}

// Writing just below a started worker's stack hits its guard page.
TEST(FileQueueDeathTest, WorkerStackEndsInAGuardPage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto run = [] {
        FileQueueLimits limits;
        limits.fileCostBytes = 1000;
        ca::clients::FileQueueCalls calls;
        calls.size = [](std::size_t) { return std::uint64_t{1}; };
        calls.analyse = [](std::size_t worker, std::size_t) {
            if (worker == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return;
            }
            pthread_attr_t own;
            void* low = nullptr;
            std::size_t bytes = 0;
            if (pthread_getattr_np(pthread_self(), &own) != 0) return;
            pthread_attr_getstack(&own, &low, &bytes);
            pthread_attr_destroy(&own);
            *(static_cast<volatile char*>(low) - 1) = 1;
        };
        calls.emit = [](std::size_t) {};
        ca::clients::runFiles(64, 8, limits, calls);
        std::_Exit(0);
    };
    EXPECT_DEATH(run(), "");
}

}  // namespace

namespace {

// A worker stuck on the first size of its chunk: the other workers find the
// rest of that chunk, so the stuck size is released once every other size is
// known, and every size is still found exactly once.
TEST(FileQueue, SizesHeldUpByOneWorkerAreFoundByTheOthers) {
    std::size_t const count = 300;
    FileQueueLimits limits;
    limits.fileCostBytes = 10;
    limits.workerCostBytes = 100;
    std::mutex m;
    std::condition_variable othersSized;
    std::vector<int> sized(count, 0);
    std::size_t sizedOthers = 0;
    bool released = false;
    std::vector<std::size_t> started;
    ca::clients::FileQueueCalls calls;
    calls.size = [&](std::size_t i) {
        std::unique_lock lock(m);
        ++sized[i];
        if (i == 0) {
            released = othersSized.wait_for(lock, std::chrono::seconds(20), [&] { return sizedOthers == count - 1; });
        } else if (++sizedOthers == count - 1) {
            othersSized.notify_all();
        }
        return std::uint64_t{i == 0 ? 5000u : i % 100};
    };
    // The largest file is taken first: every other file waits until it has
    // started, which it could not if a later take held it back.
    LargestStartsFirst largest{0};
    calls.analyse = [&](std::size_t, std::size_t i) {
        std::unique_lock lock(m);
        largest.start(lock, i);
        started.push_back(i);
    };
    calls.emit = [](std::size_t) {};
    ca::clients::runFiles(count, 8, limits, calls);
    EXPECT_TRUE(released) << "the rest of the stuck worker's chunk waited for it";
    EXPECT_FALSE(largest.late) << "the largest file was not taken first";
    EXPECT_EQ(sized, std::vector<int>(count, 1));
    ASSERT_EQ(started.size(), count);
    EXPECT_EQ(started.front(), 0u);
}

}  // namespace
