/*
 * Checks, for a 320x240 picture, the whole factor its window is scaled by and whether the factor
 * asked for had to be lowered to fit.
 */
#include "platform/window_fit.h"

#include <gtest/gtest.h>

namespace failsafe {
namespace {

TEST(WindowFit, TakesTheLargestWholeFactorThatFitsTheUsableAreaWithItsFrame) {
    struct Case {
        const char* name;
        std::int32_t wanted;
        std::int32_t areaWidth;
        std::int32_t areaHeight;
        std::int32_t frameWidth;
        std::int32_t frameHeight;
        WindowFit expected;
    };
    // A wanted 0 asks for the largest. 1366x728 holds 320 four times and 240 three times, so the
    // factor is 3; a 30-pixel title bar leaves 698 lines, so 2. The factor stays at 1 even where
    // 320x240 does not fit, and capped is set only when the wanted factor was larger than the one
    // given.
    const Case cases[] = {
        {"largest on 1366x768 with a 40-pixel panel", 0, 1366, 728, 0, 0, {3, false}},
        {"largest: a title bar that does not fit takes a factor off", 0, 1366, 728, 2, 30, {2, false}},
        {"largest: exactly fitting with the frame", 0, 1282, 990, 2, 30, {4, false}},
        {"largest: the width is the limit", 0, 700, 2000, 0, 0, {2, false}},
        {"a wanted factor that fits is kept", 2, 1366, 728, 2, 30, {2, false}},
        {"a wanted factor of the largest is kept", 3, 1366, 728, 0, 0, {3, false}},
        {"too large a factor is capped", 5, 1280, 1024, 2, 24, {3, true}},
        {"too large on a very small desktop: 1, said", 4, 300, 200, 0, 0, {1, true}},
        {"largest on a very small desktop: 1", 0, 300, 200, 0, 0, {1, false}},
        {"1 on a very small desktop is no cap", 1, 300, 200, 0, 0, {1, false}},
        {"an unknown frame of -1 counts as none", 0, 960, 720, -1, -1, {3, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowFit fit =
            fitWindowScale(c.wanted, 320, 240, c.areaWidth, c.areaHeight, c.frameWidth, c.frameHeight);
        EXPECT_EQ(fit.factor, c.expected.factor);
        EXPECT_EQ(fit.capped, c.expected.capped);
    }
}

} // namespace
} // namespace failsafe
