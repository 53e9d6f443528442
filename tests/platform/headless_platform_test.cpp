/*
 * Drives the headless platform by hand and checks what it reports back. Tests inject keys, mouse
 * motion and clock steps, then read them through the calls a program would use. Key and button
 * states last until changed, while mouse motion is used up by a read. The clock moves only when a
 * test advances it, so its values can be compared exactly.
 */
#include "headless/headless_platform.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace failsafe {
namespace {

TEST(HeadlessPlatform, QuitRequestMakesF12ReadAsDownAndNothingElse) {
    HeadlessPlatform platform;
    EXPECT_FALSE(platform.keyDown(VkF12));
    platform.requestQuit();
    EXPECT_TRUE(platform.keyDown(VkF12));
    platform.releaseAllKeys();
    EXPECT_TRUE(platform.keyDown(VkF12)) << "a quit request stays after the keys are let go";
    EXPECT_FALSE(platform.keyDown(VkEscape));
}

TEST(HeadlessPlatform, KeysReadAsHeldUntilReleased) {
    HeadlessPlatform platform;
    platform.setKey(VkW, true);
    platform.setKey(VkSpace, true);
    EXPECT_TRUE(platform.keyDown(VkW));
    EXPECT_TRUE(platform.keyDown(VkW)) << "reading a key does not consume it";
    platform.setKey(VkW, false);
    EXPECT_FALSE(platform.keyDown(VkW));
    EXPECT_TRUE(platform.keyDown(VkSpace));
    platform.releaseAllKeys();
    EXPECT_FALSE(platform.keyDown(VkSpace));
    // Codes outside the key range are ignored when set and read as up, so a caller need not check
    // them first. Storing them would write outside the key table.
    platform.setKey(-1, true);
    platform.setKey(1000, true);
    EXPECT_FALSE(platform.keyDown(-1));
    EXPECT_FALSE(platform.keyDown(1000));
}

TEST(HeadlessPlatform, MouseMotionAddsUpAndIsConsumedByARead) {
    HeadlessPlatform platform;
    platform.addMouseMotion(12);
    platform.addMouseMotion(-5);
    platform.setButton(true);
    const MouseReading first = platform.readMouse();
    EXPECT_EQ(first.motionX, 7);
    EXPECT_TRUE(first.firstButton);
    const MouseReading second = platform.readMouse();
    EXPECT_EQ(second.motionX, 0);
    EXPECT_TRUE(second.firstButton) << "the button is a state, not an event";
}

// Two reports that fit 32 bits each may sum beyond it: the reading stops at the edge.
TEST(HeadlessPlatform, MouseMotionSumsSaturateToThe32BitRange) {
    struct Case {
        std::vector<std::int32_t> reports;
        std::int32_t reading;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // The sum has to be kept wider than 32 bits and limited only when read. Limiting after every
    // report would break two cases: the third would end at -kMax instead of kMax, and the fourth
    // would end at kMin instead of -2.
    const std::vector<Case> cases = {
        {{kMax, 1}, kMax},
        {{kMin, -1}, kMin},
        {{kMax, kMax, kMax, -kMax, -kMax}, kMax},
        {{kMax, kMax, kMin, kMin}, -2},
        {{kMax, -5}, kMax - 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.reports));
        HeadlessPlatform platform;
        for (const std::int32_t counts : c.reports) {
            platform.addMouseMotion(counts);
        }
        EXPECT_EQ(platform.readMouse().motionX, c.reading);
        // The first read also drops whatever lay beyond the limit, so no excess turns up later.
        EXPECT_EQ(platform.readMouse().motionX, 0);
    }
}

TEST(HeadlessPlatform, CounterStopsAtTheEndsOfItsRangeInsteadOfWrapping) {
    struct Case {
        double seconds;
        std::int64_t after; // the counter after two such steps from 0
    };
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // A second is 1e9 counts. Two steps of 5e9 seconds make 1e19, past the 64-bit maximum of about
    // 9.22e18, so the counter stops there; two steps of 4e9 make 8e18 and still fit. Not-a-number
    // must add nothing, because converting it to an integer is undefined.
    const std::vector<Case> cases = {
        {5e9, kMax},
        {1e308, kMax},
        {std::numeric_limits<double>::infinity(), kMax},
        {-1e308, kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {4e9, 8'000'000'000'000'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        HeadlessPlatform platform;
        platform.advanceSeconds(c.seconds);
        platform.advanceSeconds(c.seconds);
        EXPECT_EQ(platform.counterValue(), c.after);
    }
    HeadlessPlatform platform;
    platform.advanceCounter(kMax - 1);
    platform.advanceCounter(5);
    EXPECT_EQ(platform.counterValue(), kMax);
    // A counter at its maximum can still go back: the largest value plus the smallest is exactly
    // -1.
    platform.advanceCounter(kMin);
    EXPECT_EQ(platform.counterValue(), -1);
}

TEST(HeadlessPlatform, CounterAdvancesByWholeNanosecondsRounded) {
    HeadlessPlatform platform;
    // One sixtieth of a second is 16,666,666.67 nanoseconds, which rounds up; cutting off the
    // fraction would give 16,666,666.
    platform.advanceSeconds(1.0 / 60.0);
    EXPECT_EQ(platform.counterValue(), 16'666'667);
    platform.advanceCounter(3);
    EXPECT_EQ(platform.counterValue(), 16'666'670);
    EXPECT_EQ(platform.counterFrequency(), 1'000'000'000);
}

TEST(HeadlessPlatform, FlipAndPaletteReachTheVisiblePicture) {
    HeadlessPlatform platform;
    const LockedSurface surface = platform.lockBackBuffer();
    surface.pixels[0] = 5;
    platform.flip();
    std::array<PaletteEntry, kPaletteSize> entries{};
    entries[5] = PaletteEntry{1, 2, 3, 0};
    // The palette is set after the flip, and still colours the pixel already showing. Entry 5 is
    // the only one that is not black, so 1, 2, 3 can come only from the index drawn.
    platform.setPalette(entries.data());
    std::array<std::uint8_t, kScreenWidth * kScreenHeight * 3> rgb{};
    platform.display().captureRgb(rgb.data());
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[1], 2);
    EXPECT_EQ(rgb[2], 3);
}

} // namespace
} // namespace failsafe
