#include "platform/headless_platform.h"

#include <gtest/gtest.h>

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

TEST(HeadlessPlatform, CounterAdvancesByWholeNanosecondsRounded) {
    HeadlessPlatform platform;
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
    platform.setPalette(entries.data());
    std::array<std::uint8_t, kScreenWidth * kScreenHeight * 3> rgb{};
    platform.display().captureRgb(rgb.data());
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[1], 2);
    EXPECT_EQ(rgb[2], 3);
}

} // namespace
} // namespace failsafe
