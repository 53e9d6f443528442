#pragma once

#include <cstdint>

namespace failsafe {

// The size of a picture's window on a desktop: a whole factor of the picture, so that
// every game pixel is the same square of screen pixels, and small enough that the
// window and its frame fit the area the desktop leaves free of its panels.
struct WindowFit {
    std::int32_t factor = 1;
    // True when the factor asked for did not fit and a smaller one was taken.
    bool capped = false;
};

// wanted 0 asks for the largest factor that fits; a wanted factor that fits is kept.
// The area is the desktop's usable one, the frame the window manager's borders
// around the picture (0 where unknown); the factor is never below 1, even where not
// even the picture itself fits.
WindowFit fitWindowScale(std::int32_t wanted, std::int32_t pictureWidth, std::int32_t pictureHeight,
                         std::int32_t areaWidth, std::int32_t areaHeight, std::int32_t frameWidth,
                         std::int32_t frameHeight);

} // namespace failsafe
