/*
 * Checks the base width a picture gets from an aspect name, from the screen's size, or from the
 * setting that chooses between the two. The tests walk tables of cases, each traced so that a
 * failure names its row. The last test passes a callable of its own in place of the screen, which
 * lets it count how often the screen is asked for.
 */
#include "platform/picture_shape.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace failsafe {
namespace {

TEST(PictureShape, EachAspectHasItsWidthAtScaleOneAndOthersAreRefused) {
    struct Case {
        const char* name;
        bool known;
        std::int32_t width;
    };
    const std::vector<Case> cases = {
        {"4:3", true, 320},  {"16:10", true, 384}, {"16:9", true, 427},  {"21:9", true, 560},
        {"auto", false, -1}, {"", false, -1},      {"16:9 ", false, -1}, {"5:4", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.name + "'");
        // Starts at a value no aspect gives, so that the -1 rows prove a refused name leaves the
        // caller's width untouched.
        std::int32_t width = -1;
        EXPECT_EQ(baseWidthOfAspect(c.name, width), c.known);
        EXPECT_EQ(width, c.width);
    }
    // auto is a valid name for the setting, though it has no width of its own.
    EXPECT_TRUE(isAspectName("auto"));
    EXPECT_TRUE(isAspectName("21:9"));
    EXPECT_FALSE(isAspectName("Auto"));
}

// auto fills the screen's width at the whole factor its height takes, within the
// narrowest and the widest aspect.
TEST(PictureShape, AutoFillsTheScreensWidthAtTheFactorOfItsHeight) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
        std::int32_t baseWidth;
    };
    // 1920x1080 takes factor 4, as 240 lines fit four times in 1080, and 1920 / 4 is 480.
    // 3440x1440 takes 6, and its 573 is held to 560; 200x600 gives 100, raised to 320. A height of
    // 0 gives the narrowest width, however wide the screen.
    const std::vector<Case> cases = {
        {1920, 1080, 480}, {1280, 960, 320}, {1366, 768, 455}, {2560, 1080, 560},
        {3440, 1440, 560}, {1024, 768, 341}, {800, 600, 400},  {640, 200, 560},
        {200, 600, 320},   {0, 0, 320},      {1920, 0, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(baseWidthForScreen(c.width, c.height), c.baseWidth);
    }
}

// The setting's aspect: the screen is asked for only by auto, and a name that is no
// aspect plays at 4:3.
TEST(PictureShape, TheSettingAsksForTheScreenOnlyWhenAuto) {
    struct Screen {
        std::int32_t width;
        std::int32_t height;
    };
    struct Case {
        const char* aspect;
        std::int32_t baseWidth;
        std::int32_t asked;
    };
    for (const Case c :
         {Case{"auto", 480, 1}, Case{"16:9", 427, 0}, Case{"4:3", 320, 0}, Case{"5:4", 320, 0}}) {
        SCOPED_TRACE(c.aspect);
        std::int32_t asked = 0;
        EXPECT_EQ(baseWidthOfSetting(c.aspect,
                                     [&asked] {
                                         ++asked;
                                         return Screen{1920, 1080};
                                     }),
                  c.baseWidth);
        EXPECT_EQ(asked, c.asked);
    }
}

} // namespace
} // namespace failsafe
