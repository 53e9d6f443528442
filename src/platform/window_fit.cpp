/*
 * Picks a window's whole scale factor from the room left inside the desktop area once the frame is
 * taken off.
 */
#include "platform/window_fit.h"

#include <algorithm>

namespace failsafe {

WindowFit fitWindowScale(std::int32_t wanted, std::int32_t pictureWidth, std::int32_t pictureHeight,
                         std::int32_t areaWidth, std::int32_t areaHeight, std::int32_t frameWidth,
                         std::int32_t frameHeight) {
    const std::int32_t freeWidth = std::max(0, areaWidth - std::max(0, frameWidth));
    const std::int32_t freeHeight = std::max(0, areaHeight - std::max(0, frameHeight));
    // The tighter direction decides: 320x240 in a free 1920x1040 gives min(6, 4) = 4. Both picture
    // sizes must be above 0.
    const std::int32_t largest = std::max(1, std::min(freeWidth / pictureWidth, freeHeight / pictureHeight));
    if (wanted <= 0) {
        return WindowFit{largest, false};
    }
    if (wanted <= largest) {
        return WindowFit{wanted, false};
    }
    return WindowFit{largest, true};
}

} // namespace failsafe
