#include "platform/render_pool.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace failsafe {
namespace {

// Every band runs once a run, each on its own thread, and run returns only when all
// are done: the bands' writes are all there when it does.
TEST(RenderPool, EachRunCallsEveryBandOnceAndWaitsForThemAll) {
    for (const std::int32_t threads : {1, 2, 4, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        RenderPool pool(threads);
        ASSERT_EQ(pool.bands(), threads);
        std::vector<std::int32_t> calls(static_cast<std::size_t>(threads), 0);
        std::vector<std::thread::id> runners(static_cast<std::size_t>(threads));
        for (std::int32_t run = 0; run < 200; ++run) {
            auto task = [&](std::int32_t band) {
                ++calls[static_cast<std::size_t>(band)];
                runners[static_cast<std::size_t>(band)] = std::this_thread::get_id();
            };
            pool.run(task);
            for (std::int32_t band = 0; band < threads; ++band) {
                ASSERT_EQ(calls[static_cast<std::size_t>(band)], run + 1) << "band " << band;
            }
        }
        EXPECT_EQ(runners[0], std::this_thread::get_id()) << "band 0 runs on the calling thread";
        for (std::int32_t a = 0; a < threads; ++a) {
            for (std::int32_t b = a + 1; b < threads; ++b) {
                EXPECT_NE(runners[static_cast<std::size_t>(a)], runners[static_cast<std::size_t>(b)]);
            }
        }
    }
}

// Each band's time is its own: a band kept busy for longer reads longer, whichever
// thread ran it, and the next run's times replace the last's.
TEST(RenderPool, EachBandsTimeIsMeasuredOnItsThread) {
    RenderPool pool(3);
    const auto busyFor = [](std::chrono::microseconds length) {
        const auto until = std::chrono::steady_clock::now() + length;
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    auto uneven = [&](std::int32_t band) { busyFor(std::chrono::microseconds(2000 * band)); };
    pool.run(uneven);
    EXPECT_GE(pool.bandMicroseconds(1), 2000.0f);
    EXPECT_GE(pool.bandMicroseconds(2), 4000.0f);
    auto quick = [](std::int32_t) {};
    pool.run(quick);
    EXPECT_LT(pool.bandMicroseconds(2), 4000.0f);
}

// A rouse only wakes the threads: with or without a run after it, every run still
// calls each band once, and a roused pool ends cleanly.
TEST(RenderPool, RousingWakesTheThreadsWithoutRunningABand) {
    for (const std::int32_t threads : {1, 2, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        RenderPool pool(threads);
        std::vector<std::atomic<std::int32_t>> calls(static_cast<std::size_t>(threads));
        auto task = [&](std::int32_t band) { ++calls[static_cast<std::size_t>(band)]; };
        for (std::int32_t frame = 0; frame < 100; ++frame) {
            pool.rouse();
            if (frame % 3 == 0) {
                pool.rouse(); // a frame that draws nothing, then the next one
                std::this_thread::yield();
            }
            pool.run(task);
        }
        for (std::int32_t band = 0; band < threads; ++band) {
            EXPECT_EQ(calls[static_cast<std::size_t>(band)].load(), 100) << "band " << band;
        }
        pool.rouse();
    }
}

TEST(RenderPool, NoThreadCountBelowOneAndAPoolEndsCleanlyUnused) {
    EXPECT_EQ(RenderPool(0).bands(), 1);
    EXPECT_EQ(RenderPool(-3).bands(), 1);
    const RenderPool unused(4); // its threads wake only to stop
    EXPECT_EQ(unused.bands(), 4);
}

} // namespace
} // namespace failsafe
