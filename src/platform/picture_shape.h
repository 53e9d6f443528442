#pragma once

#include <cstdint>
#include <cstring>

namespace failsafe {

// The player's choices of the picture's shape, as the settings, the command lines
// and every backend name them: a render scale, and an aspect that widens the
// picture at scale 1 beyond 320 columns.
inline constexpr std::int32_t kMaxRenderScale = 4;
inline constexpr std::int32_t kMaxRenderThreads = 8;
// The width at scale 1 of the 4:3 picture, the narrowest.
inline constexpr std::int32_t kFourThreeBaseWidth = 320;
// The aspect that follows the screen's own.
inline constexpr const char* kAutoAspect = "auto";

// The width at scale 1 of an aspect named "4:3", "16:10", "16:9" or "21:9": 240 rows
// times the aspect, rounded to the nearest column. False for any other name.
bool baseWidthOfAspect(const char* name, std::int32_t& width);
// The width at scale 1 that fills a screen of the given size at the whole factor its
// height takes (1080 rows: 4, so 1920 columns give 480), from 320 up to the widest
// aspect's; 320 for no size.
std::int32_t baseWidthForScreen(std::int32_t width, std::int32_t height);
// The width at scale 1 of an aspect as the settings hold it: auto fills the screen
// that screenSize() gives (anything with a width and a height), asked only then; a
// name that is no aspect gives 4:3's.
template <typename ScreenSize> std::int32_t baseWidthOfSetting(const char* aspect, ScreenSize screenSize) {
    if (std::strcmp(aspect, kAutoAspect) == 0) {
        const auto screen = screenSize();
        return baseWidthForScreen(screen.width, screen.height);
    }
    std::int32_t width = 0;
    return baseWidthOfAspect(aspect, width) ? width : kFourThreeBaseWidth;
}
// One of the four aspects or "auto".
bool isAspectName(const char* name);

// "takes 4:3, 16:10, 16:9, 21:9 or auto", for messages.
inline constexpr const char* kAspectChoices = "4:3, 16:10, 16:9, 21:9 or auto";

} // namespace failsafe
