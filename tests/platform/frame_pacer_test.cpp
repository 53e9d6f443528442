/*
 * Checks how the frame cap is chosen and how long the pacer asks its caller to wait after a frame.
 * The pacer is handed the counter value, so no test sleeps. Each answer depends on the calls
 * before it, so a case feeds its values in order to one fresh pacer.
 */
#include "platform/frame_pacer.h"

#include <gtest/gtest.h>
#include <vector>

namespace failsafe {
namespace {

TEST(FrameRateCap, AnAskedCapCountsElseVsyncElseTheRefreshRate) {
    struct Case {
        const char* name;
        std::int32_t maxFps;
        bool vsync;
        std::int32_t refresh;
        std::int32_t expected;
    };
    // An asked cap of 0 means none was asked for, and a result of 0 means frames are not held
    // back.
    const Case cases[] = {
        {"default with vsync: no cap", 0, true, 60, 0},
        {"default without vsync: the refresh rate", 0, false, 75, 75},
        {"default without vsync, refresh unknown", 0, false, 0, kUnknownRefreshCap},
        {"an asked cap with vsync", 30, true, 60, 30},
        {"an asked cap above the refresh rate", 500, false, 60, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frameRateCap(c.maxFps, c.vsync, c.refresh), c.expected);
    }
}

// Frames done at the given counter values, on a counter of 1000 counts a second.
std::vector<std::int64_t> waits(std::int32_t framesPerSecond, const std::vector<std::int64_t>& doneAt) {
    FramePacer pacer(framesPerSecond, 1000);
    std::vector<std::int64_t> result;
    for (const std::int64_t now : doneAt) {
        result.push_back(pacer.countsToWait(now));
    }
    return result;
}

TEST(FramePacer, SleepsOutTheRestOfEachFrameWithoutDriftOrCatchingUp) {
    struct Case {
        const char* name;
        std::int32_t framesPerSecond;
        std::vector<std::int64_t> doneAt;
        std::vector<std::int64_t> expected;
    };
    // A cap of 100 on this counter gives each frame 10 counts. The first call sets the schedule
    // going and waits for nothing; a frame done at 13 then waits 7 to reach 20. After the late
    // frame at 45 the next deadline is 55, so 47 waits 8. At 2000 a second a frame's share is
    // below one count.
    const std::vector<Case> cases = {
        {"no cap", 0, {0, 1, 2}, {0, 0, 0}},
        // At 100 a second the frames end at 10, 20, 30, whatever each took.
        {"quick frames wait for their share", 100, {0, 2, 13, 25}, {0, 8, 7, 5}},
        {"a frame on its deadline waits for nothing", 100, {0, 10, 20}, {0, 0, 0}},
        // Late at 45: the next share starts there, not at 30.
        {"a late frame is not made up for", 100, {0, 3, 45, 47}, {0, 7, 0, 8}},
        {"a counter slower than the cap: no cap", 2000, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(waits(c.framesPerSecond, c.doneAt), c.expected);
    }
}

} // namespace
} // namespace failsafe
